// With-loops of compiled code: the targets are collected once into a flat
// array and taken from the last to the first.
#include "Files/Code/VM_With.h"

#include <cstdlib>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Main.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

using HandledList = CInstanceList<&CInstance::i_withnode>;
HandledList g_HandledList;

CInstance* AsSelf(ZubObjectBase* object) { return static_cast<CInstance*>(object); }

bool Eligible(const CInstance* instance) { return instance != nullptr && instance->IsEligible(); }

// The instance's current type is the type or one of its descendants.
bool OfType(const CInstance* instance, const CObjectHox* type) {
    const CObjectHox* own = instance->i_object;
    return own != nullptr && (own == type || own->IsDecendentOf(type->m_index));
}

}  // namespace

// ---------------------------------------------------------------- handled list

void InitialiseHandledContainer() {}

void ClearHandledContainer() { g_HandledList.Clear(); }

void HandleInstance(CInstance* instance) { InstanceHandled(instance); }

bool InstanceHandled(CInstance* instance) {
    const bool handled = g_HandledList.Contains(instance);
    g_HandledList.Remove(instance);
    g_HandledList.Append(instance);
    return handled;
}

void AddActiveInstances(const CObjectHox* type) {
    for (const auto* node = type->m_instancesRecursive.m_pFirst; node != nullptr; node = node->m_pNext)
        if (Eligible(node->m_pObj)) HandleInstance(node->m_pObj);
}

void AddChangingInstances(const CObjectHox* type) {
    for (int i = 0; i < g_InstanceChangeArray.count; ++i) {
        CInstance* instance = g_InstanceChangeArray.items[i];
        if (Eligible(instance) && OfType(instance, type)) HandleInstance(instance);
    }
}

void AddDeactivatingInstances(const CObjectHox* type) {
    for (CInstance* instance : g_InstanceActivateDeactive)
        if (Eligible(instance) && OfType(instance, type)) HandleInstance(instance);
}

int CountInstances() { return g_HandledList.m_Count; }

void CheckInstances(int expected) {
    if (CountInstances() == expected) {
        dbg_csol.Output("CheckInstances %d is okay\n", expected);
        return;
    }
    dbg_csol.Output("CheckInstances %d is bad!!\n", expected);
    std::abort();
}

ZubObjectBase** IterateInstances(ZubObjectBase** out, CInstance** self) {
    CInstance* previous = nullptr;
    while (CInstance* instance = g_HandledList.m_pFirst) {
        *out++ = previous;
        *self = instance;
        g_HandledList.Remove(instance);
        previous = instance;
    }
    return out;
}

// ---------------------------------------------------------------- compiled with-loops

namespace {

ZubObjectBase** AllocTargets(int count) {
    return static_cast<ZubObjectBase**>(
        MemoryManager::Alloc(sizeof(ZubObjectBase*) * static_cast<size_t>(count), __FILE__, __LINE__, false));
}

// Entry 0 is the end marker, the last target becomes self at once and the
// position points past the array.
int Begin(SWithIterator* it, CInstance** self, CInstance** other, ZubObjectBase** targets, int count,
          ZubObjectBase* last) {
    targets[0] = nullptr;
    it->m_pTargets = targets;
    it->m_pPosition = targets + count;
    *self = AsSelf(last);
    *other = AsSelf(it->m_pOldSelf);
    return count;
}

int StartSingle(SWithIterator* it, CInstance** self, CInstance** other, ZubObjectBase* target) {
    return Begin(it, self, other, AllocTargets(1), 1, target);
}

int CountRoomTargets(const CRoom& room) {
    int count = 0;
    for (const CInstance* instance = room.m_Active.m_pFirst; instance != nullptr; instance = instance->i_roomnext)
        if (instance->IsEligible()) ++count;
    return count;
}

// Entries 1 .. n-1 hold the first n-1 eligible instances in list order.
int StartRoom(SWithIterator* it, CInstance** self, CInstance** other) {
    const int count = Run_Room != nullptr ? CountRoomTargets(*Run_Room) : 0;
    if (count == 0) return 0;
    ZubObjectBase** targets = AllocTargets(count);
    int filled = 0;
    CInstance* last = nullptr;
    for (CInstance* instance = Run_Room->m_Active.m_pFirst; instance != nullptr; instance = instance->i_roomnext) {
        if (!instance->IsEligible()) continue;
        if (last != nullptr) targets[++filled] = last;
        last = instance;
    }
    return Begin(it, self, other, targets, count, last);
}

// The handled list into the array, emptying it.
int StartHandled(SWithIterator* it, CInstance** self, CInstance** other) {
    const int count = CountInstances();
    if (count == 0) return 0;
    ZubObjectBase** targets = AllocTargets(count);
    CInstance* last = g_HandledList.m_pLast;
    IterateInstances(targets, self);
    return Begin(it, self, other, targets, count, last);
}

// With nothing changed or (de)activated in this step, the targets of a type
// are its eligible instances in list order: copied straight into the array,
// as the handled list would give them. Null when the list has none.
int StartTypeList(SWithIterator* it, CInstance** self, CInstance** other, const CObjectHox* type) {
    const SLinkedList<CInstance>& list = type->m_instancesRecursive;
    if (list.m_Count <= 0) return 0;
    ZubObjectBase** targets = AllocTargets(list.m_Count);
    int filled = 0;
    CInstance* last = nullptr;
    for (const auto* node = list.m_pFirst; node != nullptr; node = node->m_pNext) {
        if (!Eligible(node->m_pObj)) continue;
        if (last != nullptr) targets[++filled] = last;
        last = node->m_pObj;
    }
    if (last == nullptr) {
        MemoryManager::Free(targets, false);
        return 0;
    }
    return Begin(it, self, other, targets, filled + 1, last);
}

bool IsNumericTarget(uint32_t kind) {
    return kind == VALUE_REAL || kind == VALUE_STRING || kind == VALUE_INT32 || kind == VALUE_INT64 ||
           kind == VALUE_BOOL || kind == VALUE_REF;
}

int StartByValue(SWithIterator* it, CInstance** self, CInstance** other, int target) {
    switch (target) {
    case TARGET_SELF:
    case TARGET_WITH_SELF: return StartSingle(it, self, other, it->m_pOldSelf);
    case TARGET_OTHER: return StartSingle(it, self, other, it->m_pOldOther);
    case TARGET_ALL: return StartRoom(it, self, other);
    case TARGET_NOONE:
    case TARGET_GLOBAL:
    case TARGET_LOCAL:
    case TARGET_REFERENCE: return -1;
    default: break;
    }
    if (target >= 0 && target < FIRST_INSTANCE_ID) return ZubKez_NewWithIteratorEx(it, self, other, target);
    if (target < 0) return 0;
    CInstance* instance = CInstance::Find(target);
    return Eligible(instance) ? StartSingle(it, self, other, instance) : 0;
}

void Save(SWithIterator* it, CInstance* const* self, CInstance* const* other) {
    it->m_pOldSelf = *self;
    it->m_pOldOther = *other;
    it->m_pTargets = nullptr;
    it->m_pPosition = nullptr;
}

void FreeTargets(SWithIterator* it) {
    MemoryManager::Free(it->m_pTargets, false);
    it->m_pTargets = nullptr;
    it->m_pPosition = nullptr;
}

}  // namespace

SWithIterator::~SWithIterator() {
    if (m_pTargets != nullptr) FreeTargets(this);
}

int ZubKez_NewWithIterator(SWithIterator* it, CInstance** self, CInstance** other, const RValue& target) {
    Save(it, self, other);
    const uint32_t kind = target.Kind();
    if (kind == VALUE_UNDEFINED) return -1;
    if (kind == VALUE_OBJECT) return target.pObj != nullptr ? StartSingle(it, self, other, target.pObj) : 0;
    if (IsNumericTarget(kind)) return StartByValue(it, self, other, INT32_RValue(&target));
    ZubError("invalid with reference");
    return 0;
}

int ZubKez_NewWithIteratorEx(SWithIterator* it, CInstance** self, CInstance** other, int objectIndex) {
    Save(it, self, other);
    const CObjectHox* type = Object_Data(objectIndex);
    if (type == nullptr) return 0;
    ClearHandledContainer();
    if (g_InstanceChangeArray.count == 0 && g_InstanceActivateDeactive.empty())
        return StartTypeList(it, self, other, type);
    AddActiveInstances(type);
    AddChangingInstances(type);
    AddDeactivatingInstances(type);
    return StartHandled(it, self, other);
}

bool ZubKez_WithIteratorNext(SWithIterator* it, CInstance** self) {
    if (it->m_pTargets == nullptr || it->m_pPosition == it->m_pTargets) return false;
    ZubObjectBase* next = *--it->m_pPosition;
    if (next == nullptr) return false;
    *self = AsSelf(next);
    return true;
}

void ZubKez_DeleteWithIterator(SWithIterator* it, CInstance** self, CInstance** other) {
    if (it->m_pTargets != nullptr) FreeTargets(it);
    *self = AsSelf(it->m_pOldSelf);
    *other = AsSelf(it->m_pOldOther);
}

// ---------------------------------------------------------------- engine cursor

WithObjIterator::WithObjIterator(int32_t target, ZubObjectBase* self, ZubObjectBase* other, bool includeDeactivated)
    : m_target(target), m_includeDeactivated(includeDeactivated) {
    switch (target) {
    case TARGET_GLOBAL: m_pSingle = g_pGlobal; break;
    case TARGET_OTHER: m_pSingle = other; break;
    case TARGET_SELF: m_pSingle = self; break;
    case TARGET_ALL:
        if (Run_Room != nullptr) {
            m_pRoomCursor = Run_Room->m_Active.m_pFirst;
            m_state = STATE_ROOM;
        }
        return;
    default:
        if (target >= FIRST_INSTANCE_ID) {
            m_pSingle = CInstance::Find(target);
            break;
        }
        if (target >= 0) StartType();
        return;
    }
    m_state = STATE_SINGLE;
}

void WithObjIterator::StartType() {
    m_pObject = Object_Data(m_target);
    if (m_pObject == nullptr) return;
    m_pNode = m_pObject->m_instancesRecursive.m_pFirst;
    m_state = STATE_TYPE;
    if (m_pNode == nullptr || m_pNode->m_pObj == nullptr) EnterChanged();
}

bool WithObjIterator::Matches(const CInstance* instance) const { return OfType(instance, m_pObject); }

void WithObjIterator::EnterChanged() {
    m_state = STATE_CHANGED;
    m_index = 0;
}

void WithObjIterator::EnterActivated() {
    m_state = STATE_ACTIVATED;
    m_index = 0;
    m_setCursor = g_InstanceActivateDeactive.begin();
}

void WithObjIterator::EnterDeactivated() {
    if (!m_includeDeactivated || Run_Room == nullptr) {
        m_state = STATE_END;
        return;
    }
    m_state = STATE_DEACTIVATED;
    m_pDeactiveCursor = Run_Room->m_Deactive.m_pFirst;
}

CInstance* WithObjIterator::SeekChanged() {
    for (; m_index < g_InstanceChangeArray.count; ++m_index) {
        CInstance* instance = g_InstanceChangeArray.items[m_index];
        if (Matches(instance)) return instance;
    }
    EnterActivated();
    return nullptr;
}

CInstance* WithObjIterator::SeekActivated() {
    for (; m_setCursor != g_InstanceActivateDeactive.end(); ++m_setCursor, ++m_index) {
        CInstance* instance = *m_setCursor;
        if (Matches(instance) && (instance->i_flags & INSTANCE_IN_DEACTIVATED_LIST) != 0) return instance;
    }
    EnterDeactivated();
    return nullptr;
}

CInstance* WithObjIterator::SeekDeactivated() {
    for (; m_pDeactiveCursor != nullptr; m_pDeactiveCursor = m_pDeactiveCursor->i_roomnext)
        if (Matches(m_pDeactiveCursor)) return m_pDeactiveCursor;
    m_state = STATE_END;
    return nullptr;
}

ZubObjectBase* WithObjIterator::operator*() {
    switch (m_state) {
    case STATE_SINGLE: return m_pSingle;
    case STATE_ROOM: return m_pRoomCursor;
    case STATE_TYPE: return m_pNode->m_pObj;
    default: break;
    }
    if (m_state == STATE_CHANGED)
        if (CInstance* instance = SeekChanged()) return instance;
    if (m_state == STATE_ACTIVATED)
        if (CInstance* instance = SeekActivated()) return instance;
    if (m_state == STATE_DEACTIVATED) return SeekDeactivated();
    return nullptr;
}

void WithObjIterator::Next() {
    switch (m_state) {
    case STATE_SINGLE: m_pSingle = nullptr; break;
    case STATE_ROOM: m_pRoomCursor = m_pRoomCursor->i_roomnext; break;
    case STATE_TYPE:
        m_pNode = m_pNode->m_pNext;
        if (m_pNode == nullptr || m_pNode->m_pObj == nullptr) EnterChanged();
        break;
    case STATE_CHANGED:
        if (++m_index >= g_InstanceChangeArray.count) EnterActivated();
        break;
    case STATE_ACTIVATED:
        ++m_index;
        if (++m_setCursor == g_InstanceActivateDeactive.end()) EnterDeactivated();
        break;
    case STATE_DEACTIVATED: m_pDeactiveCursor = m_pDeactiveCursor->i_roomnext; break;
    default: break;
    }
}
