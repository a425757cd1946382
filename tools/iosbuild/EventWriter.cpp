#include "EventWriter.h"

#include <algorithm>
#include <stdexcept>

namespace iosbuild {

namespace {

constexpr uint32_t ACTION_CODE_INDEX_AT = 32;

int TypeCount(std::span<const IosEvent> events) {
    int count = 0;
    for (const IosEvent& event : events) {
        if (event.type < 0) throw std::invalid_argument("event type below 0");
        count = std::max(count, event.type + 1);
    }
    return count;
}

uint32_t WriteAction(IosWriter& writer, int32_t code) {
    const uint32_t action = writer.Zeros(ACTION_CODE_INDEX_AT);
    writer.I32(code);
    return action;
}

void WriteEntry(IosWriter& writer, const IosEvent& event, uint32_t slot, EventsLayout& layout, size_t position) {
    const uint32_t entry = writer.I32(event.number);
    writer.Patch(slot, entry);
    writer.U32(event.hasAction ? 1 : 0);
    const uint32_t actionSlot = writer.Slot();
    layout.entries[position] = entry;
    if (!event.hasAction) return;
    const uint32_t action = WriteAction(writer, event.code);
    writer.Patch(actionSlot, action);
    layout.actions[position] = action;
}

void WriteList(IosWriter& writer, std::span<const IosEvent> events, int type, EventsLayout& layout) {
    std::vector<size_t> ofType;
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].type == type) ofType.push_back(i);
    layout.lists.push_back(writer.U32(static_cast<uint32_t>(ofType.size())));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < ofType.size(); ++i) slots.push_back(writer.Slot());
    for (size_t i = 0; i < ofType.size(); ++i) WriteEntry(writer, events[ofType[i]], slots[i], layout, ofType[i]);
}

}  // namespace

uint32_t WriteEventHandler(IosWriter& writer, int32_t code) {
    const uint32_t handler = writer.U32(1);
    const uint32_t actionSlot = writer.Slot();
    writer.Patch(actionSlot, WriteAction(writer, code));
    return handler;
}

EventsLayout WriteObjectEvents(IosWriter& writer, std::span<const IosEvent> events) {
    const int types = TypeCount(events);
    EventsLayout layout;
    layout.entries.resize(events.size());
    layout.actions.resize(events.size());
    layout.table = writer.U32(static_cast<uint32_t>(types));
    std::vector<uint32_t> slots;
    for (int type = 0; type < types; ++type) slots.push_back(writer.Slot());
    for (int type = 0; type < types; ++type) {
        WriteList(writer, events, type, layout);
        writer.Patch(slots[static_cast<size_t>(type)], layout.lists.back());
    }
    return layout;
}

}  // namespace iosbuild
