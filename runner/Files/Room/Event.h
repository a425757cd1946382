// Event handlers of object types.
#pragma once

#include <cstdint>

struct CCode;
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
// number (sign-extended) in the low half.
constexpr uint64_t EventKey(int type, int number) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(type)) << 32) |
           static_cast<uint64_t>(static_cast<int64_t>(number));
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
    // Reads the handler part of an event record at the offset (action count,
    // then the first action's offset; of that action only the code index at
    // byte 32). False when any of it lies outside the file.
    bool LoadFromChunk(const WadView& file, uint64_t offset);
};
