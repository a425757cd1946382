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

// Forgets the instance in this step's active, change and activation lists,
// and unlinks it from any room list that still holds it.
void RemoveFromActiveLists(CInstance* instance);
// Moves the instances whose depth changed to the layers of their new depths.
void ChangeInstanceDepths();
// After the event stage: rebuilds the current room's lists when dirty,
// forgets this step's activation changes, removes the layer elements marked
// for removal and applies the depth changes.
void UpdateActiveLists();

// Runtime rooms by room index (null for a slot without one); owning.
extern std::vector<CRoom*> Run_Room_List;

// Room templates, one per ROOM slot (null for an empty slot), their names,
// and the room order (the header's g_RoomOrder).
void Room_Init();
// Reads the ROOM chunk; false, with the reason on the console, for a chunk
// whose offsets, counts or records leave the file or are used twice.
bool Room_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base);
bool Room_Prepare();
// No room is current; deletes the runtime rooms, templates, names and order.
void Room_Free();
void FINALIZE_Room_Main();

int Room_Number();
bool Room_Exists(int room);
CRoom* Room_Data(int room);
// "<undefined>" for an index without a room.
const char* Room_Name(int room);
// The first existing room of that name, or -1.
int Room_Find(const char* name);
int Room_Find(const CRoom* room);
// Appends the index of every existing room.
void Room_List(std::vector<int>& out);
int CountRooms();

// Ends of the room order; -1 when it is empty.
int Room_First();
int Room_Last();
// Neighbours in the order; -1 with fewer than 2 rooms. A room that is not
// found answers the room at position n - 2 (previous) or 1 (next).
int Room_Previous(int room);
int Room_Next(int room);
// Whether the record was made from the first room of the order.
bool isFirstRoom(const CRoom* room);

// Run-time rooms named "__newroom%d"; the new index.
int Room_Add();
// -1 for an index without a room.
int Room_Duplicate(int room);
// Replaces the destination with a copy of the source; false unless both
// hold rooms.
bool Room_Assign(int destination, int source);

int Room_Get_maxid();
void Room_Set_maxid(int id);
int Room_Get_maxtileid();
void Room_Set_maxtileid(int id);
