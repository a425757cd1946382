#include "Files/TimeLine/TimeLine_Main.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Wad.h"
#include "Files/Run/Run_Main.h"
#include "Platform/Console.h"

namespace {

// A loaded timeline's name points into the file; a made one owns its text.
struct TimeLineSlot {
    std::unique_ptr<CTimeLine> timeline;
    const char* fileName = nullptr;
    std::optional<std::string> ownedName;

    const char* Name() const { return ownedName ? ownedName->c_str() : fileName; }
};

std::vector<TimeLineSlot>& Slots() {
    static std::vector<TimeLineSlot> slots;
    return slots;
}

TimeLineSlot* Slot(int index) {
    auto& slots = Slots();
    return index >= 0 && index < static_cast<int>(slots.size()) ? &slots[static_cast<size_t>(index)] : nullptr;
}

bool IsEventEntry(TimeLineEntry entry) { return entry != 0 && (entry & 1) == 0; }

void Release(TimeLineEntry entry) {
    if (IsEventEntry(entry)) delete reinterpret_cast<CEvent*>(entry);
}

}  // namespace

CTimeLine::~CTimeLine() { Clear(); }

TimeLineEntry CTimeLine::GetEvent(int moment) const {
    return moment >= 0 && moment < GetCount() ? m_entries[static_cast<size_t>(moment)] : 0;
}

int CTimeLine::GetStep(int moment) const {
    return moment >= 0 && moment < GetCount() ? m_steps[static_cast<size_t>(moment)] : 0;
}

void CTimeLine::AddMoment(int step, TimeLineEntry entry) {
    const auto place = std::lower_bound(m_steps.begin(), m_steps.end(), step);
    if (place != m_steps.end() && *place == step) {
        Release(entry);
        return;
    }
    m_entries.insert(m_entries.begin() + (place - m_steps.begin()), entry);
    m_steps.insert(place, step);
}

void CTimeLine::AddMoment(int step) {
    if (Find(step) < 0) AddMoment(step, reinterpret_cast<TimeLineEntry>(new CEvent()));
}

void CTimeLine::AddMomentScript(int step, int script) { AddMoment(step, TimeLine_ScriptEntry(script)); }

// The replaced event is destroyed: nothing else holds it.
void CTimeLine::MakeMomentScript(int step, int script) {
    const int moment = Find(step);
    if (moment < 0) return;
    TimeLineEntry& entry = m_entries[static_cast<size_t>(moment)];
    Release(entry);
    entry = TimeLine_ScriptEntry(script);
}

void CTimeLine::DeleteMoment(int step) {
    const int moment = Find(step);
    if (moment < 0) return;
    Release(m_entries[static_cast<size_t>(moment)]);
    m_entries.erase(m_entries.begin() + moment);
    m_steps.erase(m_steps.begin() + moment);
}

void CTimeLine::Clear() {
    for (TimeLineEntry entry : m_entries) Release(entry);
    m_entries.clear();
    m_steps.clear();
}

int CTimeLine::Find(int step) const {
    const auto place = std::lower_bound(m_steps.begin(), m_steps.end(), step);
    return place != m_steps.end() && *place == step ? static_cast<int>(place - m_steps.begin()) : -1;
}

int CTimeLine::FindLarger(double position) const {
    const auto place = std::lower_bound(m_steps.begin(), m_steps.end(), position,
                                        [](int step, double value) { return step < value; });
    return static_cast<int>(place - m_steps.begin());
}

int CTimeLine::FindSmaller(double position) const {
    const auto place = std::upper_bound(m_steps.begin(), m_steps.end(), position,
                                        [](double value, int step) { return value < step; });
    return static_cast<int>(place - m_steps.begin()) - 1;
}

bool CTimeLine::LoadFromChunk(const WadView& file, uint64_t offset) {
    Clear();
    if (!file.Holds(offset, 8)) return false;
    const uint32_t count = file.U32(offset + 4);
    if (count > (file.length - offset - 8) / 8) return false;
    m_entries.reserve(count);
    m_steps.reserve(count);
    for (uint32_t k = 0; k < count; ++k) {
        const uint64_t at = offset + 8 + 8 * uint64_t{k};
        auto event = std::make_unique<CEvent>();
        const uint32_t record = file.U32(at + 4);
        if (record == 0 || !event->LoadFromChunk(file, record)) return false;
        m_steps.push_back(file.I32(at));
        m_entries.push_back(reinterpret_cast<TimeLineEntry>(event.release()));
    }
    return true;
}

bool CTimeLine::Compile() {
    Current_Event_Type = EVENT_TIMELINE;
    for (int i = 0; i < GetCount(); ++i) {
        Current_Event_Number = m_steps[static_cast<size_t>(i)];
        const TimeLineEntry entry = m_entries[static_cast<size_t>(i)];
        if (IsEventEntry(entry) && !reinterpret_cast<CEvent*>(entry)->Compile()) return false;
    }
    return true;
}

void TimeLine_Init() { Slots().clear(); }

void TimeLine_Quit() {
    Slots().clear();
    Slots().shrink_to_fit();
}

bool TimeLine_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base) {
    TimeLine_Init();
    const WadView file{base, g_pWADEndAddress >= base ? static_cast<uint64_t>(g_pWADEndAddress - base) : 0};
    uint64_t at = 0;
    if (!file.OffsetOf(chunk, size, at) || size < 4 || file.U32(at) > (size - 4) / 4) {
        dbg_csol.Output("TMLN: chunk of %u bytes does not hold its timeline table\n", size);
        return false;
    }
    const uint32_t count = file.U32(at);
    Slots().resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t record = file.U32(at + 4 + 4 * uint64_t{i});
        if (record == 0) continue;
        auto timeline = std::make_unique<CTimeLine>();
        const uint32_t nameAt = file.Holds(record, 4) ? file.U32(record) : 0;
        const char* name = nameAt != 0 ? file.Text(nameAt) : nullptr;
        if ((nameAt != 0 && name == nullptr) || !timeline->LoadFromChunk(file, record)) {
            dbg_csol.Output("TMLN: timeline %u: its record at %u is damaged\n", i, record);
            TimeLine_Init();
            return false;
        }
        Slots()[i].timeline = std::move(timeline);
        Slots()[i].fileName = name;
    }
    return true;
}

bool TimeLine_Prepare() {
    auto& slots = Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].timeline == nullptr) continue;
        Current_Object = static_cast<int>(i);
        if (!slots[i].timeline->Compile()) return false;
    }
    return true;
}

int TimeLine_Number() { return static_cast<int>(Slots().size()); }

bool TimeLine_Exists(int index) { return TimeLine_Data(index) != nullptr; }

const char* TimeLine_Name(int index) {
    const TimeLineSlot* slot = Slot(index);
    return slot != nullptr && slot->timeline != nullptr && slot->Name() != nullptr ? slot->Name() : "<undefined>";
}

int TimeLine_Find(const char* name) {
    const auto& slots = Slots();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].timeline != nullptr && slots[i].Name() != nullptr && std::strcmp(slots[i].Name(), name) == 0)
            return static_cast<int>(i);
    return -1;
}

void TimeLine_List(std::vector<int>& out) {
    const auto& slots = Slots();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].timeline != nullptr) out.push_back(static_cast<int>(i));
}

CTimeLine* TimeLine_Data(int index) {
    TimeLineSlot* slot = Slot(index);
    return slot != nullptr ? slot->timeline.get() : nullptr;
}

int TimeLine_Add() {
    auto& slots = Slots();
    const int index = static_cast<int>(slots.size());
    slots.emplace_back();
    slots.back().timeline = std::make_unique<CTimeLine>();
    slots.back().ownedName = "__newtimeline" + std::to_string(index);
    return index;
}

bool TimeLine_Delete(int index) {
    TimeLineSlot* slot = Slot(index);
    if (slot == nullptr || slot->timeline == nullptr) return false;
    *slot = TimeLineSlot{};
    return true;
}

int CountTimelines() {
    int count = 0;
    for (const TimeLineSlot& slot : Slots()) count += slot.timeline != nullptr ? 1 : 0;
    return count;
}
