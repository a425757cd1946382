// Timelines: moments of code run at given steps of an instance's timeline.
#pragma once

#include <cstdint>
#include <vector>

struct CEvent;

// A moment entry: null, a CEvent pointer, or a script reference
// (script index * 2 + 1, told apart by its lowest bit).
using TimeLineEntry = uintptr_t;

constexpr TimeLineEntry TimeLine_ScriptEntry(int script) { return static_cast<TimeLineEntry>(script) * 2 + 1; }

struct CTimeLine {
    virtual ~CTimeLine();

    int GetCount() const { return static_cast<int>(m_steps.size()); }
    // The moment's entry, or 0 outside the moments.
    TimeLineEntry GetEvent(int moment) const;
    // The moment's step, or 0 outside the moments.
    int GetStep(int moment) const;
    // Adds a moment after the last; takes ownership of an event entry.
    void AddMoment(int step, TimeLineEntry entry);

private:
    std::vector<TimeLineEntry> m_entries;
    std::vector<int> m_steps;
};

// Empties the timeline table.
void TimeLine_Init();
// Appends an empty timeline; answers its index.
int TimeLine_Add();
// The timeline of the index, or null.
CTimeLine* TimeLine_Data(int index);
