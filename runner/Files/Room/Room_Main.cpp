#include "Files/Room/Room_Main.h"

#include <algorithm>

#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"

CRoom* Run_Room = nullptr;
int New_Room = -1;
std::unordered_set<CInstance*> g_InstanceActivateDeactive;
bool g_ActiveListDirty = false;
bool g_DeactiveListDirty = false;

void CRoomInstanceList::Append(CInstance* instance) {
    instance->i_roomprev = m_pLast;
    instance->i_roomnext = nullptr;
    if (m_pLast != nullptr)
        m_pLast->i_roomnext = instance;
    else
        m_pFirst = instance;
    m_pLast = instance;
    ++m_Count;
}

void CRoomInstanceList::Remove(CInstance* instance) {
    (instance->i_roomprev != nullptr ? instance->i_roomprev->i_roomnext : m_pFirst) = instance->i_roomnext;
    (instance->i_roomnext != nullptr ? instance->i_roomnext->i_roomprev : m_pLast) = instance->i_roomprev;
    instance->i_roomnext = nullptr;
    instance->i_roomprev = nullptr;
    --m_Count;
}

namespace {

void EnterDeactivated(CRoom& room, CInstance* instance) {
    room.m_Active.Remove(instance);
    room.m_Deactive.Append(instance);
    instance->i_flags |= INSTANCE_IN_DEACTIVATED_LIST;
    if (instance->i_object != nullptr) instance->i_object->RemoveInstance(instance);
}

void LeaveDeactivated(CRoom& room, CInstance* instance) {
    room.m_Deactive.Remove(instance);
    room.m_Active.Append(instance);
    instance->i_flags &= ~INSTANCE_IN_DEACTIVATED_LIST;
    if (instance->i_object != nullptr) instance->i_object->AddInstance(instance);
}

}  // namespace

void CRoom::UpdateActive() {
    for (CInstance* instance = m_Active.m_pFirst; instance != nullptr;) {
        CInstance* next = instance->i_roomnext;
        if ((instance->i_flags & INSTANCE_DEACTIVATED) != 0) EnterDeactivated(*this, instance);
        instance = next;
    }
    for (CInstance* instance = m_Deactive.m_pFirst; instance != nullptr;) {
        CInstance* next = instance->i_roomnext;
        if ((instance->i_flags & INSTANCE_DEACTIVATED) == 0) LeaveDeactivated(*this, instance);
        instance = next;
    }
}

void RemoveFromActiveLists(CInstance* instance) {
    g_InstanceActivateDeactive.erase(instance);
    CInstanceChangeArray& changes = g_InstanceChangeArray;
    CInstance** end = std::remove(changes.items, changes.items + changes.count, instance);
    changes.count = static_cast<int32_t>(end - changes.items);
}

void UpdateActiveLists() {
    if (Run_Room != nullptr && (g_ActiveListDirty || g_DeactiveListDirty)) Run_Room->UpdateActive();
    g_ActiveListDirty = false;
    g_DeactiveListDirty = false;
    g_InstanceActivateDeactive.clear();
}
