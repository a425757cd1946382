// Hands the chunks of a game file built in memory to the runner's loaders.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "Files/Room/Wad.h"

struct ChunkLoader {
    const char* tag;
    bool (*load)(const uint8_t* payload, uint32_t length, const uint8_t* base);
};

// Bounds the file, then loads every chunk that has a loader, in file order.
inline testing::AssertionResult LoadChunks(std::vector<uint8_t>& file, std::initializer_list<ChunkLoader> loaders)
{
    Wad_SetBounds(file.data(), file.size());
    uint64_t offset = 8;
    WadChunk chunk;
    while (Wad_NextChunk(WadView::Loaded(), offset, chunk) == WadStep::Chunk)
        for (const ChunkLoader& loader : loaders)
            if (std::strcmp(chunk.tag, loader.tag) == 0 && !loader.load(chunk.payload, chunk.length, file.data()))
                return testing::AssertionFailure() << loader.tag << " did not load";
    return testing::AssertionSuccess();
}
