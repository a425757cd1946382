#include <cmath>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_LayersBuild.h"
#include "Files/Room/Room_Main.h"

namespace {

// The depth cut toward zero to a whole number, within the int range.
int WholeDepth(float depth) {
    if (std::isnan(depth)) return 0;
    const double clamped = std::fmax(std::fmin(static_cast<double>(depth), 2147483647.0), -2147483648.0);
    return static_cast<int>(clamped);
}

bool OnLayer(const CInstance* instance) { return (instance->i_flags & INSTANCE_FLAG_ON_LAYER) != 0; }
bool Deactivated(const CInstance* instance) { return (instance->i_flags & INSTANCE_DEACTIVATED) != 0; }

CLayerInstanceElement* InstanceElement(CRoom* room, int instanceID) {
    CLayerInstanceElement** found = room->m_LayerInstanceElementLookup.Find(instanceID);
    return found != nullptr ? *found : nullptr;
}

bool IsDeactivatedInstanceElement(const CLayerElementBase* element) {
    if (element->Kind() != eLayerElementType_Instance) return false;
    const CInstance* instance = static_cast<const CLayerInstanceElement*>(element)->m_pInstance;
    return instance != nullptr && Deactivated(instance);
}

void PlaceInstance(CInstance* instance, const CLayer* layer) {
    Layer_SetInstanceLayer(instance, layer);
    instance->i_depth = static_cast<float>(layer->m_depth);
}

// Takes the element out of the room's maps and its layer and returns it to
// its pool; false when the element stands on another layer than the one named.
bool DropInstanceElement(CRoom* room, CLayer* layer, CLayerInstanceElement* element, int instanceID) {
    if (element->m_pLayer != layer) {
        ZubWarning("Layer system integrity compromised, instance %d not on layer %d\n", instanceID, layer->m_id);
        return false;
    }
    room->m_LayerElementLookup.Delete(element->m_id);
    room->m_LayerInstanceElementLookup.Delete(instanceID);
    if (room->m_pLastLayerElementLookedUp == element) room->m_pLastLayerElementLookedUp = nullptr;
    if ((element->m_type & LAYER_ELEMENT_MARKED) != 0) g_LayerElementDeletedList.erase(element);
    ListUnlink<CLayerElementBase>(layer->m_elements, element);
    CLayerManager::ReturnElementToPool(element);
    return true;
}

void FreeLayerWhenDynamicAndEmpty(CRoom* room, CLayer* layer) {
    if (layer->m_dynamic && layer->m_elements.m_Count == 0) CLayerManager::RemoveLayer(room, layer->m_id, false);
}

}  // namespace

void Layer_SetInstanceLayer(CInstance* instance, const CLayer* layer) {
    instance->i_flags &= ~INSTANCE_LAYER_FLAGS;
    instance->i_flags |= INSTANCE_FLAG_ON_LAYER;
    if (layer->m_kind != LAYER_KIND_ROOM) instance->i_flags |= INSTANCE_FLAG_ON_UI_LAYER;
    if (layer->m_kind == LAYER_KIND_UI_GUI) instance->i_flags |= INSTANCE_FLAG_ON_GUI_LAYER;
    instance->i_layer = layer->m_id;
}

void Layer_ClearInstanceLayer(CInstance* instance) {
    instance->i_layer = -1;
    instance->i_flags &= ~INSTANCE_LAYER_FLAGS;
}

// An instance the room data already placed goes to its element's layer
// rather than to a depth layer.
void CLayerManager::AddInstance(CRoom* room, CInstance* instance) {
    if (room == nullptr || instance == nullptr || OnLayer(instance)) return;
    if (!m_bInitialised) Init();
    if (instance->i_layer != -1) {
        if (CLayer* named = GetLayerFromID(room, instance->i_layer))
            return AddInstanceToLayer(room, named, instance, 0);
    }
    const CLayerInstanceElement* waiting = InstanceElement(room, instance->i_id);
    if (waiting != nullptr && waiting->m_pInstance == nullptr && waiting->m_pLayer != nullptr)
        return AddInstanceToLayer(room, waiting->m_pLayer, instance, 0);
    const int depth = WholeDepth(instance->i_depth);
    for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr && layer->m_depth <= depth; layer = layer->m_pNext)
        if (layer->m_dynamic && layer->m_depth == depth) return AddInstanceToLayer(room, layer, instance, 0);
    AddInstanceToLayer(room, AddDynamicLayer(room, depth), instance, 0);
}

// A room-data element is used where it stands, so the instance takes that
// element's layer.
void CLayerManager::AddInstanceToLayer(CRoom* room, CLayer* layer, CInstance* instance, int order) {
    if (room == nullptr || layer == nullptr || instance == nullptr || OnLayer(instance)) return;
    CLayerInstanceElement* element = InstanceElement(room, instance->i_id);
    if (element != nullptr && element->m_pInstance != nullptr) {
        ZubWarning("Attempting to add instance %d multiple times to a layer\n", instance->i_id);
        return;
    }
    const bool fromRoomData = element != nullptr;
    if (!fromRoomData) {
        element = GetNewInstanceElement();
        element->m_id = NextElementID();
        element->m_instanceID = instance->i_id;
        element->m_order = order;
    }
    element->m_pInstance = instance;
    PlaceInstance(instance, fromRoomData && element->m_pLayer != nullptr ? element->m_pLayer : layer);
    element->m_bRuntimeDataInitialised = true;
    if (!fromRoomData)
        AddElementToLayer(room, layer, element, (instance->i_flags & INSTANCE_IN_DEACTIVATED_LIST) != 0);
    else if (Deactivated(instance))
        UpdateInstanceActivation(room, instance);
}

void CLayerManager::UpdateInstanceActivation(CRoom* room, CInstance* instance) {
    if (room == nullptr || instance == nullptr || !OnLayer(instance)) return;
    CLayer* layer = GetLayerFromID(room, instance->i_layer);
    CLayerInstanceElement* element = InstanceElement(room, instance->i_id);
    if (layer == nullptr || element == nullptr || element->m_pLayer == nullptr) return;
    if (layer->m_kind != LAYER_KIND_ROOM) return;
    CLayer* holder = element->m_pLayer;
    ListUnlink<CLayerElementBase>(holder->m_elements, element);
    if (Deactivated(instance))
        ListAppend<CLayerElementBase>(holder->m_elements, element);
    else
        ListPrepend<CLayerElementBase>(holder->m_elements, element);
}

void CLayerManager::SortDeactivatedInstances(CLayer* layer) {
    if (layer == nullptr || layer->m_kind != LAYER_KIND_ROOM) return;
    for (CLayerElementBase* element = layer->m_elements.m_pLast; element != nullptr;) {
        CLayerElementBase* previous = element->m_pPrev;
        if (IsDeactivatedInstanceElement(element)) {
            ListUnlink<CLayerElementBase>(layer->m_elements, element);
            ListAppend<CLayerElementBase>(layer->m_elements, element);
        }
        element = previous;
    }
}

void CLayerManager::RemoveDisconnectedInstances(CRoom* room, CLayer* layer) {
    if (room == nullptr || layer == nullptr) return;
    std::vector<int> disconnected;
    for (CLayerElementBase* element = layer->m_elements.m_pFirst; element != nullptr; element = element->m_pNext)
        if (element->Kind() == eLayerElementType_Instance &&
            static_cast<CLayerInstanceElement*>(element)->m_pInstance == nullptr)
            disconnected.push_back(element->m_id);
    for (int id : disconnected) RemoveElement(room, id, true, false, true);
}

void CLayerManager::RemoveInstance(CRoom* room, CInstance* instance) {
    if (instance == nullptr || !OnLayer(instance)) return;
    if (CLayer* layer = GetLayerFromID(room, instance->i_layer))
        RemoveInstanceFromLayer(room, layer, instance);
    else
        Layer_ClearInstanceLayer(instance);
}

void CLayerManager::RemoveInstanceFromLayer(CRoom* room, CLayer* layer, CInstance* instance) {
    if (room == nullptr || layer == nullptr || instance == nullptr || !OnLayer(instance)) return;
    CLayerInstanceElement* element = InstanceElement(room, instance->i_id);
    if (element == nullptr || element->m_pLayer == nullptr) return;
    if (!DropInstanceElement(room, layer, element, instance->i_id)) return;
    Layer_ClearInstanceLayer(instance);
    FreeLayerWhenDynamicAndEmpty(room, layer);
}

void CLayerManager::RemoveStorageInstanceFromLayer(CRoom* room, CLayer* layer, int instanceID) {
    if (room == nullptr || layer == nullptr || instanceID == -1) return;
    CLayerInstanceElement* element = InstanceElement(room, instanceID);
    if (element == nullptr || element->m_pLayer == nullptr) return;
    if (!DropInstanceElement(room, layer, element, instanceID)) return;
    FreeLayerWhenDynamicAndEmpty(room, layer);
}

void CLayerManager::ChangeInstanceDepth(CRoom* room, CInstance* instance) {
    if (room == nullptr || instance == nullptr || !OnLayer(instance)) return;
    CLayer* layer = GetLayerFromID(room, instance->i_layer);
    if (layer == nullptr) return;
    const int depth = WholeDepth(instance->i_depth);
    if (depth == layer->m_depth) return;
    const bool near = std::fabs(instance->i_depth - static_cast<float>(layer->m_depth)) < 20.0f;
    if (near && layer->m_dynamic && layer->m_elements.m_Count == 1) {
        if (layer->m_elements.m_pFirst == InstanceElement(room, instance->i_id))
            ChangeLayerDepth(room, layer, depth, true);
        return;
    }
    RemoveInstanceFromLayer(room, layer, instance);
    instance->i_layer = -1;
    AddInstance(room, instance);
}

int CLayerManager::GetLayerIDForInstance(CRoom* room, int instanceID) {
    if (room == nullptr) return -1;
    const CLayerInstanceElement* element = InstanceElement(room, instanceID);
    return element != nullptr && element->m_pLayer != nullptr ? element->m_pLayer->m_id : -1;
}

// ---------------------------------------------------------------- by name

const char* Layer_InstanceLayerName(const CInstance* instance) {
    if (instance == nullptr || !OnLayer(instance)) return nullptr;
    const CLayer* layer = CLayerManager::GetLayerFromID(Run_Room, instance->i_layer);
    return layer != nullptr && !layer->m_dynamic ? layer->m_pName : nullptr;
}

void Layer_JoinNamed(CRoom* room, CInstance* instance, const char* name) {
    if (room == nullptr || instance == nullptr) return;
    CLayerManager::RemoveInstance(room, instance);
    Layer_ClearInstanceLayer(instance);
    if (name == nullptr) return CLayerManager::AddInstance(room, instance);
    CLayer* layer = CLayerManager::GetLayerFromName(room, name);
    if (layer == nullptr) layer = CLayerManager::AddLayer(room, WholeDepth(instance->i_depth), name);
    CLayerManager::AddInstanceToLayer(room, layer, instance, 0);
}
