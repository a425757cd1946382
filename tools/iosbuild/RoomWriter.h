// The ROOM chunk: room templates with their views, stored instances and
// creation order.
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

struct IosRoom {
    std::string name;
    std::string caption;
    uint32_t width = 640, height = 480, speed = 30;
    bool persistent = false;
    int32_t creationCode = -1;
    bool viewsEnabled = false;
    bool clearDisplay = true;
    bool clearViews = true;
    uint16_t level = 4;  // 2: layers, 3: sequences, 4: creation order
    std::vector<IosRoomView> views;  // at most 8
    std::vector<IosRoomInstance> instances;
    std::vector<int32_t> creationOrder;
    bool physics = false;
    float gravityX = 0.0f, gravityY = 10.0f, pixelsToMetres = 0.1f;
};

// Where each written room's parts went, for damaging them in tests.
struct RoomRecordLayout {
    uint32_t record = 0;
    uint32_t backgrounds = 0, views = 0, instances = 0, tiles = 0, creationOrder = 0;
    uint32_t layers = 0, sequences = 0;
    std::vector<uint32_t> instanceRecords;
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
