// A room: size, speed, views, physics settings, its instance lists, stored
// instance records and creation order.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "Files/Base/CHashMap.h"
#include "Files/Room/Room_Layers.h"

struct CInstance;
struct CCode;
struct CPhysicsWorld;
class IBuffer;
struct WadView;

constexpr int ROOM_VIEW_COUNT = 8;

// One view of a room.
struct CViewHox {
    bool m_visible;
    float m_viewX, m_viewY, m_viewW, m_viewH;
    int32_t m_portX, m_portY, m_portW, m_portH;
    float m_angle;
    int32_t m_borderH, m_borderV;
    int32_t m_speedH, m_speedV;
    int32_t m_objectIndex;
    int32_t m_spare;
    int32_t m_cameraId;

    void Clear();
    void Serialise(IBuffer* buffer) const;
    void DeSerialise(IBuffer* buffer);
};

// A room's instances, linked through i_roomnext and i_roomprev.
struct CRoomInstanceList {
    CInstance* m_pFirst = nullptr;
    CInstance* m_pLast = nullptr;
    int m_Count = 0;

    void Append(CInstance* instance);
    // The instance must be in this list.
    void Remove(CInstance* instance);
    // Searches the list.
    bool Contains(const CInstance* instance) const;
};

// Growable int array.
struct CRoomIntArray {
    int32_t* m_pData = nullptr;
    int m_count = 0;
    int m_capacity = 0;

    void Free();
};

// Stored instance record: the room's instances before they are created.
// Code fields hold a code entry number + 1 once loaded, 0 for none.
struct ZubRoomInstance5 {
    float x;
    float y;
    int32_t objectIndex;
    int32_t id;
    int32_t creationCode;
    float scaleX;
    float scaleY;
    float imageSpeed;
    float imageIndex;
    uint32_t colour;
    float angle;
    int32_t preCreateCode;
};
static_assert(sizeof(ZubRoomInstance5) == 48);

// A 64-bit count, then that many record pointers.
struct CRoomStorage {
    int64_t m_count;
    ZubRoomInstance5* m_records[1];
};

struct CRoom {
    char* m_pCaption = nullptr;
    int m_speed = 30;
    int m_width = 640;
    int m_height = 480;
    bool m_persistent = false;
    bool m_enableViews = false;
    bool m_clearDisplayBuffer = false;
    bool m_clearViews = false;
    CViewHox* m_Views[ROOM_VIEW_COUNT];
    char* m_pCreationCodeName = nullptr;
    CCode* m_pCode = nullptr;
    bool m_physicsWorld = false;
    int m_physicsGravityX = 0;
    int m_physicsGravityY = 0;
    float m_physicsPixToMeters = 0.1f;
    CRoomInstanceList m_Active;
    CRoomInstanceList m_Deactive;
    CRoomIntArray m_creationOrder;
    uint8_t* m_pRoomRecord = nullptr;
    const uint8_t* m_pFileBase = nullptr;
    bool m_ownsRecord = false;  // a run-time record on the heap
    CPhysicsWorld* m_pPhysicsWorld = nullptr;  // null without physics
    bool m_ownsPhysicsWorld = false;            // made by this room, deleted with it
    CRoomStorage* m_pStorage = nullptr;
    bool m_ownsStorage = false;  // false while shared with the template
    char* m_pName = nullptr;
    bool m_isDuplicate = false;
    CRoomIntArray m_seqInstances;
    CRoomIntArray m_effectLayerIds;
    // Layers: UI layers first, then ordinary layers, each by ascending depth.
    LinkedList<CLayer> m_Layers;
    CHashMap<int, CLayer*, 3> m_LayerLookup;
    CHashMap<int, CLayerElementBase*, 3> m_LayerElementLookup;
    CLayerElementBase* m_pLastLayerElementLookedUp = nullptr;
    CHashMap<int, CLayerInstanceElement*, 3> m_LayerInstanceElementLookup;

    CRoom();
    ~CRoom();
    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;

    void Clear();

    CInstance* AddInstance(float x, float y, int objectIndex);
    // Refused under the managed-object guard.
    CInstance* AddInstance(float x, float y, int objectIndex, int depth);
    // On the layer rather than the type's depth.
    CInstance* AddInstance(float x, float y, CLayer* layer, int objectIndex);
    void AddInstance(CInstance* instance);

    int AddInstanceToStorage(float x, float y, int objectIndex);
    void ClearStorageInstances();
    void CreateWADStorage();
    void AddToCreationOrderList(int id, int initialCapacity);

    bool DeleteInstance(CInstance* instance, bool releaseRoot, bool leaveLayer, bool checkMembership);
    void RemoveMarked(bool nextRollbackFrame);
    void RemovePersistentInstance(CInstance* instance, bool leaveLayer);
    void CleanPersistent();
    void RemoveDeadInstance(CInstance* instance);
    void ClearInstances(bool keepUI);
    void ClearDeactiveInstances(bool keepUI);
    void ClearManagedInstances();
    // Moves instances whose deactivated bit no longer matches their list
    // into the other list, keeping the type lists in step.
    void UpdateActive();

    void AddSeqInstance(int id);
    void RemoveSeqInstance(int id);
    void AddEffectLayerID(int id);
    void RemoveEffectLayerID(int id);
    void ClearEffectLayerIDs();

    // Unlinks the instance from whichever room list still holds it.
    static void UnlinkFromAnyRoom(CInstance* instance);

    void Assign(CRoom* source, bool clearFirst, bool createInstances);
    void Debug();

    // Reads the room record at the offset. Records of stored instances
    // already in claimed are refused (their code fields were rewritten).
    bool LoadFromChunk(const WadView& file, uint32_t offset, std::unordered_set<uint32_t>& claimed);

    void Serialise(IBuffer* buffer);
    void DeSerialise(IBuffer* buffer, bool registerInstances);

private:
    CInstance* Enter(CInstance* instance);
    void ForgetRecord();
    void ClearList(CRoomInstanceList& list, bool keepUI, bool active);
    void CopyStorage(const CRoom& source);
    void CreateStoredInstances();
    bool LoadViews(const WadView& file, uint32_t listOffset);
    bool LoadInstances(const WadView& file, uint32_t recordOffset, std::unordered_set<uint32_t>& claimed);
    bool LoadCreationOrder(const WadView& file, uint32_t listOffset);
    void LoadPhysics(const WadView& file, uint32_t offset);
};
