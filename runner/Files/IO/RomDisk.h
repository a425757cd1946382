// The read-only disk compiled into the program: a directory of (size, offset)
// pairs after a file count, all int32 little-endian, offsets from the image's
// first byte. Entries are image files (raw "RAW " images or PNG).
#pragma once

#include <cstdint>

// The built-in image, generated at build time.
extern const unsigned char g_RomDisk[];

class RomDisk {
public:
    // Remembers the image and sums its file sizes; returns the file count.
    static int Init(const unsigned char* image);
    // The file's first byte, or null for an index outside the directory.
    static const unsigned char* Load(int index);
    // The file's size, or 0 for an index outside the directory.
    static int Size(int index);
    // True for base <= p < base + ms_nRomDiskSize.
    static bool MemoryInRomDisk(const void* p);

    static const unsigned char* ms_pRomDiskBase;
    static int32_t ms_nRomDiskSize;  // sum of all file sizes
};
