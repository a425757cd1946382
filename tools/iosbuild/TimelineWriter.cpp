#include "TimelineWriter.h"

#include <stdexcept>

#include "EventWriter.h"

namespace iosbuild {

namespace {

void CheckOrder(const IosTimeline& timeline) {
    for (size_t k = 1; k < timeline.moments.size(); ++k)
        if (timeline.moments[k].step <= timeline.moments[k - 1].step)
            throw std::invalid_argument("timeline " + timeline.name + ": moments are not in ascending step order");
}

uint32_t WriteRecord(IosWriter& writer, const IosTimeline& timeline) {
    CheckOrder(timeline);
    const uint32_t record = writer.String(timeline.name);
    writer.U32(static_cast<uint32_t>(timeline.moments.size()));
    std::vector<uint32_t> eventSlots;
    for (const IosMoment& moment : timeline.moments) {
        writer.I32(moment.step);
        eventSlots.push_back(writer.Slot());
    }
    for (size_t k = 0; k < timeline.moments.size(); ++k)
        writer.Patch(eventSlots[k], WriteEventHandler(writer, timeline.moments[k].code));
    return record;
}

}  // namespace

std::vector<uint32_t> WriteTimelines(IosWriter& writer, const std::vector<std::optional<IosTimeline>>& timelines) {
    writer.BeginChunk("TMLN");
    writer.U32(static_cast<uint32_t>(timelines.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < timelines.size(); ++i) slots.push_back(writer.Slot());
    std::vector<uint32_t> records(timelines.size(), 0);
    for (size_t i = 0; i < timelines.size(); ++i) {
        if (!timelines[i]) continue;
        records[i] = WriteRecord(writer, *timelines[i]);
        writer.Patch(slots[i], records[i]);
    }
    writer.EndChunk();
    return records;
}

}  // namespace iosbuild
