// Event handlers of object types.
#pragma once

#include <cstdint>

struct CCode;
struct CInstance;
struct WadView;

// Event types.
enum : int {
    EVENT_CREATE = 0,
    EVENT_DESTROY = 1,
    EVENT_ALARM = 2,
    EVENT_STEP = 3,
    EVENT_COLLISION = 4,
    EVENT_KEYBOARD = 5,
    EVENT_MOUSE = 6,
    EVENT_OTHER = 7,
    EVENT_DRAW = 8,
    EVENT_KEYPRESS = 9,
    EVENT_KEYRELEASE = 10,
    EVENT_CLEANUP = 12,
    EVENT_GESTURE = 13,
    EVENT_PRE_CREATE = 14,
};
constexpr int MAX_EVENT_TYPE = 14;

// Key of an event in an object type's table: the type in the high half, the
// number's 32 bits in the low half.
constexpr uint64_t EventKey(int type, int number) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(type)) << 32) | static_cast<uint32_t>(number);
}
constexpr int EventKeyType(uint64_t key) { return static_cast<int>(key >> 32); }
constexpr int EventKeyNumber(uint64_t key) { return static_cast<int>(static_cast<uint32_t>(key)); }

// One handler: its code (null when the event has none) and the object type
// that defined it. The code record is not owned.
struct CEvent {
    CCode* m_code = nullptr;
    int32_t m_owner = -1;

    void Clear() {}
    bool Compile() { return true; }
    // Runs the code, if any, with Argument_Relative cleared for its time.
    void Execute(CInstance* self, CInstance* other);
    // Reads the handler part of an event record at the offset (action count,
    // then the first action's offset; of that action only the code index at
    // byte 32). False when any of it lies outside the file.
    bool LoadFromChunk(const WadView& file, uint64_t offset);
};

// Dispatches nested deeper than this fail.
constexpr int MAX_EVENT_NESTING = 32;
// Current_Event_Type while a timeline moment runs.
constexpr int EVENT_TIMELINE = 100000;

// The handler of (type, number) in the object type's table, own or
// inherited, or null. owner receives the object index, then the handler's
// owner when there is one.
CEvent* Find_Event(int objectIndex, int type, int number, int& owner);

// Runs the handler of the object type with the dispatch context set to its
// owner, type and number; no room or instance rules. Script exceptions pass
// through.
void Perform_Event_Object_ASync(CInstance* self, CInstance* other, int objectIndex, int type, int number);
// Runs the object type's handler when the instance may receive the event
// (force passes it while a room change is pending); true when dispatched,
// handler or not. Script exceptions pass through.
bool Perform_Event_Object(CInstance* self, CInstance* other, int objectIndex, int type, int number, bool force);
// Perform_Event_Object with self's own type; a script exception escaping the
// handler is handed to ZubCatchKezException.
bool Perform_Event(CInstance* self, CInstance* other, int type, int number);
// Dispatches to every live instance of the current room, each as self and
// other, in list order.
void Perform_Event_All(int type, int number);
// Runs one moment of a timeline.
void Perform_Event_TimeLine(CInstance* self, CInstance* other, int timeline, int moment);
