// With-loops of compiled code: the targets are collected once into a flat
// array and taken from the last to the first.
#include <algorithm>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Main.h"
#include "Platform/MemoryManager.h"

namespace {

enum : int {
    TARGET_SELF = -1,
    TARGET_OTHER = -2,
    TARGET_ALL = -3,
    TARGET_NOONE = -4,
    TARGET_GLOBAL = -5,
    TARGET_WITH_SELF = -6,
    TARGET_LOCAL = -7,
    TARGET_NONE = -8,
    TARGET_REFERENCE = -9,
};

constexpr uint32_t ELIGIBLE_MASK = 0x100007;
constexpr uint32_t ELIGIBLE_FLAGS = INSTANCE_CREATED;

ZubObjectBase* AsObject(CInstance* instance) { return instance; }
CInstance* AsSelf(ZubObjectBase* object) { return reinterpret_cast<CInstance*>(object); }

bool Eligible(const CInstance* instance) {
    return instance != nullptr && (instance->i_flags & ELIGIBLE_MASK) == ELIGIBLE_FLAGS;
}

bool OfType(const CInstance* instance, int objectIndex) {
    const CObjectHox* type = instance->i_object;
    return type != nullptr && (type->m_index == objectIndex || type->IsDecendentOf(objectIndex));
}

// Collects targets in order of first appearance; a repeated one moves to
// the end.
void Collect(std::vector<ZubObjectBase*>& targets, CInstance* instance) {
    const auto found = std::find(targets.begin(), targets.end(), instance);
    if (found != targets.end()) targets.erase(found);
    targets.push_back(instance);
}

// Entry 0 is the end marker; entries 1 .. n-1 hold the first n-1 targets and
// the last becomes self at once (other: the old self).
int Start(SWithIterator* it, CInstance** self, CInstance** other, const std::vector<ZubObjectBase*>& targets) {
    const int count = static_cast<int>(targets.size());
    if (count == 0) return 0;
    it->m_pTargets = static_cast<ZubObjectBase**>(
        MemoryManager::Alloc(sizeof(ZubObjectBase*) * static_cast<size_t>(count), __FILE__, __LINE__, false));
    it->m_pTargets[0] = nullptr;
    std::copy(targets.begin(), targets.end() - 1, it->m_pTargets + 1);
    it->m_pPosition = it->m_pTargets + count;
    *self = AsSelf(targets.back());
    *other = AsSelf(it->m_pOldSelf);
    return count;
}

int StartSingle(SWithIterator* it, CInstance** self, CInstance** other, ZubObjectBase* target) {
    return Start(it, self, other, {target});
}

std::vector<ZubObjectBase*> RoomTargets() {
    std::vector<ZubObjectBase*> targets;
    if (Run_Room == nullptr) return targets;
    for (CInstance* instance = Run_Room->m_Active.m_pFirst; instance != nullptr; instance = instance->i_roomnext)
        if (Eligible(instance)) targets.push_back(instance);
    return targets;
}

std::vector<ZubObjectBase*> TypeTargets(const CObjectHox* type) {
    std::vector<ZubObjectBase*> targets;
    for (auto* node = type->m_instancesRecursive.m_pFirst; node != nullptr; node = node->m_pNext)
        if (Eligible(node->m_pObj)) Collect(targets, node->m_pObj);
    for (int i = 0; i < g_InstanceChangeArray.count; ++i) {
        CInstance* instance = g_InstanceChangeArray.items[i];
        if (Eligible(instance) && OfType(instance, type->m_index)) Collect(targets, instance);
    }
    for (CInstance* instance : g_InstanceActivateDeactive)
        if (Eligible(instance) && OfType(instance, type->m_index)) Collect(targets, instance);
    return targets;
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
    case TARGET_ALL: return Start(it, self, other, RoomTargets());
    case TARGET_NOONE:
    case TARGET_GLOBAL:
    case TARGET_LOCAL:
    case TARGET_REFERENCE: return -1;
    default: break;
    }
    if (target >= 0 && target < 100000) return ZubKez_NewWithIteratorEx(it, self, other, target);
    if (target < 100000) return 0;
    CInstance* instance = CInstance::Find(target);
    return Eligible(instance) ? StartSingle(it, self, other, AsObject(instance)) : 0;
}

void Begin(SWithIterator* it, CInstance* const* self, CInstance* const* other) {
    it->m_pOldSelf = AsObject(*self);
    it->m_pOldOther = AsObject(*other);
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
    Begin(it, self, other);
    const uint32_t kind = target.Kind();
    if (kind == VALUE_UNDEFINED) return -1;
    if (kind == VALUE_OBJECT) return target.pObj != nullptr ? StartSingle(it, self, other, target.pObj) : 0;
    if (IsNumericTarget(kind)) return StartByValue(it, self, other, INT32_RValue(&target));
    ZubError("invalid with reference");
    return 0;
}

int ZubKez_NewWithIteratorEx(SWithIterator* it, CInstance** self, CInstance** other, int objectIndex) {
    Begin(it, self, other);
    const CObjectHox* type = Object_Data(objectIndex);
    if (type == nullptr) return 0;
    return Start(it, self, other, TypeTargets(type));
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
