// The event part of an OBJT object record: a u32 count of event types and
// one list offset per type (the position is the type); each list a u32
// count and offsets of event entries; an entry {u32 number, u32 action
// count, u32 first action offset}; of an action only the i32 code index at
// byte 32 is read.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "IosWriter.h"

namespace iosbuild {

constexpr int32_t NO_CODE = -1;

struct IosEvent {
    int32_t type = 0;
    int32_t number = 0;
    int32_t code = NO_CODE;  // index into the code table
    bool hasAction = true;   // false: an entry without an action record
};

// Positions of an event part written by WriteObjectEvents.
struct EventsLayout {
    uint32_t table = 0;
    std::vector<uint32_t> lists;    // by event type
    std::vector<uint32_t> entries;  // in the order of the events given
    std::vector<uint32_t> actions;  // in the order of the events given; 0 without one
};

// Writes the event part at the writer's position, inside the open OBJT
// chunk, with a list for every type up to the highest one given. Throws
// std::invalid_argument for a negative event type.
EventsLayout WriteObjectEvents(IosWriter& writer, std::span<const IosEvent> events);

// Writes the handler part of an event entry {u32 action count 1, u32 action
// offset} and its action; returns the part's offset.
uint32_t WriteEventHandler(IosWriter& writer, int32_t code);

}  // namespace iosbuild
