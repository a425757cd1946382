// Instances of object types.
#pragma once

#include <cstdint>

#include "Files/Instance/ZubObject.h"

struct CObjectHox;
struct CRoom;
struct CInstanceIdMap;
struct CSkeletonInstance;
struct CPhysicsObject;
struct CPhysicsFixture;
class IBuffer;
struct tagIConsole;

// Bits of i_flags.
enum : uint32_t {
    INSTANCE_MARKED = 0x1,  // destroyed this step
    INSTANCE_DEACTIVATED = 0x2,
    INSTANCE_CREATED = 0x4,
    INSTANCE_BBOX_DIRTY = 0x8,
    INSTANCE_VISIBLE = 0x10,
    INSTANCE_SOLID = 0x20,
    INSTANCE_PERSISTENT = 0x40,
    INSTANCE_PRECISE_BBOX = 0x200,
    INSTANCE_ON_LAYER = 0x400,
    INSTANCE_TIMELINE_RUNNING = 0x800,
    INSTANCE_TIMELINE_LOOPS = 0x1000,
    INSTANCE_UNTRANSFORMED = 0x4000,
    INSTANCE_IN_COLLISION_TREE = 0x8000,
    INSTANCE_IN_SEQUENCE = 0x20000,
    INSTANCE_OBJECT_CHANGED = 0x40000,
    INSTANCE_IN_DEACTIVATED_LIST = 0x80000,
    INSTANCE_PROVISIONALLY_DEAD = 0x100000,
    INSTANCE_MANAGED = 0x200000,
    INSTANCE_DESTROY_EVENT_DUE = 0x400000,
    INSTANCE_DRAWN_BY_SEQUENCE = 0x1000000,
    INSTANCE_COLLISION_SPACE1 = 0x2000000,
    INSTANCE_COLLISION_SPACE2 = 0x4000000,
};

// Created, not marked, not deactivated, not provisionally destroyed.
constexpr uint32_t INSTANCE_ELIGIBLE_MASK = 0x100007;
// Excluded from every collision test.
constexpr uint32_t INSTANCE_DEAD_MASK = INSTANCE_MARKED | INSTANCE_PROVISIONALLY_DEAD;

constexpr int ALARM_COUNT = 12;

// Link of an instance in an intrusive instance list: the neighbours and the
// list that owns the node; an unlinked node points at its own instance and
// has no owner.
struct CInstanceNode {
    CInstance* m_pNext;
    CInstance* m_pPrev;
    const void* m_pList;
};

// Path and timeline state, created on first need.
struct CPathAndTimeline {
    int32_t pathIndex = -1;
    float pathPosition = 0.0f;
    float pathPositionPrevious = 0.0f;
    float pathSpeed = 0.0f;
    float pathScale = 0.0f;
    float pathOrientation = 0.0f;
    int32_t pathEndAction = 0;
    float pathXStart = 0.0f;
    float pathYStart = 0.0f;
    int32_t timelineIndex = -1;
    float timelinePrevPosition = 0.0f;
    float timelinePosition = 0.0f;
    float timelineSpeed = 1.0f;
};

// Bounding box in room coordinates.
struct CInstanceBBox {
    float left;
    float top;
    float right;
    float bottom;
};

struct CInstance : ZubObjectBase {
    int64_t i_createcounter;
    CObjectHox* i_object = nullptr;
    CPhysicsObject* i_physicsobject = nullptr;
    CSkeletonInstance* m_pSkeletonAnimation = nullptr;
    CSkeletonInstance* i_collisionskeleton = nullptr;
    ZubObjectBase* i_sequenceinstance = nullptr;
    CInstanceNode i_withnode;  // beside i_flags: with-loops read both for every target
    uint32_t i_flags = INSTANCE_DRAWN_BY_SEQUENCE;
    int32_t i_id;
    int32_t i_objindex = 0;

    // ---- motion, image, path and bounding box ----
    int32_t i_spriteindex = -1;
    float i_seqheadpos = 0.0f;
    float i_seqheadprevpos = 0.0f;
    float i_seqheaddir = 1.0f;
    float i_imageindex = 0.0f;
    float i_imageadvance = 0.0f;
    float i_imagespeed = 1.0f;
    float i_imagescalex = 1.0f;
    float i_imagescaley = 1.0f;
    float i_imageangle = 0.0f;
    float i_imagealpha = 1.0f;
    uint32_t i_imageblend = 0xFFFFFF;
    float i_x;
    float i_y;
    float i_xstart;
    float i_ystart;
    float i_xprevious;
    float i_yprevious;
    float i_direction = 0.0f;
    float i_speed = 0.0f;
    float i_friction = 0.0f;
    float i_gravitydir = 270.0f;
    float i_gravity = 0.0f;
    float i_hspeed = 0.0f;
    float i_vspeed = 0.0f;
    CInstanceBBox i_bbox{};
    CPathAndTimeline* i_pathdata = nullptr;
    int32_t i_maskindex = -1;
    float i_lastframecount = -1.0f;

    // Sprite, image index and advance; marks the instance.
    void SetSpriteIndex(int sprite);

    // Motion. The setters keep direction and speed in step with hspeed and
    // vspeed, and mark the box out of date unless nothing changed.
    void SetDirection(float direction);
    void SetSpeed(float speed);
    void SetHspeed(float hspeed);
    void SetVspeed(float vspeed);
    // Direction and speed from hspeed and vspeed.
    void Compute_Speed1();
    // Hspeed and vspeed from direction and speed.
    void Compute_Speed2();
    // Adds amount in a direction (degrees) to the velocity.
    void AddTo_Speed(float direction, float amount);
    // One step of friction and gravity.
    void Adapt_Speed();
    void SetPosition(float x, float y);

    // Image; the untransformed bit follows scale, angle, blend and alpha.
    void SetImageScaleX(float scale);
    void SetImageScaleY(float scale);
    void SetImageAngle(float angle);
    void Set_MaskIndex(int32_t mask);
    // Image index and, for frames from a sequence, the sequence head; does
    // not mark.
    void SetImageIndexExt(float index);

    // Path; the path block is created on first need.
    void SetPathIndex(int32_t path);
    void SetPathPosition(float position);
    void SetPathPositionPrevious(float position);
    // Starts the path (or stops it, for a negative index).
    void Assign_Path(int32_t path, float speed, float scale, float orientation, bool relative, int32_t endAction);
    // One step along the path; true when an end was reached while moving.
    bool Adapt_Path();

    // Bounding box from the sprite or mask, scale, angle and position; with
    // update the collision tree follows the move.
    void Compute_BoundingBox(bool update);
    // Compute_BoundingBox when the box is out of date (or the collision
    // skeleton's pose changed).
    void Maybe_Compute_BoundingBox(bool update);

    // Whether a shape touches the instance; precise asks for the mask or
    // skeleton stage where the box came from one.
    bool Collision_Point(float x, float y, bool precise);
    bool Collision_Rectangle(float x1, float y1, float x2, float y2, bool precise);
    bool Collision_Ellipse(float x1, float y1, float x2, float y2, bool precise);
    bool Collision_Line(float x1, float y1, float x2, float y2, bool precise);
    // Whether two instances touch; update first recomputes out-of-date boxes.
    bool Collision_Instance(CInstance* other, bool update);
    // Collision of this instance's skeleton with another instance.
    bool Collision_Skeleton(CInstance* other, bool precise);
    // ---- end of motion, image, path and bounding box ----

    int32_t i_timer[ALARM_COUNT];
    int64_t i_destroyframe = -1;
    uint64_t i_reserved[2] = {0, 0};
    CObjectHox* i_prevobject = nullptr;
    int32_t i_layer = -1;
    int16_t i_rollbackmode = 2;
    CInstance* i_roomnext = nullptr;  // links of the room's active or deactivated list
    CInstance* i_roomprev = nullptr;
    CInstanceNode i_testnode;
    CInstanceNode i_dirtynode;
    float i_depth = 0.0f;
    int32_t i_collisionstamp = -1;

    // Creation stamp of the next instance.
    static int64_t ms_CurrentCreateCounter;
    // Id -> instance.
    static CInstanceIdMap ms_ID2Instance;

    // Builds the instance bound to the object index; entering the id map is
    // the room's business (SetID).
    CInstance(float x, float y, int32_t id, int32_t objectIndex, bool addToObjectLists);
    // An instance of no type at the origin, entered in the id map.
    explicit CInstance(int32_t id);
    // Leaves every list and structure it is in.
    ~CInstance() override;
    // Allocation from the pools plus construction.
    static CInstance* Alloc(float x, float y, int32_t id, int32_t objectIndex, bool addToObjectLists);

    // The instance with the id, or null; negative ids give null.
    static CInstance* Find(int32_t id);
    // Stores the id; with updateMap the id map entry moves to it.
    void SetID(int32_t id, bool updateMap);

    // Binds the instance to the type of the index at creation or load.
    void SetObjectIndex(int32_t index, bool addToObjectLists);
    // Object change at run time; the type lists follow in RelinkObjectTypes.
    void ChangeObjectIndex(int32_t index);
    // Moves the instance from the lists of its type before this step's
    // changes to those of its current type.
    void RelinkObjectTypes();
    // Leaves the active lists, the collision structures and the type lists.
    void DisconnectFromLists();

    void Activate();
    void Deactivate();
    void SetDeactivated(bool deactivated);

    // Becomes a copy of the source.
    void Assign(CInstance* source, bool addToObjectLists);

    // Saved-game record: the fields, then the member variables.
    void Serialise(IBuffer* buffer);
    // Reads a record written by Serialise. False, with the instance
    // unchanged, for a record the buffer's bytes cannot hold.
    bool DeSerialise(IBuffer* buffer, bool addToObjectLists);
    // Readable text of the fields and the set member variables.
    void Dump(tagIConsole* console);

    int32_t GetTimer(int index) const;
    void SetTimer(int index, int32_t value);

    CSkeletonInstance* SkeletonAnimation();
    bool CheckSkeletonAnimation();
    bool UseSkeletonCollision();
    CSkeletonInstance* MaskCollisionSkeleton();
    CSkeletonInstance* GetCollisionSkeleton();
    float CollisionImageIndex(bool consume);
    float GetImageIndex();
    int GetImageNumber();

    // The physics body in the room's world, for types that use physics.
    void CreatePhysicsBody(CRoom* room);
    void RebuildPhysicsBody(CRoom* room);

    // Collector hooks.
    bool Mark4GC(uint32_t* bits, int count) override;
    void PreFree() override;
    void Free(bool keepTable) override;
    void ThreadFree(bool keepTable, GCContext* ctx) override;

    // Neither marked for removal nor provisionally destroyed.
    bool IsLive() const { return (i_flags & INSTANCE_DEAD_MASK) == 0; }
    // Created, live and not deactivated: a target of iteration and collision.
    bool IsEligible() const { return (i_flags & INSTANCE_ELIGIBLE_MASK) == INSTANCE_CREATED; }
    // Live and not deactivated.
    bool IsActive() const {
        return (i_flags & (INSTANCE_MARKED | INSTANCE_DEACTIVATED | INSTANCE_PROVISIONALLY_DEAD)) == 0;
    }

private:
    friend struct CInstanceIdMap;

    bool m_inIdMap = false;  // entered in the id map

    void MarkDirty();
    void ApplySolid();
    void ApplyTypeLooks();
    void ReplacePhysicsBody();
    bool CircleShapeValid(const CObjectHox& type, CPhysicsFixture* fixture) const;
    void ChangeDeactivated(bool deactivated);
    void CopyState(const CInstance& source);
    void CopyPathData(const CPathAndTimeline& source);
    void CopySkeletons(const CInstance& source);
    void LeaveTypeLists();
    void DeleteSkeletons();
    void ReleaseLinks();
};

// Intrusive list of instances through one of their nodes: appending and
// removing never allocate.
template <CInstanceNode CInstance::*Node>
struct CInstanceList {
    CInstance* m_pFirst = nullptr;
    CInstance* m_pLast = nullptr;
    int32_t m_Count = 0;

    bool Contains(const CInstance* instance) const { return (instance->*Node).m_pList == this; }

    void Append(CInstance* instance) {
        CInstanceNode& node = instance->*Node;
        node = {nullptr, m_pLast, this};
        if (m_pLast != nullptr)
            (m_pLast->*Node).m_pNext = instance;
        else
            m_pFirst = instance;
        m_pLast = instance;
        ++m_Count;
    }

    void Prepend(CInstance* instance) {
        CInstanceNode& node = instance->*Node;
        node = {m_pFirst, nullptr, this};
        if (m_pFirst != nullptr)
            (m_pFirst->*Node).m_pPrev = instance;
        else
            m_pLast = instance;
        m_pFirst = instance;
        ++m_Count;
    }

    // Unlinks the instance when this list owns it.
    void Remove(CInstance* instance) {
        CInstanceNode& node = instance->*Node;
        if (node.m_pList != this) return;
        if (node.m_pPrev != nullptr)
            (node.m_pPrev->*Node).m_pNext = node.m_pNext;
        else
            m_pFirst = node.m_pNext;
        if (node.m_pNext != nullptr)
            (node.m_pNext->*Node).m_pPrev = node.m_pPrev;
        else
            m_pLast = node.m_pPrev;
        node = {instance, instance, nullptr};
        --m_Count;
    }

    // The next instance after one in this list.
    static CInstance* Next(const CInstance* instance) { return (instance->*Node).m_pNext; }

    // Unlinks every node.
    void Clear() {
        while (m_pFirst != nullptr) Remove(m_pFirst);
    }
};

// Instances whose object change is pending: items, capacity, count.
struct CInstanceChangeArray {
    CInstance** items;
    int32_t capacity;
    int32_t count;
};
extern CInstanceChangeArray g_InstanceChangeArray;
// Empties the array (after the event stage).
void ClearInstanceChangeArray();

// Tears the id map down, destroying every instance still in it.
void FINALIZE_Instance_Class();

// The instance a number names: the first active instance of an object
// index, else the instance with that id; null (reported) when none.
CInstance* ZubKez_FindInstance(int64_t id);
