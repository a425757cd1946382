#include "Files/Object/Object_Lists.h"

#include <algorithm>

#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Runner/Runner_Form.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"
#include "Platform/Timing.h"

int32_t obj_numb_event[OBJECT_LIST_EVENT_TYPES][OBJECT_LIST_EVENT_NUMBERS];
ObjectEventList obj_has_event[OBJECT_LIST_EVENT_TYPES][OBJECT_LIST_EVENT_NUMBERS];
std::unordered_set<uint64_t> g_col_pairs;

namespace {

constexpr int LIST_GROWTH = 5;
constexpr int FUNCTION_CLASS_COLLISION_PAIRS = 57;

struct ListedEvent {
    int type;
    int highest;
};
constexpr ListedEvent LISTED_EVENTS[] = {
    {EVENT_CREATE, 0},     {EVENT_DESTROY, 0},     {EVENT_ALARM, 12},       {EVENT_STEP, 16},
    {EVENT_KEYBOARD, 128}, {EVENT_MOUSE, 128},     {EVENT_OTHER, 128},      {EVENT_DRAW, 77},
    {EVENT_KEYPRESS, 128}, {EVENT_KEYRELEASE, 128}, {EVENT_GESTURE, 128},   {EVENT_PRE_CREATE, 0},
};

void AppendToList(int type, int number, int32_t objectIndex) {
    ObjectEventList& list = obj_has_event[type][number];
    int32_t& count = obj_numb_event[type][number];
    if (count == list.capacity) {
        list.capacity += LIST_GROWTH;
        list.objects = static_cast<int32_t*>(MemoryManager::ReAlloc(
            list.objects, sizeof(int32_t) * static_cast<size_t>(list.capacity), "Files/Object/Object_Lists", __LINE__,
            false));
    }
    list.objects[count++] = objectIndex;
}

bool SomeTypeNeedsPairs() {
    if (g_fManagedObjectTypes || ((g_FunctionClassifications >> FUNCTION_CLASS_COLLISION_PAIRS) & 1) != 0) return true;
    for (int i = 0; i < g_ObjectNumber; ++i)
        if (const CObjectHox* type = Object_Data(i); type != nullptr && type->m_physicsObject) return true;
    return false;
}

// Marks a type's collision events; answers whether it has any.
bool MarkCollisions(CObjectHox* type, bool buildPairs) {
    bool any = false;
    for (const auto& slot : *type->m_eventsMap) {
        if (EventKeyType(slot.key) != EVENT_COLLISION) continue;
        any = true;
        type->m_flags |= OBJECT_FLAG_COLLISION_EVENTS;
        const int otherIndex = EventKeyNumber(slot.key);
        if (CObjectHox* other = Object_Data(otherIndex)) other->m_flags |= OBJECT_FLAG_COLLISION_EVENTS;
        if (!buildPairs) continue;
        const auto a = static_cast<uint32_t>(type->m_index);
        const auto b = static_cast<uint32_t>(otherIndex);
        g_col_pairs.insert((uint64_t{std::max(a, b)} << 32) | std::min(a, b));
    }
    return any;
}

}  // namespace

void Create_Object_Lists() {
    for (const ListedEvent& listed : LISTED_EVENTS) CreateList(listed.type, listed.highest);
    std::fill(std::begin(obj_numb_event[EVENT_COLLISION]), std::end(obj_numb_event[EVENT_COLLISION]), 0);
    CreateColPairs();
}

void CreateList(int type, int highest) {
    std::fill(std::begin(obj_numb_event[type]), std::end(obj_numb_event[type]), 0);
    for (int number = 0; number <= highest; ++number)
        for (int i = 0; i < g_ObjectNumber; ++i) {
            const CObjectHox* object = Object_Data(i);
            const CEvent* event = object != nullptr ? object->GetEventRecursive(type, number) : nullptr;
            if (event != nullptr && (type == EVENT_ALARM || event->m_code != nullptr)) AppendToList(type, number, i);
        }
}

void CreateColPairs() {
    const int64_t start = Timing_Time();
    const bool buildPairs = SomeTypeNeedsPairs();
    int typesWithCollisions = 0;
    for (int i = 0; i < g_ObjectNumber; ++i)
        if (CObjectHox* type = Object_Data(i); type != nullptr && MarkCollisions(type, buildPairs) && buildPairs)
            ++typesWithCollisions;
    const int64_t elapsed = Timing_Time() - start;
    dbg_csol.Output(
        "CreateColPairs took %lfs %lld usecs for %d object types obj_col_numb=%d physobjcount=%d resizes %d final "
        "size %d\n",
        static_cast<double>(elapsed / 1000) / 1000.0, static_cast<long long>(elapsed), g_ObjectNumber, 0,
        typesWithCollisions, 0, static_cast<int>(g_col_pairs.size()));
}

void FINALIZE_Object_Lists() {
    for (auto& lists : obj_has_event)
        for (ObjectEventList& list : lists) {
            MemoryManager::Free(list.objects, false);
            list = {0, nullptr};
        }
    for (auto& counts : obj_numb_event) std::fill(std::begin(counts), std::end(counts), 0);
    g_col_pairs.clear();
}
