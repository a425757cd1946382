#include <algorithm>

#include "Files/Code/Code_Error.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr float MIN_DEPTH = -16000.0f;
constexpr float MAX_DEPTH = 16000.0f;
constexpr int32_t NO_DESTROY_INSTANCE_ID = -14;

bool AsciiEqualNoCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        const char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
        const char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b + 32) : *b;
        if (ca != cb) return false;
    }
    return *a == *b;
}

bool NameMatches(const char* elementName, const char* name)
{
    return elementName != nullptr && AsciiEqualNoCase(elementName, name);
}

CInstance* InstanceOf(const CLayerElementBase* element)
{
    if (element->Kind() != eLayerElementType_Instance) return nullptr;
    return static_cast<const CLayerInstanceElement*>(element)->m_pInstance;
}

// The element's instance when it is still alive: an instance freed without
// leaving its layer has left the id map, and its pointer must not be followed.
CInstance* LiveInstanceOf(const CLayerElementBase* element)
{
    CInstance* instance = InstanceOf(element);
    if (instance == nullptr) return nullptr;
    const int32_t id = static_cast<const CLayerInstanceElement*>(element)->m_instanceID;
    return id >= 0 && CInstance::Find(id) == instance ? instance : nullptr;
}

bool InDeactivatedList(const CInstance* instance)
{
    return instance != nullptr && (instance->i_flags & INSTANCE_IN_DEACTIVATED_LIST) != 0;
}

// An instance element whose instance is not in the room's deactivated list.
bool IsLeadingInstance(const CLayerElementBase* element)
{
    return element->Kind() == eLayerElementType_Instance && !InDeactivatedList(InstanceOf(element));
}

bool IsTrailingInstance(const CLayerElementBase* element)
{
    return element->Kind() == eLayerElementType_Instance && InDeactivatedList(InstanceOf(element));
}

// Deletes the map entry only while it still names the value.
template <typename Map, typename V>
void DeleteIfSame(Map& map, int key, V value)
{
    auto* found = map.FindCheckKey(key);
    if (found != nullptr && *found == value) map.DeleteCheckKey(key);
}

void SetInstanceOnLayer(CInstance* instance, const CLayer* layer)
{
    instance->i_layer = layer->m_id;
    instance->i_flags &= ~INSTANCE_LAYER_FLAGS;
    instance->i_flags |= INSTANCE_FLAG_ON_LAYER;
    if (layer->m_kind != LAYER_KIND_ROOM) instance->i_flags |= INSTANCE_FLAG_ON_UI_LAYER;
    if (layer->m_kind == LAYER_KIND_UI_GUI) instance->i_flags |= INSTANCE_FLAG_ON_GUI_LAYER;
}

// Marks the instance for removal by the room at the end of the step.
void MarkInstanceDestroyed(CInstance* instance) { instance->i_flags |= INSTANCE_MARKED; }

}  // namespace

CLayerManager::DestroyInstanceFn CLayerManager::ms_pDestroyInstance = MarkInstanceDestroyed;

// ---- layers ----

void CLayerManager::InsertLayerIntoActiveList(CRoom* room, CLayer* layer)
{
    if (room == nullptr || layer == nullptr) return;
    CLayer* before = room->m_Layers.m_pFirst;
    if (layer->m_kind == LAYER_KIND_ROOM) {
        while (before != nullptr && (before->m_kind != LAYER_KIND_ROOM || before->m_depth <= layer->m_depth))
            before = before->m_pNext;
    } else {
        while (before != nullptr && before->m_kind != LAYER_KIND_ROOM && before->m_depth <= layer->m_depth)
            before = before->m_pNext;
    }
    ListInsertBefore(room->m_Layers, layer, before);
    room->m_LayerLookup.Insert(layer->m_id, layer);
}

CLayer* CLayerManager::NewRunTimeLayer(int depth, bool dynamic, int kind)
{
    CLayer* layer = m_LayerPool.GetFromPool();
    layer->m_id = NextLayerID();
    layer->m_depth = depth;
    layer->m_dynamic = dynamic;
    layer->m_kind = kind;
    return layer;
}

CLayer* CLayerManager::AddLayer(CRoom* room, int depth, const char* name, int kind)
{
    CLayer* layer = NewRunTimeLayer(depth, false, kind);
    RenameLayer(layer, name);
    InsertLayerIntoActiveList(room, layer);
    return layer;
}

CLayer* CLayerManager::AddDynamicLayer(CRoom* room, int depth)
{
    CLayer* layer = NewRunTimeLayer(depth, true, LAYER_KIND_ROOM);
    InsertLayerIntoActiveList(room, layer);
    return layer;
}

void CLayerManager::RenameLayer(CLayer* layer, const char* name)
{
    if (layer == nullptr) return;
    FreeOwnedLayerText(layer->m_pName);
    layer->m_pName = name != nullptr ? zub_strdup(name) : nullptr;
}

void CLayerManager::UnlinkAndFreeLayer(CRoom* room, CLayer* layer)
{
    ListUnlink(room->m_Layers, layer);
    DeleteIfSame(room->m_LayerLookup, layer->m_id, layer);
    ReturnLayerToPool(layer);
}

void CLayerManager::RemoveLayer(CRoom* room, int layerID, bool)
{
    CLayer* layer = GetLayerFromID(room, layerID);
    if (layer == nullptr || layer->m_beingRemoved) return;
    layer->m_beingRemoved = true;
    while (CLayerElementBase* element = layer->m_elements.m_pFirst) RemoveElement(room, layer, element, true, true);
    UnlinkAndFreeLayer(room, layer);
}

void CLayerManager::ChangeLayerDepth(CRoom* room, CLayer* layer, int depth, bool merge)
{
    if (room == nullptr || layer == nullptr || layer->m_depth == depth) return;
    const bool forward = depth < layer->m_depth;
    layer->m_depth = depth;
    const bool canMerge = merge && layer->m_dynamic;
    if (forward)
        MoveLayerForward(room, layer, canMerge);
    else
        MoveLayerBack(room, layer, canMerge);
}

void CLayerManager::ChangeLayerDepth(CRoom* room, int layerID, int depth, bool merge)
{
    ChangeLayerDepth(room, GetLayerFromID(room, layerID), depth, merge);
}

void CLayerManager::MoveLayerForward(CRoom* room, CLayer* layer, bool merge)
{
    CLayer* other = layer->m_pPrev;
    while (other != nullptr && other->m_kind == layer->m_kind && other->m_depth >= layer->m_depth) {
        if (merge && other->m_dynamic && other->m_depth == layer->m_depth) {
            MergeLayer(room, layer, other);
            return;
        }
        other = other->m_pPrev;
    }
    ListUnlink(room->m_Layers, layer);
    ListInsertAfter(room->m_Layers, layer, other);
}

void CLayerManager::MoveLayerBack(CRoom* room, CLayer* layer, bool merge)
{
    CLayer* other = layer->m_pNext;
    while (other != nullptr && other->m_kind == layer->m_kind && other->m_depth <= layer->m_depth) {
        if (merge && other->m_dynamic && other->m_depth == layer->m_depth) {
            MergeLayer(room, layer, other);
            return;
        }
        other = other->m_pNext;
    }
    ListUnlink(room->m_Layers, layer);
    ListInsertBefore(room->m_Layers, layer, other);
}

// Active instances go in front of the target's, the other elements behind
// the target's active instances and deactivated ones in front of the
// target's deactivated ones.
void CLayerManager::MergeLayer(CRoom* room, CLayer* from, CLayer* into)
{
    LinkedList<CLayerElementBase>& target = into->m_elements;
    CLayerElementBase* targetFirst = target.m_pFirst;
    CLayerElementBase* middleAnchor = nullptr;
    CLayerElementBase* targetTrailing = targetFirst;
    for (; targetTrailing != nullptr && !IsTrailingInstance(targetTrailing); targetTrailing = targetTrailing->m_pNext)
        if (targetTrailing->Kind() == eLayerElementType_Instance) middleAnchor = targetTrailing;

    enum { LEADING, MIDDLE, TRAILING } run = LEADING;
    while (CLayerElementBase* element = ListPopFirst(from->m_elements)) {
        element->m_pLayer = into;
        if (CInstance* instance = InstanceOf(element)) instance->i_layer = into->m_id;
        if (run == LEADING && !IsLeadingInstance(element)) run = MIDDLE;
        if (run == MIDDLE && IsTrailingInstance(element)) run = TRAILING;
        if (run == LEADING) {
            ListInsertBefore(target, element, targetFirst);
        } else if (run == TRAILING) {
            ListInsertBefore(target, element, targetTrailing);
        } else if (middleAnchor != nullptr) {
            ListInsertAfter(target, element, middleAnchor);
            middleAnchor = element;
        } else {
            ListInsertBefore(target, element, targetFirst);
        }
    }
    UnlinkAndFreeLayer(room, from);
}

CLayer* CLayerManager::GetLayerFromID(CRoom* room, int id)
{
    if (room == nullptr) return nullptr;
    CLayer** found = room->m_LayerLookup.FindCheckKey(id);
    return found != nullptr ? *found : nullptr;
}

CLayer* CLayerManager::GetLayerFromName(CRoom* room, const char* name)
{
    if (room == nullptr || name == nullptr) return nullptr;
    for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext)
        if (NameMatches(layer->m_pName, name)) return layer;
    return nullptr;
}

int CLayerManager::GetLayerDepth(CRoom* room, int id)
{
    const CLayer* layer = GetLayerFromID(room, id);
    return layer != nullptr ? layer->m_depth : -1;
}

CLayer* CLayerManager::GetLayerWithDepth(CRoom* room, int depth, bool dynamicOnly)
{
    if (room == nullptr) return nullptr;
    for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr && layer->m_depth <= depth; layer = layer->m_pNext)
        if (layer->m_depth == depth && (!dynamicOnly || layer->m_dynamic)) return layer;
    return nullptr;
}

int CLayerManager::GetNumLayersInRoom(const CRoom* room) { return room != nullptr ? room->m_Layers.m_Count : 0; }

CLayer* CLayerManager::GetNthLayerInRoom(CRoom* room, int n)
{
    if (room == nullptr || n < 0) return nullptr;
    CLayer* layer = room->m_Layers.m_pFirst;
    for (; layer != nullptr && n > 0; --n) layer = layer->m_pNext;
    return layer;
}

// ---- elements ----

void CLayerManager::PlaceByOrder(CLayer* layer, CLayerElementBase* element)
{
    LinkedList<CLayerElementBase>& list = layer->m_elements;
    if (list.m_pFirst == nullptr || list.m_pFirst->m_order < element->m_order) {
        ListPrepend(list, element);
        return;
    }
    CLayerElementBase* after = list.m_pFirst;
    while (after->m_pNext != nullptr && after->m_pNext->m_order >= element->m_order) after = after->m_pNext;
    ListInsertAfter(list, element, after);
}

void CLayerManager::PlaceOnOrdinaryLayer(CRoom*, CLayer* layer, CLayerElementBase* element)
{
    LinkedList<CLayerElementBase>& list = layer->m_elements;
    if (element->Kind() == eLayerElementType_Instance) {
        ListPrepend(list, element);
        return;
    }
    CLayerElementBase* lastInstance = nullptr;
    for (CLayerElementBase* e = list.m_pFirst; e != nullptr && IsLeadingInstance(e); e = e->m_pNext) lastInstance = e;
    ListInsertAfter(list, element, lastInstance);
}

void CLayerManager::AddElementToLayer(CRoom* room, CLayer* layer, CLayerElementBase* element, bool atEnd)
{
    if (room == nullptr || layer == nullptr || element == nullptr) return;
    if (element->m_order != 0 || (layer->IsGuiLayer() && !atEnd))
        PlaceByOrder(layer, element);
    else if (atEnd)
        ListAppend(layer->m_elements, element);
    else
        PlaceOnOrdinaryLayer(room, layer, element);
    element->m_pLayer = layer;
    room->m_LayerElementLookup.Insert(element->m_id, element);
    if (element->Kind() == eLayerElementType_Instance) {
        auto* instanceElement = static_cast<CLayerInstanceElement*>(element);
        room->m_LayerInstanceElementLookup.Insert(instanceElement->m_instanceID, instanceElement);
    }
}

int CLayerManager::AddNewElement(CRoom* room, CLayer* layer, CLayerElementBase* element, bool buildRuntimeData)
{
    if (room == nullptr || layer == nullptr || element == nullptr) return -1;
    element->m_id = NextElementID();
    AddElementToLayer(room, layer, element, false);
    if (buildRuntimeData) BuildElementRuntimeData(room, layer, element);
    return element->m_id;
}

int CLayerManager::AddNewElementAtDepth(CRoom* room, int depth, CLayerElementBase* element, bool buildRuntimeData,
                                        bool useDynamicLayer)
{
    if (room == nullptr || element == nullptr) return -1;
    CLayer* layer = GetLayerWithDepth(room, depth, useDynamicLayer);
    if (layer == nullptr) {
        if (!useDynamicLayer) return -1;
        layer = AddDynamicLayer(room, depth);
    }
    return AddNewElement(room, layer, element, buildRuntimeData);
}

void CLayerManager::MoveElement(CRoom* room, CLayerElementBase* element, CLayer* layer)
{
    if (room == nullptr || element == nullptr || layer == nullptr || element->m_pLayer == layer) return;
    if (element->m_pLayer != nullptr) ListUnlink(element->m_pLayer->m_elements, element);
    CInstance* instance = InstanceOf(element);
    if (instance != nullptr) SetInstanceOnLayer(instance, layer);
    AddElementToLayer(room, layer, element, false);
    if (instance != nullptr) UpdateInstanceActivation(room, instance);
}

void CLayerManager::DetachInstanceElement(CRoom* room, CLayerInstanceElement* element, CInstance* instance,
                                          bool destroyInstance)
{
    if (room != nullptr) DeleteIfSame(room->m_LayerInstanceElementLookup, element->m_instanceID, element);
    element->m_pInstance = nullptr;
    if (instance == nullptr) return;
    instance->i_layer = -1;
    instance->i_flags &= ~(INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_ON_UI_LAYER);
    if (destroyInstance && element->m_instanceID != NO_DESTROY_INSTANCE_ID) ms_pDestroyInstance(instance);
}

void CLayerManager::RemoveElement(CRoom* room, CLayer* layer, CLayerElementBase* element, bool destroyInstance,
                                  bool takeOutOfRemovalSet)
{
    if (layer == nullptr || element == nullptr) return;
    if (takeOutOfRemovalSet) {
        g_LayerElementDeletedList.erase(element);
        element->m_type &= ~LAYER_ELEMENT_MARKED;
    }
    if (room != nullptr) {
        DeleteIfSame(room->m_LayerElementLookup, element->m_id, element);
        if (room->m_pLastLayerElementLookedUp == element) room->m_pLastLayerElementLookedUp = nullptr;
    }
    CInstance* standing = LiveInstanceOf(element);  // cleaning the runtime data forgets it
    CleanElementRuntimeData(room, element);
    const int kind = element->Kind();
    if (kind < eLayerElementType_Background || kind > eLayerElementType_Text) {
        ZubError("Trying to remove layer element of unknown type: %d\n", element->m_type);
        return;
    }
    if (kind == eLayerElementType_Instance)
        DetachInstanceElement(room, static_cast<CLayerInstanceElement*>(element), standing, destroyInstance);
    ListUnlink(layer->m_elements, element);
    ReturnElementToPool(element);
}

void CLayerManager::RemoveElement(CRoom* room, int elementID, bool freeEmptyDynamicLayer, bool destroyInstance,
                                  bool takeOutOfRemovalSet)
{
    RemoveElement(room, GetElementFromID(room, elementID), freeEmptyDynamicLayer, destroyInstance,
                  takeOutOfRemovalSet);
}

void CLayerManager::RemoveElement(CRoom* room, CLayerElementBase* element, bool freeEmptyDynamicLayer,
                                  bool destroyInstance, bool takeOutOfRemovalSet)
{
    if (element == nullptr) return;
    CLayer* layer = element->m_pLayer;
    RemoveElement(room, layer, element, destroyInstance, takeOutOfRemovalSet);
    if (freeEmptyDynamicLayer && layer != nullptr && layer->m_dynamic && layer->m_elements.m_Count == 0)
        RemoveLayer(room, layer->m_id, false);
}

void CLayerManager::MarkElementForRemoval(CLayerElementBase* element)
{
    if (element == nullptr) return;
    element->m_type |= LAYER_ELEMENT_MARKED;
    g_LayerElementDeletedList.insert(element);
}

void CLayerManager::ProcessLayerElementDeletedList()
{
    const std::vector<CLayerElementBase*> marked(g_LayerElementDeletedList.begin(), g_LayerElementDeletedList.end());
    for (CLayerElementBase* element : marked) {
        element->m_type &= ~LAYER_ELEMENT_MARKED;
        RemoveElement(Run_Room, element, true, false, false);
    }
    g_LayerElementDeletedList.clear();
}

CLayerElementBase* CLayerManager::GetElementFromID(CRoom* room, int id, CLayer** outLayer)
{
    if (room == nullptr) return nullptr;
    CLayerElementBase* element = room->m_pLastLayerElementLookedUp;
    if (element == nullptr || element->m_id != id) {
        CLayerElementBase** found = room->m_LayerElementLookup.FindCheckKey(id);
        element = found != nullptr ? *found : nullptr;
        room->m_pLastLayerElementLookedUp = element;
    }
    if (element != nullptr && outLayer != nullptr) *outLayer = element->m_pLayer;
    return element;
}

CLayerElementBase* CLayerManager::GetElementFromID(CLayer* layer, int id)
{
    if (layer == nullptr) return nullptr;
    for (CLayerElementBase* element = layer->m_elements.m_pFirst; element != nullptr; element = element->m_pNext)
        if (element->m_id == id) return element;
    return nullptr;
}

CLayerElementBase* CLayerManager::GetElementFromName(CRoom* room, const char* name, CLayer** outLayer)
{
    if (room == nullptr || name == nullptr) return nullptr;
    for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext) {
        CLayerElementBase* element = GetElementFromName(layer, name);
        if (element == nullptr) continue;
        if (outLayer != nullptr) *outLayer = layer;
        return element;
    }
    return nullptr;
}

CLayerElementBase* CLayerManager::GetElementFromName(CLayer* layer, const char* name)
{
    if (layer == nullptr || name == nullptr) return nullptr;
    for (CLayerElementBase* element = layer->m_elements.m_pFirst; element != nullptr; element = element->m_pNext)
        if (NameMatches(element->m_pName, name)) return element;
    return nullptr;
}

CLayerElementBase* CLayerManager::GetFirstElementOfType(CLayer* layer, int kind)
{
    if (layer == nullptr) return nullptr;
    for (CLayerElementBase* element = layer->m_elements.m_pLast; element != nullptr; element = element->m_pPrev)
        if (element->Kind() == kind) return element;
    return nullptr;
}

// ---- target room and forced depth ----

CRoom* CLayerManager::GetTargetRoomObj()
{
    if (m_nTargetRoom == -1) return Run_Room;
    const size_t index = static_cast<size_t>(m_nTargetRoom);
    if (m_nTargetRoom >= 0 && index < Run_Room_List.size()) {
        CRoom* stored = Run_Room_List[index];
        if (stored != nullptr && stored->m_persistent) return stored;
    }
    CRoom* definition = Room_Data(m_nTargetRoom);
    return definition != nullptr ? definition : Run_Room;
}

void CLayerManager::SetForcedDepth(float depth) { m_ForcedDepth = std::clamp(depth, MIN_DEPTH, MAX_DEPTH); }
