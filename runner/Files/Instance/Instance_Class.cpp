#include "Files/Instance/Instance_Class.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/VM_GC.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

#define ZUB_ASSERT(cond) ((cond) ? (void)0 : AssertionFailed(#cond, __FILE__, __LINE__))

namespace {

[[noreturn]] void AssertionFailed(const char* expression, const char* file, int line) {
    dbg_csol.Output("Assertion failed: %s (%s:%d)\n", expression, file, line);
    std::abort();
}

}  // namespace

// Instances come from the memory manager's largest small-cell pool.
static_assert(sizeof(CInstance) <= 512, "CInstance must fit a pooled cell");

int64_t CInstance::ms_CurrentCreateCounter = 0;
CInstanceChangeArray g_InstanceChangeArray{};

// ---------------------------------------------------------------- id map

// Id -> instance: open addressing with linear probing over a power-of-two
// table kept at most half full. A new entry goes to the first free slot of
// its probe run and deletion shifts later entries back, so entries with
// equal ids keep their insertion order and Find gives the oldest.
struct CInstanceIdMap {
    struct Slot {
        int32_t m_key;
        CInstance* m_value;  // null: free
    };
    static constexpr int MIN_SHIFT = 9;  // 512 slots at first

    Slot* m_slots = nullptr;
    uint32_t m_mask = 0;
    int m_bits = 0;
    int32_t m_Count = 0;

    uint32_t Home(int32_t id) const {
        return static_cast<uint32_t>((static_cast<uint64_t>(static_cast<uint32_t>(id)) * 0x9E3779B97F4A7C15ull) >>
                                     (64 - m_bits));
    }
    uint32_t Next(uint32_t i) const { return (i + 1) & m_mask; }

    CInstance* Find(int32_t id) const {
        if (m_slots == nullptr) return nullptr;
        for (uint32_t i = Home(id);; i = Next(i)) {
            const Slot& slot = m_slots[i];
            if (slot.m_value == nullptr) return nullptr;
            if (slot.m_key == id) return slot.m_value;
        }
    }

    void Place(int32_t id, CInstance* instance) {
        uint32_t i = Home(id);
        while (m_slots[i].m_value != nullptr) i = Next(i);
        m_slots[i] = {id, instance};
    }

    // Re-enters every entry, each probe run walked from a free slot so runs
    // keep their order.
    void Resize(int bits) {
        Slot* old = m_slots;
        const uint32_t oldSize = m_mask + 1;
        m_bits = bits;
        m_mask = (1u << bits) - 1;
        m_slots = static_cast<Slot*>(
            MemoryManager::Alloc(sizeof(Slot) * (size_t{m_mask} + 1), "Platform/Hash", __LINE__, true));
        if (old == nullptr) return;
        uint32_t start = 0;
        while (old[start].m_value != nullptr) ++start;
        for (uint32_t n = 1; n <= oldSize; ++n) {
            const Slot& slot = old[(start + n) % oldSize];
            if (slot.m_value != nullptr) Place(slot.m_key, slot.m_value);
        }
        MemoryManager::Free(old, false);
    }

    void Insert(int32_t id, CInstance* instance) {
        if (m_slots == nullptr)
            Resize(MIN_SHIFT);
        else if (uint32_t(m_Count + 1) * 2 > m_mask + 1)
            Resize(m_bits + 1);
        Place(id, instance);
        instance->m_inIdMap = true;
        ++m_Count;
    }

    // Frees slot hole, shifting back each later entry of the run that may sit
    // there.
    void EraseAt(uint32_t hole) {
        m_slots[hole].m_value->m_inIdMap = false;
        for (uint32_t i = Next(hole); m_slots[i].m_value != nullptr; i = Next(i)) {
            const uint32_t home = Home(m_slots[i].m_key);
            if (((i - home) & m_mask) < ((i - hole) & m_mask)) continue;
            m_slots[hole] = m_slots[i];
            hole = i;
        }
        m_slots[hole] = {0, nullptr};
        --m_Count;
    }

    // Slot of the instance's entry: looked up by its id, else (the id was
    // copied or loaded over since it entered) searched for.
    uint32_t SlotOf(const CInstance* instance) const {
        for (uint32_t i = Home(instance->i_id); m_slots[i].m_value != nullptr; i = Next(i))
            if (m_slots[i].m_value == instance) return i;
        uint32_t i = 0;
        while (m_slots[i].m_value != instance) ++i;
        return i;
    }

    // Removes the instance's own entry, if it has one.
    void Remove(CInstance* instance) {
        if (instance->m_inIdMap) EraseAt(SlotOf(instance));
    }

    // The first remaining instance, its entry removed; null when empty.
    CInstance* TakeAny() {
        for (uint32_t i = 0; m_Count > 0 && i <= m_mask; ++i) {
            CInstance* instance = m_slots[i].m_value;
            if (instance == nullptr) continue;
            EraseAt(i);
            return instance;
        }
        return nullptr;
    }

    void FreeTable() {
        MemoryManager::Free(m_slots, false);
        *this = CInstanceIdMap{};
    }
};

CInstanceIdMap CInstance::ms_ID2Instance;

CInstance* CInstance::Find(int32_t id) { return id >= 0 ? ms_ID2Instance.Find(id) : nullptr; }

void CInstance::SetID(int32_t id, bool updateMap) {
    if (!updateMap) {
        i_id = id;
        return;
    }
    ms_ID2Instance.Remove(this);
    i_id = id;
    ms_ID2Instance.Insert(id, this);
}

void FINALIZE_Instance_Class() {
    while (CInstance* instance = CInstance::ms_ID2Instance.TakeAny()) delete instance;
    ZUB_ASSERT(CInstance::ms_ID2Instance.m_Count == 0);
    CInstance::ms_ID2Instance.FreeTable();
}

// ---------------------------------------------------------------- construction

namespace {

// Shared by every instance; static, so the collector never frees it.
struct InstancePrototypeObject : ZubObjectBase {
    InstancePrototypeObject() : ZubObjectBase(0, VALUE_UNSET) { m_pClassName = "[[Instance]]"; }
};

ZubObjectBase* InstancePrototype() {
    static InstancePrototypeObject prototype;
    return &prototype;
}

void SetFlag(uint32_t& flags, uint32_t bit, bool on) {
    if (on)
        flags |= bit;
    else
        flags &= ~bit;
}

}  // namespace

CInstance::CInstance(float x, float y, int32_t id, int32_t objectIndex, bool addToObjectLists)
    : ZubObjectBase(g_nInstanceVariables, VALUE_UNSET),
      i_createcounter(ms_CurrentCreateCounter++),
      i_withnode{this, this, nullptr},
      i_id(id),
      i_x(x),
      i_y(y),
      i_xstart(x),
      i_ystart(y),
      i_xprevious(x),
      i_yprevious(y),
      i_testnode{this, this, nullptr},
      i_dirtynode{this, this, nullptr} {
    m_kind = OBJECT_KIND_CINSTANCE;
    std::fill(std::begin(i_timer), std::end(i_timer), -1);
    SetObjectIndex(objectIndex, addToObjectLists);
    RegisterWithCollector();
    m_pProto = InstancePrototype();
}

CInstance::CInstance(int32_t id) : CInstance(0.0f, 0.0f, id, -1, false) { SetID(id, true); }

CInstance* CInstance::Alloc(float x, float y, int32_t id, int32_t objectIndex, bool addToObjectLists) {
    return new CInstance(x, y, id, objectIndex, addToObjectLists);
}

// An instance whose slot the collector took already went through PreFree
// on the main thread; the collector thread may be the one deleting it.
CInstance::~CInstance() {
    if (m_slot >= 0) {
        ReleaseLinks();
        g_slotObjects.freeSlot(m_slot);
        m_slot = -1;
    }
    delete i_pathdata;
    i_pathdata = nullptr;
    i_sequenceinstance = nullptr;
}

// Leaves the id map, the step's lists, the physics world, the collision
// structures and the type lists (also those of a type left in this step),
// and deletes the skeletons.
void CInstance::ReleaseLinks() {
    ms_ID2Instance.Remove(this);
    RemoveFromActiveLists(this);
    if (i_physicsobject != nullptr && Run_Room != nullptr && Run_Room->m_pPhysicsWorld != nullptr)
        Run_Room->m_pPhysicsWorld->DestroyBody(i_physicsobject);
    i_physicsobject = nullptr;
    CollisionRemove(this);
    LeaveTypeLists();
    DeleteSkeletons();
}

// An instance the collector frees after the object table was emptied (the
// game ended) has no type lists left to leave.
void CInstance::LeaveTypeLists() {
    if (i_prevobject != nullptr && Object_IsLive(i_prevobject)) i_prevobject->RemoveInstance(this);
    if (i_object != nullptr && Object_Data(i_objindex) == i_object) i_object->RemoveInstance(this);
    i_prevobject = nullptr;
}

void CInstance::DeleteSkeletons() {
    delete m_pSkeletonAnimation;
    m_pSkeletonAnimation = nullptr;
    delete i_collisionskeleton;
    i_collisionskeleton = nullptr;
}

// ---------------------------------------------------------------- collector hooks

bool CInstance::Mark4GC(uint32_t* bits, int count) {
    const bool marked = ZubObjectBase::Mark4GC(bits, count);
    if (marked && i_sequenceinstance != nullptr) AddGCRefObj(i_sequenceinstance, false, this, false);
    return marked;
}

void CInstance::PreFree() {
    ReleaseLinks();
    CollisionRemove(this);
    ZubObjectBase::PreFree();
}

void CInstance::Free(bool keepTable) {
    PreFree();
    FreeVars(this, keepTable, nullptr);
    delete this;
}

void CInstance::ThreadFree(bool keepTable, GCContext* ctx) {
    FreeVars(this, keepTable, ctx);
    delete this;
}

// ---------------------------------------------------------------- object binding

void CInstance::MarkDirty() {
    i_flags |= INSTANCE_BBOX_DIRTY;
    CollisionMarkDirty(this);
}

void CInstance::ApplySolid() {
    if ((i_object->m_flags & OBJECT_FLAG_SOLID) != 0) {
        i_flags |= INSTANCE_SOLID;
        MarkDirty();
        return;
    }
    i_flags &= ~INSTANCE_SOLID;
    const bool inCollision = (i_object->m_flags & (OBJECT_FLAG_COLLISION_EVENTS | OBJECT_FLAG_IN_COLLISION)) != 0;
    if (!inCollision && !g_fast_collision_add_all_objects) CollisionRemove(this);
}

void CInstance::ApplyTypeLooks() {
    ApplySolid();
    SetFlag(i_flags, INSTANCE_VISIBLE, (i_object->m_flags & OBJECT_FLAG_VISIBLE) != 0);
    SetFlag(i_flags, INSTANCE_PERSISTENT, (i_object->m_flags & OBJECT_FLAG_PERSISTENT) != 0);
    SetSpriteIndex(i_object->m_spriteIndex);
}

void CInstance::SetObjectIndex(int32_t index, bool addToObjectLists) {
    i_objindex = index == -1 ? 0 : index;
    if (i_object != nullptr) i_object->RemoveInstance(this);
    i_object = nullptr;
    CObjectHox* type = Object_Data(index);
    if (type == nullptr) return;
    i_object = type;
    if (addToObjectLists) type->AddInstance(this);
    i_maskindex = type->m_maskIndex;
    i_depth = static_cast<float>(type->m_depth);
    ApplyTypeLooks();
    SetFlag(i_flags, INSTANCE_MANAGED, (type->m_flags & OBJECT_FLAG_MANAGED) != 0);
    MarkDirty();
}

namespace {

void RecordChange(CInstance* instance) {
    CInstanceChangeArray& changes = g_InstanceChangeArray;
    if (std::find(changes.items, changes.items + changes.count, instance) != changes.items + changes.count) return;
    if (changes.count == changes.capacity) {
        changes.capacity = changes.capacity == 0 ? 32 : changes.capacity * 2;
        changes.items = static_cast<CInstance**>(MemoryManager::ReAlloc(
            changes.items, sizeof(CInstance*) * static_cast<size_t>(changes.capacity), __FILE__, __LINE__, false));
    }
    changes.items[changes.count++] = instance;
}

}  // namespace

void ClearInstanceChangeArray() { g_InstanceChangeArray.count = 0; }

void CInstance::ChangeObjectIndex(int32_t index) {
    RecordChange(this);
    i_objindex = index;
    i_flags |= INSTANCE_OBJECT_CHANGED;
    if (i_prevobject == nullptr) i_prevobject = i_object;
    i_object = Object_Data(index);
    if (i_object == nullptr) return;
    i_maskindex = i_object->m_maskIndex;
    ApplyTypeLooks();
    ReplacePhysicsBody();
    MarkDirty();
}

void CInstance::ReplacePhysicsBody() {
    CPhysicsWorld* world = Run_Room != nullptr ? Run_Room->m_pPhysicsWorld : nullptr;
    if (i_physicsobject != nullptr) {
        if (world != nullptr) world->DestroyBody(i_physicsobject);
        i_physicsobject = nullptr;
    }
    if (i_object->m_physicsObject) CreatePhysicsBody(Run_Room);
}

void CInstance::RelinkObjectTypes() {
    if ((i_flags & INSTANCE_OBJECT_CHANGED) == 0) return;
    i_flags &= ~INSTANCE_OBJECT_CHANGED;
    if (i_prevobject != nullptr) i_prevobject->RemoveInstance(this);
    i_prevobject = nullptr;
    if (i_object != nullptr) i_object->AddInstance(this);
}

void CInstance::DisconnectFromLists() {
    RemoveFromActiveLists(this);
    CollisionRemove(this);
    LeaveTypeLists();
    i_object = nullptr;
}

// ---------------------------------------------------------------- activation

void CInstance::ChangeDeactivated(bool deactivated) {
    const bool was = (i_flags & INSTANCE_DEACTIVATED) != 0;
    if (was == deactivated) return;
    SetFlag(i_flags, INSTANCE_DEACTIVATED, deactivated);
    if (!deactivated) CollisionMarkDirty(this);
    g_ActiveListDirty = true;
    g_DeactiveListDirty = true;
}

void CInstance::Activate() {
    if ((i_flags & INSTANCE_IN_DEACTIVATED_LIST) != 0) g_InstanceActivateDeactive.insert(this);
    ChangeDeactivated(false);
}

void CInstance::Deactivate() {
    if ((i_flags & INSTANCE_IN_DEACTIVATED_LIST) == 0) g_InstanceActivateDeactive.insert(this);
    ChangeDeactivated(true);
}

void CInstance::SetDeactivated(bool deactivated) { ChangeDeactivated(deactivated); }

// ---------------------------------------------------------------- copying

void CInstance::Assign(CInstance* source, bool addToObjectLists) {
    LeaveTypeLists();
    i_lastframecount = -1.0f;
    CopyState(*source);
    i_objindex = source->i_objindex;
    i_object = source->i_object;
    if (i_object != nullptr && addToObjectLists) i_object->AddInstance(this);
    std::copy(std::begin(source->i_timer), std::end(source->i_timer), std::begin(i_timer));
    if (source->m_zubvarsMap != nullptr) AssignVars(source, false);
    i_flags = source->i_flags;
    if (source->i_pathdata != nullptr) CopyPathData(*source->i_pathdata);
    std::copy(std::begin(source->i_reserved), std::end(source->i_reserved), std::begin(i_reserved));
    CopySkeletons(*source);
    i_layer = source->i_layer;
}

void CInstance::CopyState(const CInstance& source) {
    i_id = source.i_id;
    i_spriteindex = source.i_spriteindex;
    i_seqheadpos = source.i_seqheadpos;
    i_seqheadprevpos = source.i_seqheadprevpos;
    i_seqheaddir = source.i_seqheaddir;
    i_imageindex = source.i_imageindex;
    i_imageadvance = source.i_imageadvance;
    i_imagespeed = source.i_imagespeed;
    i_imagescalex = source.i_imagescalex;
    i_imagescaley = source.i_imagescaley;
    i_imageangle = source.i_imageangle;
    i_imagealpha = source.i_imagealpha;
    i_imageblend = source.i_imageblend;
    i_maskindex = source.i_maskindex;
    i_depth = source.i_depth;
    i_x = source.i_x;
    i_y = source.i_y;
    i_xstart = source.i_xstart;
    i_ystart = source.i_ystart;
    i_xprevious = source.i_xprevious;
    i_yprevious = source.i_yprevious;
    i_direction = source.i_direction;
    i_speed = source.i_speed;
    i_friction = source.i_friction;
    i_gravitydir = source.i_gravitydir;
    i_gravity = source.i_gravity;
    i_hspeed = source.i_hspeed;
    i_vspeed = source.i_vspeed;
    SetFlag(i_flags, INSTANCE_BBOX_DIRTY, (source.i_flags & INSTANCE_BBOX_DIRTY) != 0);
    if ((i_flags & INSTANCE_BBOX_DIRTY) != 0) CollisionMarkDirty(this);
    i_bbox = source.i_bbox;
}

void CInstance::CopyPathData(const CPathAndTimeline& source) {
    if (i_pathdata == nullptr) i_pathdata = new CPathAndTimeline;
    CPathAndTimeline& path = *i_pathdata;
    path = source;
    path.pathPosition = std::clamp(source.pathPosition, 0.0f, 1.0f);
}

void CInstance::CopySkeletons(const CInstance& source) {
    if (source.m_pSkeletonAnimation != nullptr) {
        delete m_pSkeletonAnimation;
        m_pSkeletonAnimation = new CSkeletonInstance(*source.m_pSkeletonAnimation);
    }
    delete i_collisionskeleton;
    i_collisionskeleton =
        source.i_collisionskeleton != nullptr ? new CSkeletonInstance(*source.i_collisionskeleton) : nullptr;
}

// ---------------------------------------------------------------- alarms

int32_t CInstance::GetTimer(int index) const { return index >= 0 && index < ALARM_COUNT ? i_timer[index] : -1; }

void CInstance::SetTimer(int index, int32_t value) {
    if (index >= 0 && index < ALARM_COUNT) i_timer[index] = value;
}

// ---------------------------------------------------------------- skeletons

namespace {

bool IsSkeletonSprite(const CSprite* sprite) { return sprite != nullptr && sprite->type == SPRITE_TYPE_SKELETON; }

}  // namespace

CSkeletonInstance* CInstance::SkeletonAnimation() {
    CSprite* sprite = Sprite_Data(i_spriteindex);
    if (m_pSkeletonAnimation != nullptr && !IsSkeletonSprite(sprite)) {
        delete m_pSkeletonAnimation;
        m_pSkeletonAnimation = nullptr;
    }
    // A skeleton sprite whose skeleton data did not load animates nothing.
    if (IsSkeletonSprite(sprite) && m_pSkeletonAnimation == nullptr && sprite->skeleton != nullptr)
        m_pSkeletonAnimation = new CSkeletonInstance(sprite->skeleton);
    return m_pSkeletonAnimation;
}

bool CInstance::CheckSkeletonAnimation() {
    if (m_pSkeletonAnimation == nullptr) return false;
    if (IsSkeletonSprite(Sprite_Data(i_spriteindex))) return true;
    delete m_pSkeletonAnimation;
    m_pSkeletonAnimation = nullptr;
    return false;
}

bool CInstance::UseSkeletonCollision() {
    if (i_maskindex >= 0) {
        const CSprite* mask = Sprite_Data(i_maskindex);
        return mask != nullptr && mask->collisionKind == COLLISION_KIND_SKELETON;
    }
    if (!CheckSkeletonAnimation()) return false;
    return Sprite_Data(i_spriteindex)->collisionKind == COLLISION_KIND_SKELETON;
}

CSkeletonInstance* CInstance::MaskCollisionSkeleton() {
    const CSprite* mask = i_maskindex >= 0 ? Sprite_Data(i_maskindex) : nullptr;
    const bool wanted = mask != nullptr && mask->collisionKind == COLLISION_KIND_SKELETON && mask->skeleton != nullptr;
    if (i_collisionskeleton != nullptr && (!wanted || i_collisionskeleton->m_pSkeletonSprite != mask->skeleton)) {
        delete i_collisionskeleton;
        i_collisionskeleton = nullptr;
        MarkDirty();
    }
    if (i_collisionskeleton == nullptr && wanted) {
        i_collisionskeleton = new CSkeletonInstance(mask->skeleton);
        MarkDirty();
    }
    return i_collisionskeleton;
}

CSkeletonInstance* CInstance::GetCollisionSkeleton() {
    if (i_maskindex >= 0) return MaskCollisionSkeleton();
    const CSprite* sprite = Sprite_Data(i_spriteindex);
    return sprite != nullptr && sprite->collisionKind == COLLISION_KIND_SKELETON ? SkeletonAnimation() : nullptr;
}

float CInstance::CollisionImageIndex(bool consume) {
    const CSprite* mask = i_maskindex >= 0 ? Sprite_Data(i_maskindex) : nullptr;
    if (mask != nullptr && mask->collisionKind == COLLISION_KIND_SKELETON) return 0.0f;
    if (!consume) return i_imageindex;
    const float index = i_imageindex + i_imageadvance;
    i_imageadvance = 0.0f;
    return index;
}

float CInstance::GetImageIndex() {
    if (!CheckSkeletonAnimation()) return i_imageindex;
    const CSprite* sprite = Sprite_Data(i_spriteindex);
    const float frames = static_cast<float>(m_pSkeletonAnimation->FrameCount(sprite, 0));
    if (frames > 0.0f && i_lastframecount <= 0.0f) {
        i_lastframecount = frames;
    } else if (i_lastframecount > 0.0f && frames != i_lastframecount) {
        const float ratio = frames / i_lastframecount;
        i_imageindex *= ratio;
        m_pSkeletonAnimation->m_frame *= ratio;
        i_lastframecount = frames;
    }
    return i_imageindex;
}

int CInstance::GetImageNumber() {
    const CSprite* sprite = Sprite_Data(i_spriteindex);
    if (sprite == nullptr) return 0;
    if (sprite->type != SPRITE_TYPE_SKELETON) return sprite->numFrames;
    return SkeletonAnimation() != nullptr ? m_pSkeletonAnimation->FrameCount(sprite, 0) : 0;
}

// ---------------------------------------------------------------- physics

namespace {

void AddPolygon(CPhysicsFixture* fixture, const CObjectHox& type, float scale, float xscale, float yscale) {
    fixture->SetPolygonShape();
    const int count = type.m_physicsShapePointCount;
    const bool mirrored = xscale * yscale < 0.0f;
    for (int i = 0; i < count; ++i) {
        const float* point = type.m_physicsShapePoints + 2 * (mirrored ? count - 1 - i : i);
        fixture->AddShapePoint(point[0] * scale * xscale, point[1] * scale * yscale);
    }
}

void CopyPhysicsSettings(CPhysicsFixture* fixture, const CObjectHox& type) {
    ZUB_ASSERT(fixture->m_pFixtureDef != NULL);
    fixture->m_linearDamping = type.m_physicsLinearDamping;
    fixture->m_angularDamping = type.m_physicsAngularDamping;
    fixture->m_pFixtureDef->isSensor = type.m_physicsSensor;
    fixture->m_pFixtureDef->groupIndex = static_cast<int16_t>(type.m_physicsGroup);
    fixture->m_pFixtureDef->density = type.m_physicsDensity;
    fixture->m_pFixtureDef->restitution = type.m_physicsRestitution;
    fixture->m_pFixtureDef->friction = type.m_physicsFriction;
    fixture->m_awake = type.m_physicsAwake;
    if (type.m_physicsKinematic) fixture->m_kinematic = true;
}

}  // namespace

void CInstance::CreatePhysicsBody(CRoom* room) {
    if (i_object == nullptr || !i_object->m_physicsObject || !Sprite_Exists(i_spriteindex)) return;
    if (room == nullptr || room->m_pPhysicsWorld == nullptr) return;
    const CObjectHox& type = *i_object;
    if (type.m_physicsShapePointCount <= 0 || type.m_physicsShapePoints == nullptr) {
        dbg_csol.Output("Physics data with no vertices found, ignoring\n");
        return;
    }
    const float scale = room->m_pPhysicsWorld->GetPixelToMetreScale();
    CPhysicsFixture* fixture = CPhysicsFixtureFactory::CreateFixture();
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    if (type.m_physicsShape == PHYSICS_SHAPE_BOX || type.m_physicsShape == PHYSICS_SHAPE_POLYGON) {
        AddPolygon(fixture, type, scale, i_imagescalex, i_imagescaley);
    } else if (type.m_physicsShape == PHYSICS_SHAPE_CIRCLE) {
        if (!CircleShapeValid(type, fixture)) return;
        const float* points = type.m_physicsShapePoints;
        fixture->SetCircleShape(scale * points[2] * i_imagescalex);
        offsetX = -points[0] * i_imagescalex;
        offsetY = -points[1] * i_imagescalex;
    }
    CopyPhysicsSettings(fixture, type);
    room->m_pPhysicsWorld->CreateBody(fixture, this, offsetX, offsetY, true);
    CPhysicsFixtureFactory::DestroyFixture(fixture->m_id);
}

// Reports bad circle data, dropping the fixture.
bool CInstance::CircleShapeValid(const CObjectHox& type, CPhysicsFixture* fixture) const {
    const char* name = type.m_pName != nullptr ? type.m_pName : "";
    const bool corrupt = type.m_physicsShapePointCount < 2;
    const bool uneven = std::fabs(i_imagescalex - i_imagescaley) >= 0.0001f;
    if (!corrupt && !uneven) return true;
    CPhysicsFixtureFactory::DestroyFixture(fixture->m_id);
    if (corrupt)
        ZubError("Corrupt shape data for %s\n", name);
    else
        ZubError("Image scale for physics object using circle collision should not vary across axes: %s\n", name);
    return false;
}

void CInstance::RebuildPhysicsBody(CRoom* room) {
    if (i_physicsobject != nullptr && room != nullptr && room->m_pPhysicsWorld != nullptr)
        room->m_pPhysicsWorld->DestroyBody(i_physicsobject);
    i_physicsobject = nullptr;
    if (i_object != nullptr && i_object->m_physicsObject) CreatePhysicsBody(room);
}
