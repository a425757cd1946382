#include "Files/Object/Object_Class.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Files/Code/Code_String.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

#define OBJECT_ASSERT(cond) ((cond) ? (void)0 : AssertionFailed(#cond, __FILE__, __LINE__))

template <typename T>
void SLinkedList<T>::Append(T* item) {
    auto* node = static_cast<Node*>(MemoryManager::Alloc(sizeof(Node), "Platform/SLinkedList", __LINE__, true));
    node->m_pObj = item;
    node->m_pPrev = m_pLast;
    if (m_pLast != nullptr)
        m_pLast->m_pNext = node;
    else
        m_pFirst = node;
    m_pLast = node;
    ++m_Count;
}

template <typename T>
bool SLinkedList<T>::Remove(T* item) {
    Node* node = m_pFirst;
    while (node != nullptr && node->m_pObj != item) node = node->m_pNext;
    if (node == nullptr) return false;
    (node->m_pPrev != nullptr ? node->m_pPrev->m_pNext : m_pFirst) = node->m_pNext;
    (node->m_pNext != nullptr ? node->m_pNext->m_pPrev : m_pLast) = node->m_pPrev;
    MemoryManager::Free(node, false);
    --m_Count;
    return true;
}

template <typename T>
void SLinkedList<T>::Clear() {
    while (m_pFirst != nullptr) {
        Node* next = m_pFirst->m_pNext;
        MemoryManager::Free(m_pFirst, false);
        m_pFirst = next;
    }
    m_pLast = nullptr;
    m_Count = 0;
}

template struct SLinkedList<CInstance>;

namespace {

constexpr const char* SOURCE_FILE = "Files/Object/Object_Class";

// Record layout by data file version.
constexpr uint64_t RECORD_EVENTS_BEFORE_PHYSICS = 36;  // versions before 6
constexpr uint64_t RECORD_POINTS_V6 = 72;              // versions 6 to 8
constexpr uint64_t RECORD_POINTS_V9 = 84;
constexpr float DEFAULT_FRICTION = 0.2f;

// Sprite field: the low 28 bits are the index unless one of bits 28 to 30 is set.
constexpr uint32_t SPRITE_TAG_BITS = 0x70000000;
constexpr uint32_t SPRITE_INDEX_BITS = 0x0FFFFFFF;

[[noreturn]] void AssertionFailed(const char* expression, const char* file, int line) {
    dbg_csol.Output("Assertion failed: %s (%s:%d)\n", expression, file, line);
    std::abort();
}

// Empties a map keeping its size.
template <typename K, typename V, int N>
void EmptyMap(CHashMap<K, V, N>& map) {
    std::memset(static_cast<void*>(map.m_elements), 0, sizeof(*map.m_elements) * static_cast<size_t>(map.m_curSize));
    map.m_numUsed = 0;
    map.m_maxProbe = 0;
}

bool IsCollisionKey(uint64_t key) { return EventKeyType(key) == EVENT_COLLISION; }

// Collision handlers whose other type has children, gathered before the map
// they come from grows.
struct CollisionToExpand {
    CEvent* event;
    const CObjectHox* other;
};
std::vector<CollisionToExpand>& ExpandScratch() {
    static std::vector<CollisionToExpand> scratch = [] {
        std::vector<CollisionToExpand> list;
        list.reserve(256);
        return list;
    }();
    return scratch;
}

}  // namespace

CObjectHox::CObjectHox(int index)
    : m_children(new CHashMap<int, CObjectHox*, 2>()), m_eventsMap(new CHashMap<uint64_t, CEvent*, 3>()),
      m_index(index) {
    Clear();
}

CObjectHox::~CObjectHox() {
    Clear();
    delete m_children;
    delete m_eventsMap;
}

void CObjectHox::Clear() {
    ZubStrFree(m_pName);
    m_pName = nullptr;
    m_pParent = nullptr;
    EmptyMap(*m_children);
    DeleteOwnEvents();
    EmptyMap(*m_eventsMap);
    ResetPhysics();
    ClearInstanceInfo();
    m_flags = OBJECT_FLAG_VISIBLE | OBJECT_FLAG_DEFAULT;
    m_spriteIndex = -1;
    m_depth = 0;
    m_parentObjectIndex = -1;
    m_maskIndex = -1;
}

// A handler may sit under several keys (expanded collisions); each is
// deleted once.
void CObjectHox::DeleteOwnEvents() {
    std::vector<CEvent*> own;
    for (const auto& slot : *m_eventsMap)
        if (slot.value->m_owner == m_index) own.push_back(slot.value);
    std::sort(own.begin(), own.end());
    own.erase(std::unique(own.begin(), own.end()), own.end());
    for (CEvent* event : own) delete event;
}

void CObjectHox::ResetPhysics() {
    MemoryManager::Free(m_physicsShapePoints, false);
    m_physicsShapePoints = nullptr;
    m_physicsObject = m_physicsSensor = m_physicsAwake = m_physicsKinematic = false;
    m_physicsShape = PHYSICS_SHAPE_CIRCLE;
    m_physicsGroup = 0;
    m_physicsDensity = m_physicsRestitution = m_physicsLinearDamping = m_physicsAngularDamping = 0.0f;
    m_physicsFriction = 0.0f;
    m_physicsShapePointCount = 0;
}

bool CObjectHox::LoadFromChunk(const WadView& file, uint64_t offset) {
    Clear();
    const uint64_t fixedSize = g_wadVersion >= 6 ? RECORD_POINTS_V6 : RECORD_EVENTS_BEFORE_PHYSICS;
    if (!file.Holds(offset, fixedSize)) {
        dbg_csol.Output("OBJT: object %d: record at offset %llu lies outside the file\n", m_index,
                        static_cast<unsigned long long>(offset));
        return false;
    }
    LoadFlags(file, offset);
    uint64_t eventsAt = offset + RECORD_EVENTS_BEFORE_PHYSICS;
    if (g_wadVersion >= 6 && !LoadPhysics(file, offset, eventsAt)) return false;
    return LoadEvents(file, eventsAt);
}

void CObjectHox::LoadFlags(const WadView& file, uint64_t offset) {
    const uint32_t sprite = file.U32(offset + 4);
    m_spriteIndex = static_cast<int32_t>((sprite & SPRITE_TAG_BITS) == 0 ? sprite & SPRITE_INDEX_BITS : sprite);
    const auto flag = [&](uint64_t at, uint32_t bit) { return file.U32(offset + at) != 0 ? bit : 0u; };
    const uint32_t fromRecord = flag(8, OBJECT_FLAG_VISIBLE) | flag(12, OBJECT_FLAG_MANAGED) |
                                flag(16, OBJECT_FLAG_SOLID) | flag(24, OBJECT_FLAG_PERSISTENT);
    constexpr uint32_t RECORD_BITS =
        OBJECT_FLAG_SOLID | OBJECT_FLAG_VISIBLE | OBJECT_FLAG_PERSISTENT | OBJECT_FLAG_MANAGED;
    m_flags = (m_flags & ~RECORD_BITS) | fromRecord;
    if ((fromRecord & OBJECT_FLAG_MANAGED) != 0) g_fManagedObjectTypes = true;
    m_depth = file.I32(offset + 20);
    m_parentObjectIndex = file.I32(offset + 28);
    m_maskIndex = file.I32(offset + 32);
}

// Reads the physics fields and finds where the event table starts.
bool CObjectHox::LoadPhysics(const WadView& file, uint64_t offset, uint64_t& eventsAt) {
    const bool withFriction = g_wadVersion >= 9;
    const uint64_t pointsAt = offset + (withFriction ? RECORD_POINTS_V9 : RECORD_POINTS_V6);
    const int32_t count = file.I32(offset + 68);
    if (!file.Holds(offset, pointsAt - offset) || count < 0 ||
        !file.Holds(pointsAt, static_cast<uint64_t>(count) * 8)) {
        dbg_csol.Output("OBJT: object %d: %d physics shape points at offset %llu lie outside the file\n", m_index,
                        count, static_cast<unsigned long long>(pointsAt));
        return false;
    }
    m_physicsObject = file.U32(offset + 36) != 0;
    m_physicsSensor = file.U32(offset + 40) != 0;
    m_physicsShape = file.I32(offset + 44);
    m_physicsDensity = file.F32(offset + 48);
    m_physicsRestitution = file.F32(offset + 52);
    m_physicsGroup = file.I32(offset + 56);
    m_physicsLinearDamping = file.F32(offset + 60);
    m_physicsAngularDamping = file.F32(offset + 64);
    m_physicsFriction = withFriction ? file.F32(offset + 72) : DEFAULT_FRICTION;
    m_physicsAwake = withFriction ? file.U32(offset + 76) != 0 : true;
    m_physicsKinematic = withFriction && file.U32(offset + 80) != 0;
    m_physicsShapePointCount = count;
    if (count > 0) {
        m_physicsShapePoints = static_cast<float*>(
            MemoryManager::Alloc(static_cast<size_t>(count) * 2 * sizeof(float), SOURCE_FILE, __LINE__, false));
        for (int32_t i = 0; i < 2 * count; ++i) m_physicsShapePoints[i] = file.F32(pointsAt + 4 * uint64_t(i));
    }
    eventsAt = pointsAt + static_cast<uint64_t>(count) * 8;
    return true;
}

bool CObjectHox::LoadEvents(const WadView& file, uint64_t offset) {
    const uint32_t types = file.Holds(offset, 4) ? file.U32(offset) : 0;
    if (!file.Holds(offset, 4) || !file.Holds(offset + 4, uint64_t{types} * 4)) {
        dbg_csol.Output("OBJT: object %d: event table at offset %llu lies outside the file\n", m_index,
                        static_cast<unsigned long long>(offset));
        return false;
    }
    for (uint32_t type = 0; type < types; ++type)
        if (!LoadEventList(file, static_cast<int>(type), file.U32(offset + 4 + 4 * uint64_t{type}))) return false;
    return true;
}

bool CObjectHox::LoadEventList(const WadView& file, int type, uint64_t offset) {
    const int32_t count = offset != 0 && file.Holds(offset, 4) ? file.I32(offset) : -1;
    if (count < 0 || !file.Holds(offset + 4, static_cast<uint64_t>(count) * 4)) {
        dbg_csol.Output("OBJT: object %d: list of event type %d at offset %llu lies outside the file\n", m_index,
                        type, static_cast<unsigned long long>(offset));
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        const uint64_t at = file.U32(offset + 4 + 4 * uint64_t(i));
        auto* event = new CEvent();
        event->m_owner = m_index;
        if (at == 0 || !file.Holds(at, 4) || !event->LoadFromChunk(file, at + 4)) {
            delete event;
            dbg_csol.Output("OBJT: object %d: event record of type %d at offset %llu lies outside the file\n",
                            m_index, type, static_cast<unsigned long long>(at));
            return false;
        }
        const uint64_t key = EventKey(type, file.I32(at));
        if (CEvent** replaced = m_eventsMap->FindCheckKey(key)) delete *replaced;
        m_eventsMap->Insert(key, event);
    }
    return true;
}

void CObjectHox::SetName(const char* name) {
    ZubStrFree(m_pName);
    m_pName = name != nullptr && name[0] != '\0' ? ZubStrDup(name) : nullptr;
}

void CObjectHox::SetNameRef(char* name) {
    ZubStrFree(m_pName);
    m_pName = name;
}

void CObjectHox::AddInstance(CInstance* instance) {
    m_instances.Append(instance);
    for (CObjectHox* type = this; type != nullptr; type = type->m_pParent) type->m_instancesRecursive.Append(instance);
}

void CObjectHox::RemoveInstance(CInstance* instance) {
    m_instances.Remove(instance);
    for (CObjectHox* type = this; type != nullptr; type = type->m_pParent) type->m_instancesRecursive.Remove(instance);
}

void CObjectHox::ClearInstanceInfo() {
    m_instances.Clear();
    m_instancesRecursive.Clear();
}

CEvent* CObjectHox::GetEventRecursive(int type, int number) const {
    CEvent** found = m_eventsMap->FindCheckKey(EventKey(type, number));
    return found != nullptr ? *found : nullptr;
}

CEvent* CObjectHox::GetEventDirect(int type, int number) const {
    CEvent* event = GetEventRecursive(type, number);
    return event != nullptr && event->m_owner == m_index ? event : nullptr;
}

bool CObjectHox::HasEventRecursive(int etype, int number) const {
    OBJECT_ASSERT(((etype < 0) || (etype > MAX_EVENT_TYPE)) == false);
    return GetEventRecursive(etype, number) != nullptr;
}

bool CObjectHox::IsDecendentOf(int index) const {
    for (const CObjectHox* type = Object_Data(m_parentObjectIndex); type != nullptr;
         type = Object_Data(type->m_parentObjectIndex))
        if (type->m_index == index) return true;
    return false;
}

void CObjectHox::CopyParentEvents() {
    for (const CObjectHox* ancestor = Object_Data(m_parentObjectIndex); ancestor != nullptr;
         ancestor = Object_Data(ancestor->m_parentObjectIndex))
        for (const auto& slot : *ancestor->m_eventsMap)
            if (m_eventsMap->FindCheckKey(slot.key) == nullptr) m_eventsMap->Insert(slot.key, slot.value);
}

void CObjectHox::AddEventForChildrenRecursively(CEvent* event, const CObjectHox* other, int type) {
    for (const auto& child : *other->m_children) {
        const uint64_t key = EventKey(type, child.value->m_index);
        if (m_eventsMap->FindCheckKey(key) != nullptr) continue;
        m_eventsMap->Insert(key, event);
        AddEventForChildrenRecursively(event, child.value, type);
    }
}

void CObjectHox::ExpandCollisionEvents() {
    if ((m_flags & OBJECT_FLAG_COLLISIONS_EXPANDED) != 0) return;
    if (m_pParent != nullptr) m_pParent->ExpandCollisionEvents();
    std::vector<CollisionToExpand>& scratch = ExpandScratch();
    scratch.clear();
    for (const auto& slot : *m_eventsMap) {
        if (!IsCollisionKey(slot.key)) continue;
        const CObjectHox* other = Object_Data(EventKeyNumber(slot.key));
        if (other != nullptr && other->m_children->m_numUsed > 0) scratch.push_back({slot.value, other});
    }
    for (const CollisionToExpand& item : scratch)
        AddEventForChildrenRecursively(item.event, item.other, EVENT_COLLISION);
    if (m_pParent != nullptr)
        for (const auto& slot : *m_pParent->m_eventsMap)
            if (IsCollisionKey(slot.key) && Object_Exists(EventKeyNumber(slot.key)) &&
                m_eventsMap->FindCheckKey(slot.key) == nullptr)
                m_eventsMap->Insert(slot.key, slot.value);
    m_flags |= OBJECT_FLAG_COLLISIONS_EXPANDED;
}

void CObjectHox::SetInCollisionRecursive() {
    if ((m_flags & (OBJECT_FLAG_COLLISION_EVENTS | OBJECT_FLAG_IN_COLLISION)) != 0) return;
    m_flags |= OBJECT_FLAG_IN_COLLISION;
    for (const auto& child : *m_children) child.value->SetInCollisionRecursive();
}

void CObjectHox::ClearParentEvents() {
    std::vector<uint64_t> inherited;
    for (const auto& slot : *m_eventsMap)
        if (slot.value->m_owner != m_index) inherited.push_back(slot.key);
    for (uint64_t key : inherited) m_eventsMap->DeleteCheckKey(key);
}
