// The game data file in memory. References inside chunks are u32 offsets
// from the file's first byte, 0 meaning none.
#pragma once

#include <cstddef>
#include <cstdint>

// Start of the loaded file, and one past its last byte.
extern uint8_t* g_pWADBaseAddress;
extern uint8_t* g_pWADEndAddress;

// True when the pointer lies in the file image, both ends included.
bool MemoryInWad(const void* pointer);

// Fixes the bounds of the loaded file image.
void Wad_SetBounds(uint8_t* file, uint64_t length);

// Bounds-checked little-endian reads of a file image. Every read is checked
// with Holds first; offsets count from base.
struct WadView {
    const uint8_t* base = nullptr;
    uint64_t length = 0;

    // The loaded file (empty when there is none).
    static WadView Loaded();
    // The loaded file seen from base up to its end (empty when base is not in it).
    static WadView From(const uint8_t* base);

    // True when the bytes [offset, offset + bytes) lie inside.
    bool Holds(uint64_t offset, uint64_t bytes) const { return offset <= length && bytes <= length - offset; }
    // The offset of a range given by pointer; false when it is not inside.
    bool OffsetOf(const void* pointer, uint64_t bytes, uint64_t& offset) const;

    uint32_t U32(uint64_t offset) const;
    int32_t I32(uint64_t offset) const { return static_cast<int32_t>(U32(offset)); }
    float F32(uint64_t offset) const;
    // The bytes [offset, offset + bytes), or null for offset 0 or a range
    // that is not inside.
    const uint8_t* Resolve(uint64_t offset, uint64_t bytes) const;
    // The zero-terminated text at the offset, or null when it does not end
    // inside the image.
    const char* Text(uint64_t offset) const;
};

// One chunk of the file: {4-char tag, u32 payload length, payload}.
struct WadChunk {
    char tag[5] = {};
    uint64_t offset = 0;  // of the tag
    uint32_t length = 0;
    const uint8_t* payload = nullptr;
};

enum class WadStep { Chunk, End, Damaged };

// Reads the chunk at offset and moves offset to the next one. Damaged (with a
// message on the debug console) for a misaligned chunk or one that runs past
// the end; End once offset reaches the file length.
WadStep Wad_NextChunk(const WadView& file, uint64_t& offset, WadChunk& chunk);

// A chunk loader: payload, payload length, the file's first byte.
using WadChunkLoader = bool (*)(const uint8_t* payload, uint32_t length, const uint8_t* base);

// A tag the walk knows; a null loader passes the chunk over.
struct WadTag {
    const char* tag;
    WadChunkLoader load;
};

// Walks the chunks in file order, dispatching each non-empty one by tag.
// False when a tag is unknown (after walking the rest), when a loader fails,
// or when the file is damaged (the walk stops there).
bool Wad_WalkChunks(const WadView& file, const WadTag* tags, size_t tagCount);
