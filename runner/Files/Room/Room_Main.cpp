#include "Files/Room/Room_Main.h"

#include <algorithm>
#include <memory>
#include <string>

#include "Files/Function/Zarn_Functions.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Wad.h"
#include "Files/Run/Run_Global.h"
#include "Files/Runner/Runner_Form.h"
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

std::vector<CRoom*> Run_Room_List;

namespace {

std::vector<CRoom*> g_RoomTemplates;
std::vector<std::string> g_RoomNames;
// Records replaced by Room_Assign: runtime copies may still share their
// stored data, so they live until the registry is freed.
std::vector<std::unique_ptr<CRoom>> g_ReplacedRooms;

void ClearTemplates() {
    for (CRoom* room : g_RoomTemplates) delete room;
    g_RoomTemplates.clear();
    g_RoomNames.clear();
    g_ReplacedRooms.clear();
}

void ClearRuntimeRooms() {
    Run_Room = nullptr;
    for (CRoom* room : Run_Room_List) delete room;
    Run_Room_List.clear();
}

std::string NewRoomName(size_t number) { return "__newroom" + std::to_string(number); }

// Inserts the record and its name at the index, later records moving up.
int InsertRoom(size_t index, std::unique_ptr<CRoom> room, std::string name) {
    if (g_RoomNames.size() < index) g_RoomNames.resize(index);
    g_RoomNames.insert(g_RoomNames.begin() + static_cast<std::ptrdiff_t>(index), std::move(name));
    if (g_RoomTemplates.size() < index) g_RoomTemplates.resize(index, nullptr);
    g_RoomTemplates.insert(g_RoomTemplates.begin() + static_cast<std::ptrdiff_t>(index), room.release());
    return static_cast<int>(index);
}

int OrderAt(size_t position) { return g_RoomOrder[position]; }

}  // namespace

void RemoveFromActiveLists(CInstance* instance) {
    g_InstanceActivateDeactive.erase(instance);
    std::erase(g_InstanceChangeDepth, instance);
    CInstanceChangeArray& changes = g_InstanceChangeArray;
    CInstance** end = std::remove(changes.items, changes.items + changes.count, instance);
    changes.count = static_cast<int32_t>(end - changes.items);
    CRoom::UnlinkFromAnyRoom(instance);
}

void ChangeInstanceDepths() {
    std::vector<CInstance*> changed;
    changed.swap(g_InstanceChangeDepth);
    for (CInstance* instance : changed) CLayerManager::ChangeInstanceDepth(Run_Room, instance);
}

void UpdateActiveLists() {
    if (Run_Room != nullptr && (g_ActiveListDirty || g_DeactiveListDirty)) Run_Room->UpdateActive();
    g_ActiveListDirty = false;
    g_DeactiveListDirty = false;
    g_InstanceActivateDeactive.clear();
    CLayerManager::ProcessLayerElementDeletedList();
    ChangeInstanceDepths();
}

void Room_Init() {
    ClearTemplates();
    g_RoomOrder.clear();
    g_GUI_Width = g_GUI_Height = -1;
    g_GUI_Maximise = false;
    g_GUI_Xoffset = g_GUI_Yoffset = GUI_OFFSET_NOT_GIVEN;
    g_GUI_X_Scale = g_GUI_Y_Scale = 1.0f;
    g_InGUI_Zone = false;
}

bool Room_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base) {
    ClearTemplates();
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
            g_RoomNames.emplace_back();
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
        g_RoomNames.emplace_back(room->m_pName != nullptr ? room->m_pName : "");
        g_RoomTemplates.push_back(room.release());
    }
    return true;
}

bool Room_Prepare() { return true; }

void Room_Free() {
    ClearRuntimeRooms();
    ClearTemplates();
    g_RoomOrder.clear();
}

void FINALIZE_Room_Main() {
    Room_Free();
    Cursor_Subimage = 0;
}

int Room_Number() { return static_cast<int>(g_RoomTemplates.size()); }

bool Room_Exists(int room) { return Room_Data(room) != nullptr; }

CRoom* Room_Data(int room) {
    return room >= 0 && room < Room_Number() ? g_RoomTemplates[static_cast<size_t>(room)] : nullptr;
}

const char* Room_Name(int room) {
    if (!Room_Exists(room) || static_cast<size_t>(room) >= g_RoomNames.size()) return "<undefined>";
    return g_RoomNames[static_cast<size_t>(room)].c_str();
}

int Room_Find(const char* name) {
    if (name == nullptr) return -1;
    for (int room = 0; room < Room_Number(); ++room)
        if (Room_Exists(room) && g_RoomNames[static_cast<size_t>(room)] == name) return room;
    return -1;
}

int Room_Find(const CRoom* room) {
    if (room == nullptr) return -1;
    const auto found = std::find(g_RoomTemplates.begin(), g_RoomTemplates.end(), room);
    return found != g_RoomTemplates.end() ? static_cast<int>(found - g_RoomTemplates.begin()) : -1;
}

void Room_List(std::vector<int>& out) {
    for (int room = 0; room < Room_Number(); ++room)
        if (Room_Exists(room)) out.push_back(room);
}

int CountRooms() {
    return static_cast<int>(std::count_if(g_RoomTemplates.begin(), g_RoomTemplates.end(),
                                          [](const CRoom* room) { return room != nullptr; }));
}

int Room_First() { return g_RoomOrder.empty() ? -1 : g_RoomOrder.front(); }

int Room_Last() { return g_RoomOrder.empty() ? -1 : g_RoomOrder.back(); }

int Room_Previous(int room) {
    const size_t n = g_RoomOrder.size();
    if (n < 2) return -1;
    for (size_t k = 1; k < n; ++k)
        if (OrderAt(k) == room) return OrderAt(k - 1);
    return OrderAt(n - 2);
}

int Room_Next(int room) {
    const size_t n = g_RoomOrder.size();
    if (n < 2) return -1;
    for (size_t k = n - 1; k-- > 0;)
        if (OrderAt(k) == room) return OrderAt(k + 1);
    return OrderAt(1);
}

bool isFirstRoom(const CRoom* room) {
    const CRoom* first = Room_Data(Room_First());
    if (room == nullptr || first == nullptr) return false;
    return room == first || (room->m_pStorage != nullptr && room->m_pStorage == first->m_pStorage);
}

int Room_Add() {
    const size_t index = g_RoomNames.size();
    auto room = std::make_unique<CRoom>();
    room->CreateWADStorage();
    return InsertRoom(index, std::move(room), NewRoomName(index));
}

int Room_Duplicate(int source) {
    CRoom* original = Room_Data(source);
    if (original == nullptr) return -1;
    const size_t index = g_RoomTemplates.size();
    auto room = std::make_unique<CRoom>();
    room->m_isDuplicate = true;
    room->Assign(original, false, false);
    return InsertRoom(index, std::move(room), NewRoomName(index));
}

bool Room_Assign(int destination, int source) {
    CRoom* original = Room_Data(source);
    if (original == nullptr || !Room_Exists(destination)) return false;
    auto room = std::make_unique<CRoom>();
    room->Assign(original, false, true);
    CRoom*& slot = g_RoomTemplates[static_cast<size_t>(destination)];
    g_ReplacedRooms.emplace_back(slot);
    slot = room.release();
    return true;
}

int Room_Get_maxid() { return room_maxid; }
void Room_Set_maxid(int id) { room_maxid = id; }
int Room_Get_maxtileid() { return room_maxtileid; }
void Room_Set_maxtileid(int id) { room_maxtileid = id; }
