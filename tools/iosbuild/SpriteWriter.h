// Sprites: chunk SPRT.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "IosWriter.h"

namespace iosbuild {

// A sprite's own sequence: the fixed fields of its record.
struct IosSpriteSequence {
    int32_t loopMode = 1;
    float playbackSpeed = 30.0f;
    int32_t playbackSpeedType = 0;
    float length = 1.0f;
    int32_t xorigin = 0, yorigin = 0;
    float volume = 1.0f;
    float width = 0.0f, height = 0.0f;
};

// Skeleton data of a type 2 sprite: format, texts and, for formats 0 and
// 1, one embedded texture.
struct IosSkeleton {
    uint32_t format = 2;
    std::vector<uint8_t> json;
    std::vector<uint8_t> atlas;
    std::vector<uint8_t> texture;
    uint32_t textureWidth = 0, textureHeight = 0;
    uint32_t atlasTextures = 1;
};

struct IosSprite {
    std::string name;
    int32_t width = 1, height = 1;
    int32_t left = 0, right = 0, bottom = 0, top = 0;
    bool transparent = true, smooth = false, preload = true;
    int32_t bboxMode = 0, collisionKind = 1;
    int32_t xorigin = 0, yorigin = 0;
    // 0 writes the unversioned bitmap layout; 1 and up the versioned one.
    int32_t version = 3;
    // Unversioned only: a 0 word before the frame count.
    bool countAfterZero = false;
    int32_t type = 0;  // versioned only
    float playbackSpeed = 30.0f;
    int32_t playbackSpeedType = 0;
    uint32_t sequence = 0;  // offset, version 2 and up
    std::optional<IosSpriteSequence> ownSequence;  // written in place of the offset
    // left, top, right, bottom, enabled, five tile modes; version 3 and up.
    std::optional<std::array<int32_t, 10>> nineSlice;
    std::vector<uint32_t> frames;  // page entry offsets, 0 for none
    std::vector<std::vector<uint8_t>> masks;
    // Written as is after the type word for types other than 0.
    std::vector<uint8_t> typeBody;
};

struct IosSpriteChunk {
    uint32_t payload = 0;
    uint32_t length = 0;
    std::vector<uint32_t> records;  // 0 for an empty slot
};

// Type bodies of SWF, skeleton and vector sprites (for IosSprite::typeBody);
// pages are texture page entry offsets.
std::vector<uint8_t> SwfSpriteBody(int32_t version, const std::vector<uint32_t>& pages,
                                   const std::vector<uint8_t>& block);
std::vector<uint8_t> VectorSpriteBody(int32_t version, const std::vector<uint32_t>& pages,
                                      const std::vector<uint8_t>& block);
std::vector<uint8_t> SkeletonSpriteBody(const std::vector<uint32_t>& pages, const IosSkeleton& skeleton);

// An empty optional is an empty slot.
IosSpriteChunk WriteSprites(IosWriter& writer, const std::vector<std::optional<IosSprite>>& sprites);

}  // namespace iosbuild
