// The header chunk GEN8, laid out for its format version.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "IosWriter.h"

namespace iosbuild {

struct IosHeader {
    uint8_t debugOff = 0;
    uint8_t version = 15;
    std::string fileName = "game";
    std::optional<std::string> config;
    uint32_t lastInstanceId = 100000;
    uint32_t lastTileId = 10000000;
    uint32_t gameId = 0;
    std::array<uint8_t, 16> guid{};
    std::string project = "game";
    uint32_t width = 640;  // versions 8 and above
    uint32_t height = 480;
    uint32_t flags = 0;
    uint32_t crc = 0;
    std::array<uint8_t, 16> md5{};
    uint64_t buildTime = 0;
    std::string displayName = "game";  // versions 10 and above
    uint64_t targetMask = 0;            // 11 and above
    uint64_t classifications = 0;       // 12 and above
    uint32_t steamAppId = 0;            // 13 and above
    uint32_t debuggerPort = 0;          // 14 and above
    std::vector<int32_t> roomOrder;
    float gameSpeed = 60.0f;  // 14 and above
};

struct HeaderLayout {
    uint32_t payload = 0;
    uint32_t size = 0;
    uint32_t roomOrderCount = 0;  // offset of the room-order count
    uint32_t gameSpeed = 0;       // offset of the game speed, 0 below version 14
};

HeaderLayout WriteHeader(IosWriter& writer, const IosHeader& header);

}  // namespace iosbuild
