// The PATH chunk: u32 slot count, one record offset per slot (0 for a free
// slot); a record {name, kind, closed, precision, point count, points of
// (x, y, speed)}.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "IosWriter.h"

namespace iosbuild {

struct IosPathPoint {
    float x = 0.0f, y = 0.0f, speed = 100.0f;
};

struct IosPath {
    std::string name;
    int32_t kind = 0;  // 1 smooth, else straight
    bool closed = false;
    int32_t precision = 4;
    std::vector<IosPathPoint> points;
};

// Writes the chunk; an empty optional is a free slot. Returns the record
// offsets (0 for free slots).
std::vector<uint32_t> WritePaths(IosWriter& writer, const std::vector<std::optional<IosPath>>& paths);

}  // namespace iosbuild
