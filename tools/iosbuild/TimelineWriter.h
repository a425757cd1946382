// The TMLN chunk: u32 slot count, one record offset per slot (0 for a free
// slot); a record {name, moment count, moments of (step, event offset)},
// each event the handler part of an event entry (action count, action).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "IosWriter.h"

namespace iosbuild {

struct IosMoment {
    int32_t step = 0;
    int32_t code = -1;  // index into the code table
};

struct IosTimeline {
    std::string name;
    std::vector<IosMoment> moments;  // ascending steps
};

// Writes the chunk; an empty optional is a free slot. Returns the record
// offsets (0 for free slots). Throws std::invalid_argument for moments not
// in strictly ascending step order.
std::vector<uint32_t> WriteTimelines(IosWriter& writer, const std::vector<std::optional<IosTimeline>>& timelines);

}  // namespace iosbuild
