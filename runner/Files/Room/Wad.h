// The game data file in memory. References inside chunks are u32 offsets
// from the file's first byte, 0 meaning none.
#pragma once

#include <cstdint>

// Start of the loaded file, and one past its last byte.
extern uint8_t* g_pWADBaseAddress;
extern uint8_t* g_pWADEndAddress;

// True when the pointer lies in the file image, both ends included.
bool MemoryInWad(const void* pointer);

// Bounds-checked little-endian reads of a file image. Every read is checked
// with Holds first; offsets count from base.
struct WadView {
    const uint8_t* base = nullptr;
    uint64_t length = 0;

    // The loaded file (empty when there is none).
    static WadView Loaded();

    // True when the bytes [offset, offset + bytes) lie inside.
    bool Holds(uint64_t offset, uint64_t bytes) const { return offset <= length && bytes <= length - offset; }
    // The offset of a range given by pointer; false when it is not inside.
    bool OffsetOf(const void* pointer, uint64_t bytes, uint64_t& offset) const;

    uint32_t U32(uint64_t offset) const;
    int32_t I32(uint64_t offset) const { return static_cast<int32_t>(U32(offset)); }
    float F32(uint64_t offset) const;
    // The zero-terminated text at the offset, or null when it does not end
    // inside the image.
    const char* Text(uint64_t offset) const;
};
