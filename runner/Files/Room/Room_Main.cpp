#include "Files/Room/Room_Main.h"

#include "Files/Instance/Instance_Class.h"

CRoom* Run_Room = nullptr;
int New_Room = -1;
std::unordered_set<CInstance*> g_InstanceActivateDeactive;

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
