// The ROOM chunk: room templates with their views, stored instances,
// creation order and layer lists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "IosWriter.h"

namespace iosbuild {

struct IosRoomView {
    bool visible = false;
    int32_t viewX = 0, viewY = 0, viewW = 640, viewH = 480;
    int32_t portX = 0, portY = 0, portW = 640, portH = 480;
    int32_t borderH = 32, borderV = 32;
    int32_t speedH = -1, speedV = -1;
    int32_t object = -1;
};

struct IosRoomInstance {
    float x = 0.0f, y = 0.0f;
    int32_t object = 0;
    int32_t id = 100001;
    int32_t creationCode = -1;
    float scaleX = 1.0f, scaleY = 1.0f;
    float imageSpeed = 1.0f, imageIndex = 0.0f;
    uint32_t colour = 0xFFFFFFFF;  // alpha x 255 in the top byte
    float angle = 0.0f;
    int32_t preCreateCode = -1;
};

// One entry of a layer's effect parameters: kind 0 number, 1 colour, 2 text.
struct IosEffectParam {
    int32_t kind = 0;
    std::string name;
    std::string value;
};

struct IosLayerBackground {
    bool visible = true, foreground = false;
    int32_t sprite = -1;
    bool tileH = false, tileV = false, stretch = false;
    uint32_t colour = 0xFFFFFFFF;  // alpha x 255 in the top byte
    float imageIndex = 0.0f, imageSpeed = 1.0f;
    int32_t speedType = 0;
};

struct IosLegacyTile {
    int32_t x = 0, y = 0, sprite = -1;
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t word1 = 0, word2 = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    uint32_t colour = 0xFFFFFFFF;
};

struct IosSpriteElement {
    std::optional<std::string> name;
    int32_t sprite = -1, x = 0, y = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    uint32_t colour = 0xFFFFFFFF;
    float imageSpeed = 1.0f;
    int32_t speedType = 0;
    float imageIndex = 0.0f, angle = 0.0f;
};

struct IosSequenceElement {
    std::optional<std::string> name;
    int32_t sequence = -1, x = 0, y = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    uint32_t colour = 0xFFFFFFFF;
    float speed = 1.0f;
    int32_t speedType = 0;
    float headPosition = 0.0f, angle = 0.0f;
};

struct IosParticleElement {
    std::optional<std::string> name;
    int32_t systemId = -1, asset = -1, x = 0, y = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    uint32_t colour = 0xFFFFFFFF;
    float angle = 0.0f;
};

struct IosTextElement {
    std::optional<std::string> name;
    int32_t x = 0, y = 0, font = -1;
    float scaleX = 1.0f, scaleY = 1.0f, angle = 0.0f;
    uint32_t colour = 0xFFFFFFFF;
    float originX = 0.0f, originY = 0.0f;
    std::optional<std::string> text;
    uint8_t alignH = 0, alignV = 0;
    float charSpacing = 0.0f, lineSpacing = 0.0f, paragraphSpacing = 0.0f;
    float frameW = -1.0f, frameH = -1.0f;
    bool wrap = false;
    int32_t wrapMode = 0, originMode = 0;
};

// An asset layer's five lists; an empty list is written as a 0 offset.
struct IosLayerAssets {
    std::vector<IosLegacyTile> tiles;
    std::vector<IosSpriteElement> sprites;
    std::vector<IosSequenceElement> sequences;
    std::vector<IosParticleElement> particles;
    std::vector<IosTextElement> texts;
};

struct IosLayerTilemap {
    int32_t tileset = -1, width = 0, height = 0;
    std::vector<uint32_t> cells;  // run-coded on writing
    // When set, written in place of the coded cells (for damaged data).
    std::optional<std::vector<uint8_t>> coded;
};

// Layer types as stored; any other value is written with no type data.
enum IosLayerType : int32_t {
    LAYER_BACKGROUND = 1,
    LAYER_INSTANCES = 2,
    LAYER_ASSETS = 3,
    LAYER_TILEMAP = 4,
    LAYER_PLAIN = 5,
    LAYER_EFFECT = 6,
};

struct IosLayer {
    std::optional<std::string> name;
    int32_t id = 0;
    int32_t type = LAYER_PLAIN;
    int32_t depth = 0;
    float x = 0.0f, y = 0.0f, hspeed = 0.0f, vspeed = 0.0f;
    bool visible = true;
    bool effectEnabled = true;
    std::optional<std::string> effectType;
    std::vector<IosEffectParam> effectParams;  // written also without an effect type
    IosLayerBackground background;             // type 1
    std::vector<int32_t> instances;            // type 2
    IosLayerAssets assets;                     // type 3
    IosLayerTilemap tilemap;                   // type 4
};

// Run coding of tilemap cells: a byte h, then with bit 7 set one word for
// (h & 0x7F) + 1 equal cells, else h literal words.
std::vector<uint8_t> EncodeTileRuns(const std::vector<uint32_t>& cells);

struct IosRoom {
    std::string name;
    std::string caption;
    uint32_t width = 640, height = 480, speed = 30;
    bool persistent = false;
    int32_t creationCode = -1;
    bool viewsEnabled = false;
    bool clearDisplay = true;
    bool clearViews = true;
    uint16_t level = 4;              // 2: layers, 3: sequences, 4: creation order
    std::vector<IosRoomView> views;  // at most 8
    std::vector<IosRoomInstance> instances;
    std::vector<int32_t> creationOrder;
    bool physics = false;
    float gravityX = 0.0f, gravityY = 10.0f, pixelsToMetres = 0.1f;
    std::vector<IosLayer> layers;  // a room with layers is written with level 2 or more
};

// Where each written room's parts went, for damaging them in tests.
struct RoomRecordLayout {
    uint32_t record = 0;
    uint32_t backgrounds = 0, views = 0, instances = 0, tiles = 0, creationOrder = 0;
    uint32_t layers = 0, sequences = 0;
    std::vector<uint32_t> instanceRecords;
    std::vector<uint32_t> layerRecords;
};

struct RoomsLayout {
    uint32_t payload = 0;
    uint32_t size = 0;
    std::vector<RoomRecordLayout> rooms;  // an empty slot has record 0
};

// Writes the ROOM chunk; an empty optional is an empty slot. Throws
// std::invalid_argument for more than 8 views.
RoomsLayout WriteRooms(IosWriter& writer, const std::vector<std::optional<IosRoom>>& rooms);

}  // namespace iosbuild
