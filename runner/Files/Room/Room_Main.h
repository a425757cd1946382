// The current room, its instance lists and the per-step activation state.
#pragma once

#include <unordered_set>

struct CInstance;
struct CPhysicsWorld;

// A room's instances, linked through i_roomnext and i_roomprev.
struct CRoomInstanceList {
    CInstance* m_pFirst = nullptr;
    CInstance* m_pLast = nullptr;
    int m_Count = 0;

    void Append(CInstance* instance);
    // The instance must be in this list.
    void Remove(CInstance* instance);
};

struct CRoom {
    CRoomInstanceList m_Active;
    CRoomInstanceList m_Deactive;
    CPhysicsWorld* m_pPhysicsWorld = nullptr;  // null without physics

    // Moves instances whose deactivated bit no longer matches their list
    // into the other list, keeping the type lists in step.
    void UpdateActive();
};

// The current room; null before the first room.
extern CRoom* Run_Room;
// The pending room change; -1 for none, -400 ends the game.
extern int New_Room;
// Instances whose activation changed in this step.
extern std::unordered_set<CInstance*> g_InstanceActivateDeactive;
// The room's active and deactivated lists are to be rebuilt after the
// event stage.
extern bool g_ActiveListDirty;
extern bool g_DeactiveListDirty;

// Forgets the instance in this step's active, change and activation lists.
void RemoveFromActiveLists(CInstance* instance);
// After the event stage: rebuilds the current room's lists when dirty and
// forgets this step's activation changes.
void UpdateActiveLists();
