// The current room and room changes.
#pragma once

#include <unordered_set>

struct CInstance;

// The room's instances, linked through i_roomnext and i_roomprev.
struct CRoomInstanceList {
    CInstance* m_pFirst = nullptr;
    CInstance* m_pLast = nullptr;
    int m_Count = 0;

    void Append(CInstance* instance);
};

struct CRoom {
    CRoomInstanceList m_Active;
};

// The current room; null before the first room.
extern CRoom* Run_Room;
// The pending room change; -1 for none, -400 ends the game.
extern int New_Room;
// Instances whose activation changed in this step.
extern std::unordered_set<CInstance*> g_InstanceActivateDeactive;
