// The room table, the current room and the per-step room state.
#pragma once

#include <unordered_set>
#include <vector>

#include "Files/Room/Room_Class.h"

struct CInstance;

// The current room; null before the first room.
extern CRoom* Run_Room;
// The pending room change; -1 for none, -400 ends the game.
extern int New_Room;
// The last instance id given out.
extern int room_maxid;
// Set once the first room of the game has been set up.
extern bool g_DoneFirstRoomCreation;
// Persistent instances carried from room to room.
extern std::vector<CInstance*> persinst;
// Instances marked for removal and not yet removed.
extern int g_InstanceMarkedCount;
// Instances whose activation changed in this step.
extern std::unordered_set<CInstance*> g_InstanceActivateDeactive;
// The room's active and deactivated lists are to be rebuilt after the
// event stage.
extern bool g_ActiveListDirty;
extern bool g_DeactiveListDirty;

// Collision trees. Until the tree is built these only count their calls.
extern int g_DeleteCollisionTreesCalls;
extern int g_RebuildTreeCalls;
void DeleteCollisionTrees();
void RebuildTree(bool all);

// Forgets the instance in this step's active, change and activation lists,
// and unlinks it from any room list that still holds it.
void RemoveFromActiveLists(CInstance* instance);
// After the event stage: rebuilds the current room's lists when dirty and
// forgets this step's activation changes.
void UpdateActiveLists();

// Room templates, one per ROOM slot (null for an empty slot); the room
// order is the slot order.
int Room_Number();
bool Room_Exists(int room);
CRoom* Room_Data(int room);
int Room_First();
bool isFirstRoom(const CRoom* room);
// Reads the ROOM chunk; false, with the reason on the console, for a chunk
// whose offsets, counts or records leave the file or are used twice.
bool Room_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base);
// Deletes every template.
void Room_Free();
void FINALIZE_Room_Main();
