// Timelines: moments of code run at given steps of an instance's timeline,
// and the timeline table with its names.
#pragma once

#include <cstdint>
#include <vector>

struct CEvent;
struct WadView;

// A moment entry: null, a CEvent pointer, or a script reference
// (script index * 2 + 1, told apart by its lowest bit).
using TimeLineEntry = uintptr_t;

constexpr TimeLineEntry TimeLine_ScriptEntry(int script) { return static_cast<TimeLineEntry>(script) * 2 + 1; }

// Moments in ascending step order, no two at one step.
struct CTimeLine {
    CTimeLine() = default;
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;
    virtual ~CTimeLine();

    int GetCount() const { return static_cast<int>(m_steps.size()); }
    // The moment's entry, or 0 outside the moments.
    TimeLineEntry GetEvent(int moment) const;
    // The moment's step, or 0 outside the moments.
    int GetStep(int moment) const;
    // Inserts a moment at the step's sorted place and takes ownership of an
    // event entry; nothing (the entry is released) when the step is taken.
    void AddMoment(int step, TimeLineEntry entry);
    // A moment with a new empty event, when the step is free.
    void AddMoment(int step);
    void AddMomentScript(int step, int script);
    // The moment at the step gets the script in place of its entry.
    void MakeMomentScript(int step, int script);
    void DeleteMoment(int step);
    // Drops every moment.
    void Clear();

    // The moment at exactly the step, or -1.
    int Find(int step) const;
    // The first moment at or after the position; the count past the last.
    int FindLarger(double position) const;
    // The last moment at or before the position; -1 before the first.
    int FindSmaller(double position) const;

    // Reads a record {name offset, moment count, count x (step, event offset)}
    // at the offset; false when any of it leaves the file.
    bool LoadFromChunk(const WadView& file, uint64_t offset);
    // Compiles every moment's event with the current event set to the
    // timeline type and the moment's step; false at the first failure.
    bool Compile();

private:
    std::vector<TimeLineEntry> m_entries;
    std::vector<int> m_steps;
};

// Empties the timeline table.
void TimeLine_Init();
void TimeLine_Quit();
// Reads the TMLN chunk: u32 slot count, then a record offset per slot (0 for
// a free slot). False, with the reason on the debug console, when the table
// or a record leaves the file.
bool TimeLine_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base);
// Compiles every timeline, with Current_Object set to its index.
bool TimeLine_Prepare();
int TimeLine_Number();
bool TimeLine_Exists(int index);
// "<undefined>" for an index without a timeline.
const char* TimeLine_Name(int index);
// The lowest slot whose timeline has exactly that name, or -1.
int TimeLine_Find(const char* name);
void TimeLine_List(std::vector<int>& out);
// The timeline of the index, or null.
CTimeLine* TimeLine_Data(int index);
// Appends an empty timeline named "__newtimeline<index>"; answers its index.
int TimeLine_Add();
// Destroys the slot's timeline and its name; false when there is none.
bool TimeLine_Delete(int index);
int CountTimelines();
