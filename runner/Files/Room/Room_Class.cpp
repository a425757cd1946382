#include "Files/Room/Room_Class.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Variable_Access.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_LayersBuild.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Main.h"
#include "Files/Room/Wad.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Sequence/Sequence_Manager.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

// ZubRoom field offsets.
constexpr uint32_t ROOM_NAME = 0;
constexpr uint32_t ROOM_CAPTION = 4;
constexpr uint32_t ROOM_WIDTH = 8;
constexpr uint32_t ROOM_HEIGHT = 12;
constexpr uint32_t ROOM_SPEED = 16;
constexpr uint32_t ROOM_PERSISTENT = 20;
constexpr uint32_t ROOM_CODE = 32;
constexpr uint32_t ROOM_FLAGS = 36;
constexpr uint32_t ROOM_BACKGROUNDS = 40;
constexpr uint32_t ROOM_VIEWS = 44;
constexpr uint32_t ROOM_INSTANCES = 48;
constexpr uint32_t ROOM_TILES = 52;
constexpr uint32_t ROOM_CREATION_ORDER = 56;
constexpr uint32_t ROOM_PHYSICS = 60;
constexpr uint32_t ROOM_GRAVITY_X = 80;
constexpr uint32_t ROOM_GRAVITY_Y = 84;
constexpr uint32_t ROOM_PIX_TO_METERS = 88;
constexpr uint32_t ROOM_LAYERS = 92;
constexpr uint32_t ROOM_SEQUENCES = 96;
constexpr uint32_t ROOM_RECORD_SIZE = 100;
constexpr uint32_t VIEW_RECORD_SIZE = 56;
constexpr uint32_t RUNTIME_RECORD_SIZE = 108;

constexpr uint32_t FLAG_VIEWS_ENABLED = 0x1;
constexpr uint32_t FLAG_CLEAR_DISPLAY = 0x2;
constexpr uint32_t FLAG_KEEP_VIEWS = 0x4;
constexpr int LEVEL_CREATION_ORDER = 4;
constexpr int LEVEL_SEQUENCES = 3;
constexpr int LEVEL_LAYERS = 2;
constexpr int PHYSICS_WAD_VERSION = 6;

constexpr int CREATION_ORDER_BLOCK = 256;
constexpr size_t STORED_SLOT = sizeof(ZubRoomInstance5*) + sizeof(ZubRoomInstance5);
constexpr int MAX_DEBUG_LINES = 1000;
constexpr uint32_t DESTROY_CLEANUP_MASK = 0x2000043;
constexpr uint32_t DEACTIVE_CLEANUP_MASK = 0x2000041;
constexpr uint32_t INSTANCE_CLEANUP_RUN = 0x80;

const char* const ROOM_ALLOC_FILE = "Files/Room/Room_Class";

// Every room alive, so that a destroyed instance never stays linked.
std::vector<CRoom*> g_LiveRooms;

// ---- save-state values ----

void WriteNumber(IBuffer* buffer, eBuffer_Type type, double value) {
    RValue field{};
    field.val = value;
    field.kind = VALUE_REAL;
    buffer->Write(type, &field);
}

void WriteS32(IBuffer* buffer, int32_t value) { WriteNumber(buffer, buffer_s32, value); }

double ReadNumber(IBuffer* buffer, eBuffer_Type type) {
    RValue field{};
    buffer->Read(type, &field);
    return REAL_RValue_Ex(&field);
}

int32_t ReadS32(IBuffer* buffer) { return static_cast<int32_t>(ReadNumber(buffer, buffer_s32)); }

void ReplaceText(char*& slot, char* text) {
    MemoryManager::Free(slot, false);
    slot = text;
}

// Whole number cut towards zero; 0 for values no int holds.
int CutToInt(float value) {
    if (!std::isfinite(value) || std::fabs(value) >= 2147483520.0f) return 0;
    return static_cast<int>(value);
}

// A loaded code field: entry number + 1, 0 for none.
int32_t CodeEntryRef(int32_t codeIndex) { return codeIndex == -1 ? 0 : Code_CreateEntry(codeIndex, false) + 1; }

bool OnUILayer(const CInstance* instance) { return (instance->i_flags & INSTANCE_FLAG_ON_UI_LAYER) != 0; }

void RegisterRoot(CInstance* instance) {
    if (g_fGarbageCollection) AddGlobalObject(instance);
}

void ReleaseRoot(CInstance* instance) {
    if (g_fGarbageCollection) RemoveGlobalObject(instance);
}

// Gives the object type the collision mark when an ancestor carries one.
void InheritCollisionMark(CObjectHox* type) {
    if (type == nullptr || (type->m_flags & (OBJECT_FLAG_COLLISION_EVENTS | OBJECT_FLAG_IN_COLLISION)) != 0) return;
    for (const CObjectHox* ancestor = type->m_pParent; ancestor != nullptr; ancestor = ancestor->m_pParent) {
        if ((ancestor->m_flags & (OBJECT_FLAG_COLLISION_EVENTS | OBJECT_FLAG_IN_COLLISION)) != 0) {
            type->m_flags |= OBJECT_FLAG_IN_COLLISION;
            return;
        }
    }
}

// The stand-in instance form of the save state: id, object, position.
void SerialiseInstance(IBuffer* buffer, const CInstance* instance) {
    WriteS32(buffer, instance->i_id);
    WriteS32(buffer, instance->i_objindex);
    WriteNumber(buffer, buffer_f32, instance->i_x);
    WriteNumber(buffer, buffer_f32, instance->i_y);
}

CInstance* DeSerialiseInstance(IBuffer* buffer, bool registerInstance) {
    const int32_t id = ReadS32(buffer);
    const int32_t object = ReadS32(buffer);
    const auto x = static_cast<float>(ReadNumber(buffer, buffer_f32));
    const auto y = static_cast<float>(ReadNumber(buffer, buffer_f32));
    CInstance* instance = CInstance::Alloc(x, y, id, object, registerInstance);
    if (registerInstance) instance->SetID(id, true);
    return instance;
}

CRoomStorage* AllocStorage(int64_t count, size_t extra) {
    const size_t bytes = sizeof(int64_t) + sizeof(ZubRoomInstance5*) * static_cast<size_t>(count) + extra;
    auto* storage = static_cast<CRoomStorage*>(MemoryManager::Alloc(bytes, ROOM_ALLOC_FILE, __LINE__, true));
    storage->m_count = count;
    return storage;
}

// The instance-list block of a run-time room: pointers, then the records.
CRoomStorage* CopyStoredRecords(const CRoomStorage* source, int64_t extra) {
    const int64_t count = (source != nullptr ? source->m_count : 0) + extra;
    CRoomStorage* storage = AllocStorage(count, sizeof(ZubRoomInstance5) * static_cast<size_t>(count));
    auto* records = reinterpret_cast<ZubRoomInstance5*>(&storage->m_records[count]);
    for (int64_t i = 0; source != nullptr && i < source->m_count; ++i) {
        if (source->m_records[i] == nullptr) continue;
        records[i] = *source->m_records[i];
        storage->m_records[i] = &records[i];
    }
    for (int64_t i = count - extra; i < count; ++i) storage->m_records[i] = &records[i];
    return storage;
}

bool IsCarriedPersistent(int id) {
    for (const CInstance* instance : persinst)
        if (instance->i_id == id) return true;
    return false;
}

void Grow(CRoomIntArray& array, int initialCapacity, int step) {
    const int capacity = array.m_pData == nullptr ? initialCapacity : array.m_capacity + step;
    const size_t bytes = sizeof(int32_t) * static_cast<size_t>(capacity);
    array.m_pData = static_cast<int32_t*>(MemoryManager::ReAlloc(array.m_pData, bytes, ROOM_ALLOC_FILE, __LINE__, false));
    array.m_capacity = capacity;
}

void AppendDoubling(CRoomIntArray& array, int id) {
    if (array.m_count == array.m_capacity) Grow(array, 1, array.m_capacity);
    array.m_pData[array.m_count++] = id;
}

// Replaces the id by the last one; order is not kept.
void RemoveSwapLast(CRoomIntArray& array, int id) {
    for (int i = 0; i < array.m_count; ++i) {
        if (array.m_pData[i] != id) continue;
        array.m_pData[i] = array.m_pData[--array.m_count];
        return;
    }
}

bool Contains(const CRoomIntArray& array, int id) {
    for (int i = 0; i < array.m_count; ++i)
        if (array.m_pData[i] == id) return true;
    return false;
}

bool LoadFailed(const char* what, uint32_t offset) {
    dbg_csol.Output("ROOM: %s at %u lies outside the file or is malformed\n", what, offset);
    return false;
}

// A list offset that must name a u32 count inside the file.
bool ListAt(const WadView& file, uint32_t offset, uint32_t& count) {
    if (offset == 0 || !file.Holds(offset, 4)) return false;
    count = file.U32(offset);
    return file.Holds(uint64_t{offset} + 4, 4 * uint64_t{count});
}

}  // namespace

// ---------------------------------------------------------------- lists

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

bool CRoomInstanceList::Contains(const CInstance* instance) const {
    for (const CInstance* entry = m_pFirst; entry != nullptr; entry = entry->i_roomnext)
        if (entry == instance) return true;
    return false;
}

void CRoomIntArray::Free() {
    MemoryManager::Free(m_pData, false);
    m_pData = nullptr;
    m_count = 0;
    m_capacity = 0;
}

// ---------------------------------------------------------------- views

void CViewHox::Clear() {
    *this = CViewHox{false, 0, 0, 640, 480, 0, 0, 640, 480, 0, 32, 32, -1, -1, -1, 0, -1};
}

void CViewHox::Serialise(IBuffer* buffer) const {
    WriteS32(buffer, m_visible ? 1 : 0);
    for (float value : {m_viewX, m_viewY, m_viewW, m_viewH}) WriteS32(buffer, CutToInt(value));
    for (int32_t value : {m_portX, m_portY, m_portW, m_portH}) WriteS32(buffer, value);
    WriteNumber(buffer, buffer_f32, m_angle);
    for (int32_t value : {m_borderH, m_borderV, m_speedH, m_speedV, m_objectIndex, m_spare, m_cameraId})
        WriteS32(buffer, value);
}

void CViewHox::DeSerialise(IBuffer* buffer) {
    m_visible = ReadS32(buffer) != 0;
    for (float* value : {&m_viewX, &m_viewY, &m_viewW, &m_viewH}) *value = static_cast<float>(ReadS32(buffer));
    for (int32_t* value : {&m_portX, &m_portY, &m_portW, &m_portH}) *value = ReadS32(buffer);
    m_angle = static_cast<float>(ReadNumber(buffer, buffer_f32));
    for (int32_t* value : {&m_borderH, &m_borderV, &m_speedH, &m_speedV, &m_objectIndex, &m_spare, &m_cameraId})
        *value = ReadS32(buffer);
}

// ---------------------------------------------------------------- life

CRoom::CRoom() {
    g_LiveRooms.push_back(this);
    for (CViewHox*& view : m_Views) view = new CViewHox();
    Clear();
}

CRoom::~CRoom() {
    CRoom* previous = Run_Room;
    Run_Room = this;
    for (CRoomInstanceList* list : {&m_Active, &m_Deactive}) {
        const uint32_t mask = list == &m_Active ? DESTROY_CLEANUP_MASK : DEACTIVE_CLEANUP_MASK;
        for (CInstance* instance = list->m_pFirst; instance != nullptr; instance = instance->i_roomnext) {
            if ((instance->i_flags & mask) != 0) continue;
            instance->i_flags |= INSTANCE_CLEANUP_RUN;
            Perform_Event(instance, instance, EVENT_CLEANUP, 0);
        }
    }
    for (CInstance* instance : persinst) RemovePersistentInstance(instance, !OnUILayer(instance));
    ReplaceText(m_pCaption, nullptr);
    ReplaceText(m_pCreationCodeName, nullptr);
    Clear();
    for (CViewHox*& view : m_Views) delete view;
    if (m_ownsPhysicsWorld) delete m_pPhysicsWorld;
    m_pPhysicsWorld = nullptr;
    ReplaceText(m_pName, nullptr);
    m_seqInstances.Free();
    m_effectLayerIds.Free();
    Run_Room = previous == this ? nullptr : previous;
    std::erase(g_LiveRooms, this);
}

void CRoom::UnlinkFromAnyRoom(CInstance* instance) {
    const bool headOfSome = std::any_of(g_LiveRooms.begin(), g_LiveRooms.end(), [instance](const CRoom* room) {
        return room->m_Active.m_pFirst == instance || room->m_Deactive.m_pFirst == instance;
    });
    if (!headOfSome && instance->i_roomprev == nullptr && instance->i_roomnext == nullptr) return;
    for (CRoom* room : g_LiveRooms) {
        for (CRoomInstanceList* list : {&room->m_Active, &room->m_Deactive}) {
            if (!list->Contains(instance)) continue;
            list->Remove(instance);
            return;
        }
    }
}

void CRoom::Clear() {
    CLayerManager::CleanRoomLayers(this);
    ForgetRecord();
    ClearStorageInstances();
    ReplaceText(m_pCaption, nullptr);
    m_speed = 30;
    m_width = 640;
    m_height = 480;
    m_persistent = m_enableViews = m_clearDisplayBuffer = m_clearViews = false;
    ReplaceText(m_pCreationCodeName, nullptr);
    m_physicsWorld = false;
    for (CViewHox* view : m_Views) view->Clear();
    ClearInstances(false);
    ClearDeactiveInstances(false);
    m_creationOrder.Free();
    m_seqInstances.m_count = 0;
    RebuildTree(true);
    g_fast_collision_add_all_objects = false;
}

// ---------------------------------------------------------------- instances

CInstance* CRoom::Enter(CInstance* instance) {
    if (instance->i_object != nullptr && instance->i_object->m_physicsObject) instance->CreatePhysicsBody(this);
    RegisterRoot(instance);
    m_Active.Append(instance);
    instance->SetID(instance->i_id, true);
    InheritCollisionMark(instance->i_object);
    CollisionMarkDirty(instance);
    CLayerManager::AddInstance(this, instance);
    return instance;
}

CInstance* CRoom::AddInstance(float x, float y, int objectIndex) {
    return Enter(CInstance::Alloc(x, y, ++room_maxid, objectIndex, true));
}

CInstance* CRoom::AddInstance(float x, float y, int objectIndex, int depth) {
    const CObjectHox* type = Object_Data(objectIndex);
    if (type != nullptr && (type->m_flags & OBJECT_FLAG_MANAGED) != 0 && g_nManagedObjectGuard != 0) {
        ZubError("Unable to create managed object during draw or destroy event and before the rollback start event. %s",
                 g_managedObjectGuardError);
        return nullptr;
    }
    CInstance* instance = CInstance::Alloc(x, y, ++room_maxid, objectIndex, true);
    instance->i_depth = static_cast<float>(depth);
    return Enter(instance);
}

CInstance* CRoom::AddInstance(float x, float y, CLayer* layer, int objectIndex) {
    CInstance* instance = CInstance::Alloc(x, y, ++room_maxid, objectIndex, true);
    instance->i_layer = layer->m_id;
    return Enter(instance);
}

void CRoom::AddInstance(CInstance* instance) { Enter(instance); }

int CRoom::AddInstanceToStorage(float x, float y, int objectIndex) {
    CRoomStorage* storage = CopyStoredRecords(m_pStorage, 1);
    if (m_ownsStorage) MemoryManager::Free(m_pStorage, false);
    m_pStorage = storage;
    m_ownsStorage = true;
    const int id = ++room_maxid;
    *storage->m_records[storage->m_count - 1] =
        ZubRoomInstance5{x, y, objectIndex, id, 0, 1.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFFFFu, 0.0f, 0};
    if (!g_DoneFirstRoomCreation && isFirstRoom(this)) AddToCreationOrderList(id, CREATION_ORDER_BLOCK);
    return id;
}

void CRoom::ClearStorageInstances() {
    if (m_ownsStorage && !MemoryInWad(m_pStorage)) MemoryManager::Free(m_pStorage, false);
    m_pStorage = nullptr;
    m_ownsStorage = false;
}

void CRoom::ForgetRecord() {
    if (m_ownsRecord) MemoryManager::Free(m_pRoomRecord, false);
    m_pRoomRecord = nullptr;
    m_pFileBase = nullptr;
    m_ownsRecord = false;
}

void CRoom::CreateWADStorage() {
    ForgetRecord();
    auto* record = static_cast<uint8_t*>(MemoryManager::Alloc(RUNTIME_RECORD_SIZE, ROOM_ALLOC_FILE, __LINE__, true));
    const uint32_t speed = 30;
    std::memcpy(record + ROOM_SPEED, &speed, sizeof speed);
    m_pRoomRecord = record;
    m_pFileBase = record;
    m_ownsRecord = true;
    ClearStorageInstances();
    m_pStorage = AllocStorage(0, 0);
    m_ownsStorage = true;
}

void CRoom::AddToCreationOrderList(int id, int initialCapacity) {
    if (m_creationOrder.m_count == m_creationOrder.m_capacity)
        Grow(m_creationOrder, initialCapacity > 0 ? initialCapacity : CREATION_ORDER_BLOCK, CREATION_ORDER_BLOCK);
    m_creationOrder.m_pData[m_creationOrder.m_count++] = id;
}

bool CRoom::DeleteInstance(CInstance* instance, bool releaseRoot, bool leaveLayer, bool checkMembership) {
    if (leaveLayer) CLayerManager::RemoveInstance(this, instance);
    CRoomInstanceList& list = (instance->i_flags & INSTANCE_IN_DEACTIVATED_LIST) != 0 ? m_Deactive : m_Active;
    const bool member = !checkMembership || list.Contains(instance);
    if (member) list.Remove(instance);
    if (!g_fGarbageCollection) {
        delete instance;
        return member;
    }
    instance->DisconnectFromLists();
    if (releaseRoot) ReleaseRoot(instance);
    return member;
}

void CRoom::RemoveMarked(bool) {
    const bool rebuild = g_InstanceMarkedCount > 250;
    if (rebuild) DeleteCollisionTrees();
    for (CRoomInstanceList* list : {&m_Active, &m_Deactive}) {
        for (CInstance* instance = list->m_pFirst; instance != nullptr;) {
            CInstance* next = instance->i_roomnext;
            if ((instance->i_flags & INSTANCE_MARKED) != 0) {
                DeleteInstance(instance, true, true, false);
                --g_InstanceMarkedCount;
            }
            instance = next;
        }
    }
    g_InstanceMarkedCount = 0;
    if (rebuild) RebuildTree(true);
}

void CRoom::RemovePersistentInstance(CInstance* instance, bool leaveLayer) {
    CRoomInstanceList& list = (instance->i_flags & INSTANCE_IN_DEACTIVATED_LIST) != 0 ? m_Deactive : m_Active;
    if (leaveLayer) CLayerManager::RemoveInstance(this, instance);
    if (list.Contains(instance)) list.Remove(instance);
}

void CRoom::CleanPersistent() {
    for (CInstance* instance = m_Active.m_pFirst; instance != nullptr; instance = instance->i_roomnext)
        if ((instance->i_flags & INSTANCE_PERSISTENT) != 0) Perform_Event(instance, instance, EVENT_CLEANUP, 0);
}

void CRoom::RemoveDeadInstance(CInstance* instance) {
    for (CRoomInstanceList* list : {&m_Active, &m_Deactive}) {
        if (!list->Contains(instance)) continue;
        list->Remove(instance);
        return;
    }
}

void CRoom::ClearList(CRoomInstanceList& list, bool keepUI, bool active) {
    for (CInstance* instance = list.m_pFirst; instance != nullptr;) {
        CInstance* next = instance->i_roomnext;
        if (!(keepUI && OnUILayer(instance))) {
            list.Remove(instance);
            if (active) RemoveFromActiveLists(instance);
            CLayerManager::RemoveInstance(this, instance);
            ReleaseRoot(instance);
            delete instance;
        }
        instance = next;
    }
}

void CRoom::ClearInstances(bool keepUI) { ClearList(m_Active, keepUI, true); }

void CRoom::ClearDeactiveInstances(bool keepUI) { ClearList(m_Deactive, keepUI, false); }

void CRoom::ClearManagedInstances() {
    for (CInstance* instance = m_Active.m_pFirst; instance != nullptr;) {
        CInstance* next = instance->i_roomnext;
        if ((instance->i_flags & INSTANCE_MANAGED) != 0) {
            instance->i_flags &= ~INSTANCE_PERSISTENT;
            m_Active.Remove(instance);
            CLayerManager::RemoveInstance(this, instance);
            ReleaseRoot(instance);
            delete instance;
        }
        instance = next;
    }
}

namespace {

void EnterDeactivated(CRoom& room, CInstance* instance) {
    room.m_Active.Remove(instance);
    room.m_Deactive.Append(instance);
    instance->i_flags |= INSTANCE_IN_DEACTIVATED_LIST;
    if (instance->i_object != nullptr) instance->i_object->RemoveInstance(instance);
    CLayerManager::UpdateInstanceActivation(&room, instance);
}

void LeaveDeactivated(CRoom& room, CInstance* instance) {
    room.m_Deactive.Remove(instance);
    room.m_Active.Append(instance);
    instance->i_flags &= ~INSTANCE_IN_DEACTIVATED_LIST;
    if (instance->i_object != nullptr) instance->i_object->AddInstance(instance);
    CLayerManager::UpdateInstanceActivation(&room, instance);
}

}  // namespace

void CRoom::UpdateActive() {
    for (CInstance* instance = m_Deactive.m_pFirst; instance != nullptr;) {
        CInstance* next = instance->i_roomnext;
        if ((instance->i_flags & INSTANCE_DEACTIVATED) == 0) LeaveDeactivated(*this, instance);
        instance = next;
    }
    for (CInstance* instance = m_Active.m_pFirst; instance != nullptr;) {
        CInstance* next = instance->i_roomnext;
        if ((instance->i_flags & INSTANCE_DEACTIVATED) != 0) EnterDeactivated(*this, instance);
        instance = next;
    }
}

// ---------------------------------------------------------------- id arrays

void CRoom::AddSeqInstance(int id) { AppendDoubling(m_seqInstances, id); }

void CRoom::RemoveSeqInstance(int id) { RemoveSwapLast(m_seqInstances, id); }

void CRoom::AddEffectLayerID(int id) {
    if (!::Contains(m_effectLayerIds, id)) AppendDoubling(m_effectLayerIds, id);
}

void CRoom::RemoveEffectLayerID(int id) { RemoveSwapLast(m_effectLayerIds, id); }

void CRoom::ClearEffectLayerIDs() { m_effectLayerIds.m_count = 0; }

// ---------------------------------------------------------------- copies

void CRoom::CopyStorage(const CRoom& source) {
    if (m_isDuplicate) {
        const int64_t count = source.m_pStorage != nullptr ? source.m_pStorage->m_count : 0;
        CreateWADStorage();
        std::memcpy(m_pRoomRecord + ROOM_SPEED, &source.m_speed, sizeof source.m_speed);
        MemoryManager::Free(m_pStorage, false);
        m_pStorage = count > 0 ? CopyStoredRecords(source.m_pStorage, 0) : AllocStorage(0, 0);
        return;
    }
    ForgetRecord();
    ClearStorageInstances();
    m_pRoomRecord = source.m_pRoomRecord;
    m_pFileBase = source.m_pFileBase;
    m_pStorage = source.m_pStorage;
    m_ownsStorage = false;
}

void CRoom::CreateStoredInstances() {
    const bool firstSetUp = !g_DoneFirstRoomCreation && isFirstRoom(this);
    for (int64_t i = 0; m_pStorage != nullptr && i < m_pStorage->m_count; ++i) {
        const ZubRoomInstance5* record = m_pStorage->m_records[i];
        if (record == nullptr || record->objectIndex < 0 || IsCarriedPersistent(record->id)) continue;
        CInstance* instance = CInstance::Alloc(record->x, record->y, record->id, record->objectIndex, true);
        instance->SetImageScaleX(record->scaleX);
        instance->SetImageScaleY(record->scaleY);
        instance->i_imagespeed = record->imageSpeed;
        instance->SetImageIndexExt(record->imageIndex);
        instance->i_imageblend = record->colour & 0xFFFFFF;
        instance->i_imagealpha = static_cast<float>(record->colour >> 24) / 255.0f;
        instance->SetImageAngle(record->angle);
        Enter(instance);
        if (!firstSetUp) AddToCreationOrderList(record->id, CREATION_ORDER_BLOCK);
    }
}

void CRoom::Assign(CRoom* source, bool clearFirst, bool createInstances) {
    if (clearFirst) Clear();
    if (source == nullptr) return;
    ReplaceText(m_pCaption, ZubStrDup(source->m_pCaption));
    m_speed = source->m_speed;
    m_width = source->m_width;
    m_height = source->m_height;
    m_persistent = source->m_persistent;
    ReplaceText(m_pCreationCodeName, ZubStrDup(source->m_pCreationCodeName));
    m_pCode = source->m_pCode;
    m_physicsWorld = source->m_physicsWorld;
    m_physicsGravityX = source->m_physicsGravityX;
    m_physicsGravityY = source->m_physicsGravityY;
    m_physicsPixToMeters = source->m_physicsPixToMeters;
    m_enableViews = source->m_enableViews;
    m_clearDisplayBuffer = source->m_clearDisplayBuffer;
    m_clearViews = source->m_clearViews;
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i) *m_Views[i] = *source->m_Views[i];
    if (source->m_pPhysicsWorld != nullptr && m_pPhysicsWorld == nullptr) {
        m_pPhysicsWorld = new CPhysicsWorld(*source->m_pPhysicsWorld);
        m_ownsPhysicsWorld = true;
    }
    CopyStorage(*source);
    CLayerManager::DuplicateRoomLayers(this, source);
    if (!g_DoneFirstRoomCreation && isFirstRoom(source))
        for (int i = 0; i < source->m_creationOrder.m_count; ++i)
            AddToCreationOrderList(source->m_creationOrder.m_pData[i], source->m_creationOrder.m_count);
    if (createInstances) CreateStoredInstances();
    if (isFirstRoom(source)) g_DoneFirstRoomCreation = true;
}

void CRoom::Debug() {
    dbg_csol.Output("Dump active list\n");
    int lines = 0;
    for (CInstance* instance = m_Active.m_pFirst; instance != nullptr && lines < MAX_DEBUG_LINES;
         instance = instance->i_roomnext, ++lines)
        dbg_csol.Output("0x%p\t%f\t%s\n", static_cast<void*>(instance), static_cast<double>(instance->i_depth),
                        Object_Name(instance->i_objindex));
}

// ---------------------------------------------------------------- loading

bool CRoom::LoadViews(const WadView& file, uint32_t listOffset) {
    uint32_t count = 0;
    if (!ListAt(file, listOffset, count) || count > ROOM_VIEW_COUNT) return LoadFailed("views list", listOffset);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = file.U32(listOffset + 4 + 4 * i);
        if (at == 0 || !file.Holds(at, VIEW_RECORD_SIZE)) return LoadFailed("view", at);
        CViewHox& view = *m_Views[i];
        auto field = [&](uint32_t index) { return file.I32(uint64_t{at} + 4 * index); };
        view.m_visible = field(0) != 0;
        view.m_viewX = static_cast<float>(field(1));
        view.m_viewY = static_cast<float>(field(2));
        view.m_viewW = static_cast<float>(field(3));
        view.m_viewH = static_cast<float>(field(4));
        view.m_portX = field(5);
        view.m_portY = field(6);
        view.m_portW = field(7);
        view.m_portH = field(8);
        view.m_angle = 0.0f;
        view.m_borderH = field(9);
        view.m_borderV = field(10);
        view.m_speedH = field(11);
        view.m_speedV = field(12);
        view.m_objectIndex = field(13);
    }
    return true;
}

bool CRoom::LoadInstances(const WadView& file, uint32_t recordOffset, std::unordered_set<uint32_t>& claimed) {
    const uint32_t listOffset = file.U32(recordOffset + ROOM_INSTANCES);
    uint32_t count = 0;
    if (!ListAt(file, listOffset, count)) return LoadFailed("instances list", listOffset);
    auto* base = const_cast<uint8_t*>(file.base);
    if (count == 0) {
        std::memset(base + recordOffset + ROOM_INSTANCES, 0, 4);
        return true;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = file.U32(uint64_t{listOffset} + 4 + 4 * uint64_t{i});
        if (at == 0) continue;
        if (at % 4 != 0 || !file.Holds(at, sizeof(ZubRoomInstance5))) return LoadFailed("instance record", at);
        if (!claimed.insert(at).second) {
            dbg_csol.Output("ROOM: instance record at %u is used twice\n", at);
            return false;
        }
    }
    m_pStorage = AllocStorage(count, 0);
    m_ownsStorage = true;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = file.U32(uint64_t{listOffset} + 4 + 4 * uint64_t{i});
        if (at == 0) continue;
        auto* record = reinterpret_cast<ZubRoomInstance5*>(base + at);
        record->creationCode = CodeEntryRef(record->creationCode);
        record->preCreateCode = CodeEntryRef(record->preCreateCode);
        m_pStorage->m_records[i] = record;
    }
    return true;
}

bool CRoom::LoadCreationOrder(const WadView& file, uint32_t listOffset) {
    if (listOffset == 0) return true;
    uint32_t count = 0;
    if (!ListAt(file, listOffset, count)) return LoadFailed("creation order", listOffset);
    for (uint32_t i = 0; i < count; ++i)
        AddToCreationOrderList(file.I32(uint64_t{listOffset} + 4 + 4 * uint64_t{i}), static_cast<int>(count));
    return true;
}

void CRoom::LoadPhysics(const WadView& file, uint32_t offset) {
    m_physicsWorld = file.U32(offset + ROOM_PHYSICS) != 0;
    m_physicsGravityX = CutToInt(file.F32(offset + ROOM_GRAVITY_X));
    m_physicsGravityY = CutToInt(file.F32(offset + ROOM_GRAVITY_Y));
    m_physicsPixToMeters = file.F32(offset + ROOM_PIX_TO_METERS);
    if (!m_physicsWorld || m_pPhysicsWorld != nullptr) return;
    m_pPhysicsWorld = new CPhysicsWorld();
    m_ownsPhysicsWorld = true;
    m_pPhysicsWorld->m_pixelToMetreScale = m_physicsPixToMeters;
}

bool CRoom::LoadFromChunk(const WadView& file, uint32_t offset, std::unordered_set<uint32_t>& claimed) {
    if (offset % 4 != 0 || !file.Holds(offset, ROOM_RECORD_SIZE)) return LoadFailed("room record", offset);
    const uint32_t nameAt = file.U32(offset + ROOM_NAME);
    const uint32_t captionAt = file.U32(offset + ROOM_CAPTION);
    const char* name = nameAt != 0 ? file.Text(nameAt) : "";
    const char* caption = captionAt != 0 ? file.Text(captionAt) : "";
    if (name == nullptr || caption == nullptr) return LoadFailed("room name or caption", offset);
    uint32_t count = 0;
    for (uint32_t list : {ROOM_BACKGROUNDS, ROOM_TILES})
        if (!ListAt(file, file.U32(offset + list), count)) return LoadFailed("backgrounds or tiles list", offset);

    Clear();
    m_pRoomRecord = const_cast<uint8_t*>(file.base) + offset;
    m_pFileBase = file.base;
    ReplaceText(m_pName, ZubStrDup(name));
    ReplaceText(m_pCaption, ZubStrDup(caption));
    m_width = file.I32(offset + ROOM_WIDTH);
    m_height = file.I32(offset + ROOM_HEIGHT);
    m_speed = file.I32(offset + ROOM_SPEED);
    m_persistent = file.U32(offset + ROOM_PERSISTENT) != 0;
    if (g_fCompiledToVM || g_fZubC) {
        ReplaceText(m_pCreationCodeName, ZubStrDup(""));
        const int32_t code = file.I32(offset + ROOM_CODE);
        m_pCode = code != -1 ? Code_GetEntry(Code_CreateEntry(code, false)) : nullptr;
    }
    const uint32_t flags = file.U32(offset + ROOM_FLAGS);
    const int level = static_cast<int>(flags >> 16);
    m_enableViews = (flags & FLAG_VIEWS_ENABLED) != 0;
    m_clearDisplayBuffer = (flags & FLAG_CLEAR_DISPLAY) != 0;
    m_clearViews = (flags & FLAG_KEEP_VIEWS) == 0;
    m_physicsWorld = false;
    if (g_wadVersion >= PHYSICS_WAD_VERSION) LoadPhysics(file, offset);

    if (file.U32(file.U32(offset + ROOM_BACKGROUNDS)) != 0) {
        ZubError("Background found");
        return false;
    }
    if (!LoadViews(file, file.U32(offset + ROOM_VIEWS)) || !LoadInstances(file, offset, claimed)) return false;
    if (file.U32(file.U32(offset + ROOM_TILES)) != 0) {
        ZubError("Room tiles found\n");
        return false;
    }
    if (level >= LEVEL_CREATION_ORDER && !LoadCreationOrder(file, file.U32(offset + ROOM_CREATION_ORDER))) return false;
    if (level >= LEVEL_LAYERS) BuildRoomLayersFromFile(this, file, file.U32(offset + ROOM_LAYERS));
    if (level >= LEVEL_SEQUENCES) CSequenceManager::BuildRoomSequences(this, file.U32(offset + ROOM_SEQUENCES));
    return true;
}

// ---------------------------------------------------------------- save state

void CRoom::Serialise(IBuffer* buffer) {
    if (m_pPhysicsWorld != nullptr) {
        ZubError("ERROR: game_save unavailable for rooms using physics");
        return;
    }
    buffer->Write(m_pCaption != nullptr ? m_pCaption : "");
    WriteS32(buffer, m_width);
    WriteS32(buffer, m_height);
    WriteS32(buffer, m_speed);
    WriteS32(buffer, m_persistent ? 1 : 0);
    buffer->Write(m_pCreationCodeName != nullptr ? m_pCreationCodeName : "");
    WriteS32(buffer, m_enableViews ? 1 : 0);
    for (const CViewHox* view : m_Views) view->Serialise(buffer);
    WriteS32(buffer, CLayerManager::GetLayerCount(this));
    for (const CRoomInstanceList* list : {&m_Active, &m_Deactive}) {
        WriteS32(buffer, list->m_Count);
        for (const CInstance* instance = list->m_pFirst; instance != nullptr; instance = instance->i_roomnext)
            SerialiseInstance(buffer, instance);
    }
}

void CRoom::DeSerialise(IBuffer* buffer, bool registerInstances) {
    ReplaceText(m_pCaption, buffer->ReadString());
    m_width = ReadS32(buffer);
    m_height = ReadS32(buffer);
    m_speed = ReadS32(buffer);
    m_persistent = ReadS32(buffer) != 0;
    ReplaceText(m_pCreationCodeName, buffer->ReadString());
    m_enableViews = ReadS32(buffer) != 0;
    for (CViewHox* view : m_Views) view->DeSerialise(buffer);
    ReadS32(buffer);
    for (CRoomInstanceList* list : {&m_Active, &m_Deactive}) {
        const int32_t count = ReadS32(buffer);
        for (int32_t i = 0; i < count; ++i) {
            CInstance* instance = DeSerialiseInstance(buffer, registerInstances);
            if (list == &m_Deactive) instance->i_flags |= INSTANCE_DEACTIVATED | INSTANCE_IN_DEACTIVATED_LIST;
            RegisterRoot(instance);
            list->Append(instance);
        }
    }
}
