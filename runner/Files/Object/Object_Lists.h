// Per-event lists of the object types that handle an event, and the pairs
// of types that collide, built once at game start.
#pragma once

#include <cstdint>
#include <unordered_set>

constexpr int OBJECT_LIST_EVENT_TYPES = 15;
constexpr int OBJECT_LIST_EVENT_NUMBERS = 256;

// Object indices handling one (event type, number); grows by 5.
struct ObjectEventList {
    int32_t capacity;
    int32_t* objects;
};

// Counts and lists by event type and number.
extern int32_t obj_numb_event[OBJECT_LIST_EVENT_TYPES][OBJECT_LIST_EVENT_NUMBERS];
extern ObjectEventList obj_has_event[OBJECT_LIST_EVENT_TYPES][OBJECT_LIST_EVENT_NUMBERS];
// Types that have a collision event with each other: (max << 32) | min.
extern std::unordered_set<uint64_t> g_col_pairs;

// Builds the per-event lists and the collision pairs.
void Create_Object_Lists();
// Lists type t for every number 0 to highest it has a handler for; alarms
// count without code, other events only with code.
void CreateList(int type, int highest);
// Marks the types on either side of a collision event (0x8), and collects
// the pairs when some type is managed or uses physics, or bit 57 of the
// function classifications is set.
void CreateColPairs();
void FINALIZE_Object_Lists();
