#include "Files/TimeLine/TimeLine_Main.h"

#include <memory>

#include "Files/Room/Event.h"

namespace {

std::vector<std::unique_ptr<CTimeLine>>& TimeLines() {
    static std::vector<std::unique_ptr<CTimeLine>> timelines;
    return timelines;
}

bool IsEventEntry(TimeLineEntry entry) { return entry != 0 && (entry & 1) == 0; }

}  // namespace

CTimeLine::~CTimeLine() {
    for (TimeLineEntry entry : m_entries)
        if (IsEventEntry(entry)) delete reinterpret_cast<CEvent*>(entry);
}

TimeLineEntry CTimeLine::GetEvent(int moment) const {
    return moment >= 0 && moment < GetCount() ? m_entries[static_cast<size_t>(moment)] : 0;
}

int CTimeLine::GetStep(int moment) const {
    return moment >= 0 && moment < GetCount() ? m_steps[static_cast<size_t>(moment)] : 0;
}

void CTimeLine::AddMoment(int step, TimeLineEntry entry) {
    m_entries.push_back(entry);
    m_steps.push_back(step);
}

void TimeLine_Init() { TimeLines().clear(); }

int TimeLine_Add() {
    TimeLines().push_back(std::make_unique<CTimeLine>());
    return static_cast<int>(TimeLines().size()) - 1;
}

CTimeLine* TimeLine_Data(int index) {
    auto& timelines = TimeLines();
    return index >= 0 && index < static_cast<int>(timelines.size()) ? timelines[static_cast<size_t>(index)].get()
                                                                     : nullptr;
}
