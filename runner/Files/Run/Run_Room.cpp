#include "Files/Run/Run_Room.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "Files/Camera/Camera_Manager.h"
#include "Files/Code/Code_Global.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Extension/Extension_Main.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/IO/IO_VirtualKeys.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"
#include "Files/Platform/Platform_Services.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Room/Room_EffectInstance.h"
#include "Files/Room/Room_EffectsManager.h"
#include "Files/Room/Room_LayersBuild.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Files/Run/Run_Main.h"
#include "Files/Run/Run_Standins.h"
#include "Platform/Console.h"

std::vector<std::string> persinstlayernames;
bool g_GameStarted = false;

namespace {

constexpr int OTHER_GAME_START = 2;
constexpr int OTHER_GAME_END = 3;
constexpr int OTHER_ROOM_START = 4;
constexpr int OTHER_ROOM_END = 5;
constexpr int EVENT_ROOM_CODE = -2;

constexpr uint32_t INSTANCE_ON_UI_LAYER = INSTANCE_COLLISION_SPACE1;
constexpr uint32_t INSTANCE_GONE = INSTANCE_MARKED | INSTANCE_DEACTIVATED | INSTANCE_PROVISIONALLY_DEAD;

bool OnUILayer(const CInstance* instance) { return (instance->i_flags & INSTANCE_ON_UI_LAYER) != 0; }
bool IsPersistent(const CInstance* instance) { return (instance->i_flags & INSTANCE_PERSISTENT) != 0; }

// Sets the current object and event for a piece of room code and restores
// them however it ends.
class CodeContext {
public:
    CodeContext(int object, int type, int number)
        : m_object(Current_Object), m_type(Current_Event_Type), m_number(Current_Event_Number) {
        Current_Object = object;
        Current_Event_Type = type;
        Current_Event_Number = number;
    }
    ~CodeContext() {
        Current_Object = m_object;
        Current_Event_Type = m_type;
        Current_Event_Number = m_number;
    }
    CodeContext(const CodeContext&) = delete;
    CodeContext& operator=(const CodeContext&) = delete;

private:
    int m_object, m_type, m_number;
};

void SettleLists() {
    UpdateActiveLists();
    if (Run_Room != nullptr) Run_Room->RemoveMarked(false);
}

void RunCode(CInstance* self, int32_t codeRef) {
    CCode* code = codeRef > 0 ? Code_GetEntry(codeRef - 1) : nullptr;
    if (code == nullptr || Run_Room == nullptr) return;
    ZubRValue result;
    try {
        Code_Execute(self, self, code, &result, true);
    } catch (const ZubKezException& e) {
        ZubCatchKezException(e);
    }
}

// Instance code is skipped for instances the pending room change leaves
// behind.
bool CodeMayRun(const CInstance* instance) {
    return New_Room == ROOM_NO_CHANGE || IsPersistent(instance) || OnUILayer(instance) || Run_Room->m_persistent;
}

std::unordered_map<int32_t, const ZubRoomInstance5*> StoredRecordsById(const CRoom* room) {
    std::unordered_map<int32_t, const ZubRoomInstance5*> records;
    for (int64_t i = 0; room->m_pStorage != nullptr && i < room->m_pStorage->m_count; ++i)
        if (const ZubRoomInstance5* record = room->m_pStorage->m_records[i]) records.emplace(record->id, record);
    return records;
}

void CreateInstance(CInstance* instance, const ZubRoomInstance5* record) {
    Perform_Event(instance, instance, EVENT_PRE_CREATE, 0);
    if (record != nullptr && CodeMayRun(instance)) {
        CodeContext context(instance->i_objindex, EVENT_PRE_CREATE, 0);
        RunCode(instance, record->preCreateCode);
    }
    instance->i_flags |= INSTANCE_CREATED;
    Perform_Event(instance, instance, EVENT_CREATE, 0);
    if (record != nullptr && CodeMayRun(instance)) RunCode(instance, record->creationCode);
}

void RunCreationSteps(CRoom* room) {
    const auto records = StoredRecordsById(room);
    for (int i = 0; i < room->m_creationOrder.m_count; ++i) {
        CInstance* instance = CInstance::Find(room->m_creationOrder.m_pData[i]);
        if (instance == nullptr) continue;
        if ((instance->i_flags & INSTANCE_RESTORED) != 0) {
            instance->i_flags &= ~INSTANCE_RESTORED;
            continue;
        }
        if ((instance->i_flags & INSTANCE_DEAD_MASK) != 0) continue;
        const auto found = records.find(instance->i_id);
        CreateInstance(instance, found != records.end() ? found->second : nullptr);
    }
    room->m_creationOrder.Free();
}

void RunRoomCreationCode(CRoom* room) {
    if (room->m_pCode == nullptr) return;
    ZubObjectBase scratch(std::max(g_nInstanceVariables, g_nGlobalVariables), 0);
    CodeContext context(-1, EVENT_ROOM_CODE, -1);
    auto* self = reinterpret_cast<CInstance*>(&scratch);
    ZubRValue result;
    try {
        Code_Execute(self, self, room->m_pCode, &result, true);
    } catch (const ZubKezException& e) {
        ZubCatchKezException(e);
    }
}

// A persistent room entered again takes its instances back.
void ReenterRoom(CRoom* room) {
    for (CInstance* instance = room->m_Active.m_pFirst; instance != nullptr; instance = instance->i_roomnext) {
        if (instance->i_object != nullptr) instance->i_object->AddInstance(instance);
        instance->RebuildPhysicsBody(room);
        instance->SetID(instance->i_id, true);
        instance->i_flags &= ~INSTANCE_IN_COLLISION_TREE;
    }
    for (CInstance* instance = room->m_Deactive.m_pFirst; instance != nullptr; instance = instance->i_roomnext) {
        instance->RebuildPhysicsBody(room);
        instance->i_flags &= ~INSTANCE_IN_COLLISION_TREE;
    }
}

CRoom* NewRuntimeRoom(int index) {
    auto* room = new CRoom();
    Run_Room_List[static_cast<size_t>(index)] = room;
    Run_Room_Set(room);
    room->Assign(Room_Data(index), false, true);
    return room;
}

void PrependTo(CRoomInstanceList& list, CInstance* instance) {
    instance->i_roomprev = nullptr;
    instance->i_roomnext = list.m_pFirst;
    if (list.m_pFirst != nullptr)
        list.m_pFirst->i_roomprev = instance;
    else
        list.m_pLast = instance;
    list.m_pFirst = instance;
    ++list.m_Count;
}

void RestoreInstance(CInstance* instance, const std::string& layerName) {
    const bool deactivated = (instance->i_flags & INSTANCE_DEACTIVATED) != 0;
    if (instance->i_object == nullptr) instance->SetObjectIndex(instance->i_objindex, false);
    if (instance->i_object != nullptr) {
        instance->i_object->RemoveInstance(instance);
        if (!deactivated) instance->i_object->AddInstance(instance);
    }
    instance->i_flags |= INSTANCE_BBOX_DIRTY;
    instance->RebuildPhysicsBody(Run_Room);
    if (OnUILayer(instance)) {
        PrependTo(deactivated ? Run_Room->m_Deactive : Run_Room->m_Active, instance);
    } else {
        PrependTo(Run_Room->m_Active, instance);
        instance->i_flags &= ~INSTANCE_ON_LAYER;
        Layer_JoinNamed(Run_Room, instance, layerName.empty() ? nullptr : layerName.c_str());
    }
    instance->SetID(instance->i_id, true);
    instance->i_flags = (instance->i_flags | INSTANCE_RESTORED) & ~INSTANCE_IN_COLLISION_TREE;
}

// Releases preserved instances that do not reach the next game; on restart
// the instances on UI layers stay.
void DropPreserved(bool restart) {
    dbg_csol.Output("Doing Persistent Instances\n");
    persinstlayernames.resize(persinst.size());
    size_t kept = 0;
    for (size_t i = 0; i < persinst.size(); ++i) {
        CInstance* instance = persinst[i];
        if (restart && !IsPersistent(instance)) {
            persinst[kept] = instance;
            persinstlayernames[kept++] = std::move(persinstlayernames[i]);
            continue;
        }
        instance->DisconnectFromLists();
        if (g_fGarbageCollection)
            RemoveGlobalObject(instance);
        else
            delete instance;
    }
    persinst.resize(kept);
    persinstlayernames.resize(kept);
    dbg_csol.Output("Done Persistent Instances\n");
}

void EnterFirstRoom() {
    if (New_Room == ROOM_GAME_END || New_Room == ROOM_GAME_ABORT) {
        dbg_csol.Output("Game ended before loading first room\n");
        Run_Running = false;
        return;
    }
    const int first = New_Room == ROOM_NO_CHANGE || New_Room == ROOM_GAME_RESTART ? Room_First() : New_Room;
    dbg_csol.Output("About to startroom\n");
    StartRoom(first, true);
    if (New_Room >= 0) SwitchRoom(New_Room);
}

void RunRoomEnd(bool endingGame) {
    const int pending = New_Room;
    New_Room = ROOM_NO_CHANGE;
    ExecuteEffectEventsForRoom("room_end", Run_Room, false);
    Perform_Event_All(EVENT_OTHER, OTHER_ROOM_END);
    SettleLists();
    if (endingGame) {
        Perform_Event_All(EVENT_OTHER, OTHER_GAME_END);
        Run_Room->CleanPersistent();
        SettleLists();
    }
    New_Room = pending;
}

// A persistent room keeps its instances but takes them out of the type
// lists until it is entered again.
void StoreRoom(CRoom* room) {
    for (CInstance* instance = room->m_Active.m_pFirst; instance != nullptr; instance = instance->i_roomnext) {
        if ((instance->i_flags & (INSTANCE_GONE | INSTANCE_PERSISTENT | INSTANCE_ON_UI_LAYER)) != 0) continue;
        if (instance->i_object != nullptr) instance->i_object->RemoveInstance(instance);
    }
}

void DestroyRoom(CRoom* room) {
    for (CRoom*& slot : Run_Room_List)
        if (slot == room) slot = nullptr;
    delete room;
    Run_Room_Set(nullptr);
}

void FinaliseGame() {
    if (!Extension_Finalize()) return;
    GR_Window_Set_Cursor(0);
    Audio_StopAll();
    GR_Text_ResetToDefault();
    g_States.Reset();
    Run_DestroyCallLaterTimers();
}

// The views' cameras stay with a persistent room; the others' copies go.
void EndRoomCameras(CRoom* room) {
    for (CViewHox* view : room->m_Views)
        if (CCamera* camera = view != nullptr ? g_CM.GetCamera(view->m_cameraId) : nullptr)
            camera->m_keep = room->m_persistent;
    g_CM.EndRoom();
}

}  // namespace

void StartGame(bool restart) {
    dbg_csol.Output("Done g_EffectsManager.Init()\n");
    g_States.RestoreStates(false);
    g_States.SaveStates();
    dbg_csol.Output("Done RenderStateManager\n");
    Create_Object_Lists();
    dbg_csol.Output("Done ObjectLists\n");
    if (!Extension_Initialize()) return;
    dbg_csol.Output("Done Extension_Initialize\n");
    if (restart) g_DoneFirstRoomCreation = false;
    if (Run_Room_List.size() < static_cast<size_t>(std::max(Room_Number(), 0)))
        Run_Room_List.resize(static_cast<size_t>(Room_Number()), nullptr);
    if (!persinst.empty()) DropPreserved(restart);
    if (!g_bWaitForDebuggerConnect) EnterFirstRoom();
}

void StartRoom(int index, bool first) {
    New_Room = ROOM_NO_CHANGE;
    if (first) IO_Clear();
    if (index < 0) return;
    if (static_cast<size_t>(index) >= Run_Room_List.size()) Run_Room_List.resize(static_cast<size_t>(index) + 1, nullptr);
    Current_Room = index;
    CRoom* room = Run_Room_List[static_cast<size_t>(index)];
    Run_Room_Set(room);
    const bool entered = room != nullptr;
    if (entered)
        ReenterRoom(room);
    else
        room = NewRuntimeRoom(index);
    RebuildTree(true);
    g_CM.StartRoom();
    Draw_Room_SetSize();
    CLayerManager::RestoreUILayers(room);
    RestorePersistentInstances();
    CLayerManager::BuildRoomLayerRuntimeData(room);
    SetupRoomEffects(room);
    if (!entered) RunCreationSteps(room);
    SettleLists();
    if (first) {
        Perform_Event_All(EVENT_OTHER, OTHER_GAME_START);
        SettleLists();
    }
    if (!entered) RunRoomCreationCode(room);
    Perform_Event_All(EVENT_OTHER, OTHER_ROOM_START);
    ExecuteEffectEventsForRoom("room_start", room, false);
    SettleLists();
    g_GameStarted = true;
}

void EndRoom(bool endingGame) {
    CRoom* room = Run_Room;
    if (room == nullptr) return;
    EndRoomCameras(room);
    UpdateActiveLists();
    room->RemoveMarked(true);
    RunRoomEnd(endingGame);
    DeleteAllVirtualKeys();
    room->UpdateActive();
    g_InstanceActivateDeactive.clear();
    GeneratePersistentLists(true);
    g_ActiveListDirty = g_DeactiveListDirty = true;
    if (room->m_persistent) {
        StoreRoom(room);
        CLayerManager::TransitionUILayers(room);
        CLayerManager::CleanRoomLayerRuntimeData(room);
        CleanCollisions();
    } else {
        CLayerManager::CleanRoomLayerRuntimeData(room);
        DestroyRoom(room);
    }
    g_InstanceActivateDeactive.clear();
}

void SwitchRoom(int index) {
    EndRoom(false);
    StartRoom(index, false);
}

void Run_EndGame() {
    try {
        EndRoom(true);
        for (CRoom*& room : Run_Room_List) {
            delete room;
            room = nullptr;
        }
        Run_Room_List.clear();
        Run_Room_Set(nullptr);
        g_EffectsManager.FreeTempSurfaces();
        FinaliseGame();
    } catch (const ZubKezException& e) {
        ZubCatchKezException(e);
    }
}

void GeneratePersistentLists(bool roomEnding) {
    persinst.clear();
    persinstlayernames.clear();
    CRoom* room = Run_Room;
    for (CInstance* instance = room->m_Active.m_pFirst; instance != nullptr; instance = instance->i_roomnext)
        if (OnUILayer(instance) || (roomEnding && IsPersistent(instance) && (instance->i_flags & INSTANCE_GONE) == 0))
            AddInstanceToPreserveList(instance);
    for (CInstance* instance = room->m_Deactive.m_pFirst; instance != nullptr; instance = instance->i_roomnext)
        if (OnUILayer(instance)) AddInstanceToPreserveList(instance);
    if (room->m_persistent)
        for (CInstance* instance : persinst) room->RemovePersistentInstance(instance, !OnUILayer(instance));
    UpdateActiveLists();
    room->RemoveMarked(true);
}

void AddInstanceToPreserveList(CInstance* instance) {
    persinst.push_back(instance);
    const char* name = Layer_InstanceLayerName(instance);
    persinstlayernames.emplace_back(name != nullptr ? name : "");
}

void RestorePersistentInstances() {
    persinstlayernames.resize(persinst.size());
    for (size_t i = 0; i < persinst.size(); ++i) RestoreInstance(persinst[i], persinstlayernames[i]);
    persinst.clear();
    persinstlayernames.clear();
}
