#include "Files/Room/Room_Main.h"

#include <algorithm>
#include <memory>

#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Wad.h"
#include "Platform/Console.h"

CRoom* Run_Room = nullptr;
int New_Room = -1;
int room_maxid = 100000;
bool g_DoneFirstRoomCreation = false;
std::vector<CInstance*> persinst;
int g_InstanceMarkedCount = 0;
std::unordered_set<CInstance*> g_InstanceActivateDeactive;
bool g_ActiveListDirty = false;
bool g_DeactiveListDirty = false;
int g_DeleteCollisionTreesCalls = 0;
int g_RebuildTreeCalls = 0;

namespace {

std::vector<CRoom*> g_RoomTemplates;

}  // namespace

void DeleteCollisionTrees() { ++g_DeleteCollisionTreesCalls; }

void RebuildTree(bool) { ++g_RebuildTreeCalls; }

void RemoveFromActiveLists(CInstance* instance) {
    g_InstanceActivateDeactive.erase(instance);
    CInstanceChangeArray& changes = g_InstanceChangeArray;
    CInstance** end = std::remove(changes.items, changes.items + changes.count, instance);
    changes.count = static_cast<int32_t>(end - changes.items);
    CRoom::UnlinkFromAnyRoom(instance);
}

void UpdateActiveLists() {
    if (Run_Room != nullptr && (g_ActiveListDirty || g_DeactiveListDirty)) Run_Room->UpdateActive();
    g_ActiveListDirty = false;
    g_DeactiveListDirty = false;
    g_InstanceActivateDeactive.clear();
}

int Room_Number() { return static_cast<int>(g_RoomTemplates.size()); }

bool Room_Exists(int room) { return Room_Data(room) != nullptr; }

CRoom* Room_Data(int room) {
    return room >= 0 && room < Room_Number() ? g_RoomTemplates[static_cast<size_t>(room)] : nullptr;
}

int Room_First() {
    for (int room = 0; room < Room_Number(); ++room)
        if (Room_Exists(room)) return room;
    return -1;
}

bool isFirstRoom(const CRoom* room) { return room != nullptr && room == Room_Data(Room_First()); }

bool Room_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base) {
    Room_Free();
    const WadView file{base, g_pWADEndAddress >= base ? static_cast<uint64_t>(g_pWADEndAddress - base) : 0};
    uint64_t at = 0;
    if (!file.OffsetOf(chunk, size, at) || size < 4 || file.U32(at) > (size - 4) / 4) {
        dbg_csol.Output("ROOM: chunk of %u bytes does not hold its room table inside the file\n", size);
        return false;
    }
    const uint32_t count = file.U32(at);
    std::unordered_set<uint32_t> claimed;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = file.U32(at + 4 + 4 * uint64_t{i});
        if (offset == 0) {
            g_RoomTemplates.push_back(nullptr);
            continue;
        }
        auto room = std::make_unique<CRoom>();
        if (!claimed.insert(offset).second) {
            dbg_csol.Output("ROOM: room %u: record at %u is used twice\n", i, offset);
            return false;
        }
        if (!room->LoadFromChunk(file, offset, claimed)) {
            dbg_csol.Output("ROOM: room %u: its record at %u is damaged\n", i, offset);
            return false;
        }
        g_RoomTemplates.push_back(room.release());
    }
    return true;
}

void Room_Free() {
    for (CRoom* room : g_RoomTemplates) delete room;
    g_RoomTemplates.clear();
}

void FINALIZE_Room_Main() { Room_Free(); }
