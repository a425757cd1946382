#include "Files/Function/Function_Layer.h"

#include <cstdio>
#include <cstring>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"
#include "Files/Shader/Shader_Main.h"

// ---- shared helpers ----

void Layer_SetReal(RValue& result, double value)
{
    FREE_RValue(&result);
    result.kind = VALUE_REAL;
    result.flags = 0;
    result.val = value;
}

void Layer_SetBool(RValue& result, bool value)
{
    FREE_RValue(&result);
    result.kind = VALUE_BOOL;
    result.flags = 0;
    result.val = value ? 1.0 : 0.0;
}

void Layer_SetRef(RValue& result, uint32_t code, int32_t index)
{
    FREE_RValue(&result);
    result.kind = VALUE_REF;
    result.flags = 0;
    result.v64 = static_cast<int64_t>(static_cast<uint64_t>(code) << 32 | static_cast<uint32_t>(index));
}

bool Layer_CheckArgCount(int argc, int expected, const char* name)
{
    if (argc == expected) return true;
    ZubError("%s() - wrong number of arguments", name);
    return false;
}

CRoom* Layer_TargetRoom() { return CLayerManager::GetTargetRoomObj(); }

CLayer* Layer_GetLayerArg(CRoom* room, const RValue* args, int index)
{
    if (args[index].Kind() == VALUE_STRING) return CLayerManager::GetLayerFromName(room, ZubGetString(args, index));
    const int32_t id = ZubGetRef(args, index, REF_LAYER, 0, nullptr, true);
    return CLayerManager::GetLayerFromID(room, id);
}

CLayerElementBase* Layer_GetElementArg(CRoom* room, const RValue* args, int index, int kind)
{
    const int32_t id = ZubGetInt32(args, index);
    CLayerElementBase* element = CLayerManager::GetElementFromID(room, id);
    return element != nullptr && element->Kind() == kind ? element : nullptr;
}

int Layer_AddNewElement(CRoom* room, CLayer* layer, CLayerElementBase* element)
{
    return CLayerManager::AddNewElement(room, layer, element, room != nullptr && room == Run_Room);
}

void Layer_DestroyElement(CRoom* room, int32_t elementID)
{
    CLayerElementBase* element = CLayerManager::GetElementFromID(room, elementID);
    if (element == nullptr) return;
    if (room == Run_Room)
        CLayerManager::MarkElementForRemoval(element);
    else
        CLayerManager::RemoveElement(room, element, true, false, true);
}

namespace {

// ---- local helpers ----

CInstance* ElementInstance(CLayerElementBase* element)
{
    if (element->Kind() != eLayerElementType_Instance) return nullptr;
    return static_cast<CLayerInstanceElement*>(element)->m_pInstance;
}

bool IsDeactivated(const CInstance* instance) { return (instance->i_flags & INSTANCE_DEACTIVATED) != 0; }

bool InstanceIsOrDescends(const CInstance* instance, int32_t objectIndex)
{
    if (instance->i_objindex == objectIndex) return true;
    return instance->i_object != nullptr && instance->i_object->IsDecendentOf(objectIndex);
}

// The layer named by the first argument, after the count check; null when
// anything is missing.
CLayer* CountedLayerArg(int argc, int expected, const RValue* args, const char* name)
{
    if (!Layer_CheckArgCount(argc, expected, name)) return nullptr;
    CRoom* room = Layer_TargetRoom();
    return room != nullptr ? Layer_GetLayerArg(room, args, 0) : nullptr;
}

// Kind from a layer name: letter case counts.
int KindFromName(const char* name)
{
    if (std::strstr(name, "gui_gui_layer") != nullptr) return LAYER_KIND_UI_GUI;
    if (std::strstr(name, "gui_layer") != nullptr) return LAYER_KIND_UI_VIEW;
    return LAYER_KIND_ROOM;
}

void AppendNamedLayersAtDepth(RValue& array, const CRoom* room, int32_t depth)
{
    RValue ref{};
    for (const CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext) {
        if (layer->m_depth != depth || layer->m_dynamic) continue;
        Layer_SetRef(ref, REF_LAYER, layer->m_id);
        AddRValueToArray(&array, &ref);
    }
}

void NameLayerFromId(CLayer* layer)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s_%x", "_layer", static_cast<unsigned>(layer->m_id));
    CLayerManager::RenameLayer(layer, name);
}

void AddInstanceInCurrentRoom(CRoom* room, CLayer* layer, int32_t instanceID)
{
    CInstance* instance = CInstance::Find(instanceID);
    if (instance == nullptr) {
        ZubError("layer_add_instance() - could not find specified instance");
        return;
    }
    if ((instance->i_flags & INSTANCE_FLAG_ON_LAYER) != 0) {
        CLayer* present = CLayerManager::GetLayerFromID(room, instance->i_layer);
        if (present == layer) return;  // taking it off could free a dynamic layer
        if (present != nullptr) {
            CLayerManager::RemoveInstanceFromLayer(room, present, instance);
        } else {
            instance->i_layer = -1;
            instance->i_flags &= ~INSTANCE_LAYER_FLAGS;
        }
    }
    CLayerManager::AddInstanceToLayer(room, layer, instance);
}

// A stored room holds instance ids, not live instances.
void AddInstanceInStoredRoom(CRoom* room, CLayer* layer, int32_t instanceID)
{
    CLayerInstanceElement** found = room->m_LayerInstanceElementLookup.FindCheckKey(instanceID);
    CLayer* present = found != nullptr ? (*found)->m_pLayer : nullptr;
    if (present == layer) return;  // taking it off could free a dynamic layer
    if (present != nullptr && present->m_id != -1)
        CLayerManager::RemoveStorageInstanceFromLayer(room, present, instanceID);
    CLayerInstanceElement* element = CLayerManager::GetNewInstanceElement();
    element->m_instanceID = instanceID;
    element->m_id = CLayerManager::NextElementID();
    CLayerManager::AddElementToLayer(room, layer, element, false);
}

bool LayerHasInstanceId(const CLayer* layer, int32_t instanceID)
{
    const CInstance* instance = CInstance::Find(instanceID);
    if (instance == nullptr) {
        ZubWarning("layer_has_instance() - could not find specified instance\n");
        return false;
    }
    return (instance->i_flags & INSTANCE_FLAG_ON_LAYER) != 0 && instance->i_layer == layer->m_id;
}

bool LayerHasObject(CLayer* layer, int32_t objectIndex)
{
    for (CLayerElementBase* element = layer->m_elements.m_pFirst; element != nullptr; element = element->m_pNext) {
        const CInstance* instance = ElementInstance(element);
        if (instance != nullptr && InstanceIsOrDescends(instance, objectIndex)) return true;
    }
    return false;
}

void SetLayerInstancesActive(CLayer* layer, bool active)
{
    for (CLayerElementBase* element = layer->m_elements.m_pFirst; element != nullptr; element = element->m_pNext) {
        CInstance* instance = ElementInstance(element);
        if (instance == nullptr) continue;
        if (active)
            instance->Activate();
        else
            instance->Deactivate();
    }
}

void MarkActivation(CInstance* instance, bool deactivated)
{
    instance->SetDeactivated(deactivated);
    g_InstanceActivateDeactive.insert(instance);
}

void SetLayerOffset(RValue& result, int argc, RValue* args, const char* name, float CLayer::* field)
{
    Layer_SetReal(result, -1.0);
    CLayer* layer = CountedLayerArg(argc, 2, args, name);
    if (layer != nullptr && !layer->IsGuiLayer()) layer->*field = ZubGetFloat(args, 1);
}

void SetLayerFloat(RValue& result, int argc, RValue* args, const char* name, float CLayer::* field)
{
    Layer_SetReal(result, -1.0);
    CLayer* layer = CountedLayerArg(argc, 2, args, name);
    if (layer != nullptr) layer->*field = ZubGetFloat(args, 1);
}

void GetLayerFloat(RValue& result, int argc, RValue* args, const char* name, float CLayer::* field, bool roomOnly)
{
    Layer_SetReal(result, 0.0);
    CLayer* layer = CountedLayerArg(argc, 1, args, name);
    if (layer != nullptr && !(roomOnly && layer->IsGuiLayer())) Layer_SetReal(result, layer->*field);
}

// A method bound to a script, or a value that reads as a script index.
bool NeedsScriptInstance(const RValue& script)
{
    if (script.Kind() == VALUE_OBJECT) return script.pObj != nullptr && script.pObj->m_kind == OBJECT_KIND_SCRIPTREF;
    return INT32_RValue(&script) >= 0;
}

void EnsureScriptInstance(const RValue& script)
{
    if (CLayerManager::m_pScriptInstance == nullptr && NeedsScriptInstance(script))
        CLayerManager::m_pScriptInstance = new CInstance(0.0f, 0.0f, 0, g_DummyObjectIndex, false);
}

void SetLayerScript(RValue& result, int argc, RValue* args, const char* name, bool begin)
{
    Layer_SetReal(result, -1.0);
    CLayer* layer = CountedLayerArg(argc, 2, args, name);
    if (layer == nullptr) return;
    if (begin)
        layer->SetBeginScript(args[1]);
    else
        layer->SetEndScript(args[1]);
    EnsureScriptInstance(begin ? layer->m_beginScript : layer->m_endScript);
}

void GetLayerScript(RValue& result, int argc, RValue* args, const char* name, bool begin)
{
    Layer_SetRef(result, REF_SCRIPT, -1);
    CLayer* layer = CountedLayerArg(argc, 1, args, name);
    if (layer != nullptr) COPY_RValue(&result, begin ? &layer->m_beginScript : &layer->m_endScript);
}

}  // namespace

// ---- lookup, creation and destruction ----

void F_LayerGetId(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetRef(result, REF_LAYER, -1);
    CRoom* room = Layer_TargetRoom();
    if (room == nullptr) return;
    if (argc != 1) {
        ZubError("layer_get_id() - takes a single argument");
        return;
    }
    const CLayer* layer = CLayerManager::GetLayerFromName(room, ZubGetString(args, 0));
    if (layer != nullptr) Layer_SetRef(result, REF_LAYER, layer->m_id);
}

void F_LayerGetIdAtDepth(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc != 1) {
        ZubError("layer_get_id_at_depth() - takes a single argument");
        return;
    }
    FREE_RValue(&result);
    CreateArray(&result, 0);
    CRoom* room = Layer_TargetRoom();
    if (room != nullptr) AppendNamedLayersAtDepth(result, room, ZubGetInt32(args, 0));
    if (ArrayGetLength(&result) > 0) return;
    RValue missing{};
    Layer_SetRef(missing, REF_LAYER, -1);
    AddRValueToArray(&result, &missing);
}

void F_LayerGetDepth(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    if (!Layer_CheckArgCount(argc, 1, "layer_get_depth")) return;
    CRoom* room = Layer_TargetRoom();
    const CLayer* layer = room != nullptr ? Layer_GetLayerArg(room, args, 0) : nullptr;
    if (layer == nullptr) {
        ZubWarning("layer_get_depth() - layer not found in current room\n");
        return;
    }
    Layer_SetReal(result, layer->m_depth);
}

void F_LayerCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetRef(result, REF_LAYER, -1);
    if (argc < 1) {
        ZubError("layer_create() - must have at least 1 argument");
        return;
    }
    const int32_t depth = ZubGetInt32(args, 0);
    const char* name = argc >= 2 ? ZubGetString(args, 1) : nullptr;
    CRoom* room = Layer_TargetRoom();
    CLayer* layer = CLayerManager::m_LayerPool.GetFromPool();
    layer->m_id = CLayerManager::NextLayerID();
    layer->m_depth = depth;
    layer->m_dynamic = false;
    layer->m_kind = LAYER_KIND_ROOM;
    Layer_SetRef(result, REF_LAYER, layer->m_id);
    if (room == nullptr) {
        CLayerManager::ReturnLayerToPool(layer);
        return;
    }
    if (name != nullptr) CLayerManager::RenameLayer(layer, name);
    CLayerManager::InsertLayerIntoActiveList(room, layer);
    if (name != nullptr)
        layer->m_kind = KindFromName(name);
    else
        NameLayerFromId(layer);
}

void F_LayerDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    if (!Layer_CheckArgCount(argc, 1, "layer_destroy")) return;
    CRoom* room = Layer_TargetRoom();
    const CLayer* layer = room != nullptr ? Layer_GetLayerArg(room, args, 0) : nullptr;
    if (layer == nullptr) {
        ZubWarning("layer_destroy() - layer not found in current room\n");
        return;
    }
    CLayerManager::RemoveLayer(room, layer->m_id, false);
}

// ---- instances on a layer ----

void F_LayerDestroyInstances(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    if (argc != 1) {
        ZubError("layer_destroy_instances() - takes one argument");
        return;
    }
    CRoom* room = Layer_TargetRoom();
    if (room == nullptr) return;
    CLayer* layer = Layer_GetLayerArg(room, args, 0);
    if (layer == nullptr) {
        ZubWarning("layer_destroy_instances() - can't find specified layer\n");
        return;
    }
    CLayerElementBase* element = layer->m_elements.m_pFirst;
    while (element != nullptr) {
        if (element->Kind() != eLayerElementType_Instance) {
            element = element->m_pNext;
            continue;
        }
        CLayerElementBase* before = element->m_pPrev;
        CLayerElementBase* found = CLayerManager::GetElementFromID(room, element->m_id);
        CLayerManager::RemoveElement(room, layer, found != nullptr ? found : element, true, true);
        element = before != nullptr ? before->m_pNext : layer->m_elements.m_pFirst;
    }
}

void F_LayerAddInstance(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    if (!Layer_CheckArgCount(argc, 2, "layer_add_instance")) return;
    CRoom* room = Layer_TargetRoom();
    CLayer* layer = room != nullptr ? Layer_GetLayerArg(room, args, 0) : nullptr;
    if (layer == nullptr) {
        ZubError("layer_add_instance() - could not find specified layer in current room");
        return;
    }
    const int32_t instanceID = ZubGetInt32(args, 1);
    if (room == Run_Room)
        AddInstanceInCurrentRoom(room, layer, instanceID);
    else
        AddInstanceInStoredRoom(room, layer, instanceID);
}

void F_LayerHasInstance(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetBool(result, false);
    if (!Layer_CheckArgCount(argc, 2, "layer_has_instance")) return;
    CRoom* room = Layer_TargetRoom();
    CLayer* layer = room != nullptr ? Layer_GetLayerArg(room, args, 0) : nullptr;
    if (layer == nullptr) {
        ZubWarning("layer_has_instance() - could not find specified layer in current room\n");
        return;
    }
    const int32_t target = ZubGetInt32(args, 1);
    Layer_SetBool(result, target > 99999 ? LayerHasInstanceId(layer, target) : LayerHasObject(layer, target));
}

void F_LayerActivate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, 0.0);
    CLayer* layer = CountedLayerArg(argc, 1, args, "instance_activate_layer");
    if (layer == nullptr) return;
    for (CLayerElementBase* element = layer->m_elements.m_pLast; element != nullptr; element = element->m_pPrev) {
        CInstance* instance = ElementInstance(element);
        if (instance == nullptr) continue;
        if (!IsDeactivated(instance)) return;
        MarkActivation(instance, false);
    }
}

void F_LayerDeactivate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, 0.0);
    CLayer* layer = CountedLayerArg(argc, 1, args, "instance_deactivate_layer");
    if (layer == nullptr) return;
    for (CLayerElementBase* element = layer->m_elements.m_pFirst; element != nullptr; element = element->m_pNext) {
        CInstance* instance = ElementInstance(element);
        if (instance == nullptr) continue;
        if (IsDeactivated(instance)) return;
        MarkActivation(instance, true);
    }
}

// ---- visibility and existence ----

// UI layers have no layout to redo until the UI layer tree exists; their
// instances follow the flag.
void F_LayerSetVisible(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    if (!Layer_CheckArgCount(argc, 2, "layer_set_visible")) return;
    CRoom* room = Layer_TargetRoom();
    CLayer* layer = room != nullptr ? Layer_GetLayerArg(room, args, 0) : nullptr;
    if (layer == nullptr) {
        ZubWarning("layer_set_visible() - could not find specified layer in current room\n");
        return;
    }
    const bool visible = ZubGetBool(args, 1);
    if (visible == layer->m_visible) return;
    layer->m_visible = visible;
    if (layer->IsGuiLayer()) SetLayerInstancesActive(layer, visible);
}

void F_LayerGetVisible(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, 0.0);
    if (!Layer_CheckArgCount(argc, 1, "layer_get_visible")) return;
    CRoom* room = Layer_TargetRoom();
    const CLayer* layer = room != nullptr ? Layer_GetLayerArg(room, args, 0) : nullptr;
    if (layer == nullptr) {
        ZubWarning("layer_get_visible() - could not find specified layer in current room\n");
        return;
    }
    Layer_SetReal(result, layer->m_visible ? 1.0 : 0.0);
}

void F_LayerExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, 0.0);
    if (CountedLayerArg(argc, 1, args, "layer_exists") != nullptr) Layer_SetReal(result, 1.0);
}

// ---- position and scroll speed ----
// UI layers keep their offsets in the UI layer tree, which does not exist
// yet: on them the position built-ins leave the layer alone and read 0.

void F_LayerX(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetLayerOffset(result, argc, args, "layer_x", &CLayer::m_xoffset);
}

void F_LayerY(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetLayerOffset(result, argc, args, "layer_y", &CLayer::m_yoffset);
}

void F_LayerGetX(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetLayerFloat(result, argc, args, "layer_get_x", &CLayer::m_xoffset, true);
}

void F_LayerGetY(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetLayerFloat(result, argc, args, "layer_get_y", &CLayer::m_yoffset, true);
}

void F_LayerHspeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetLayerFloat(result, argc, args, "layer_hspeed", &CLayer::m_hspeed);
}

void F_LayerVspeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetLayerFloat(result, argc, args, "layer_vspeed", &CLayer::m_vspeed);
}

void F_LayerGetHspeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetLayerFloat(result, argc, args, "layer_get_hspeed", &CLayer::m_hspeed, false);
}

void F_LayerGetVspeed(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetLayerFloat(result, argc, args, "layer_get_vspeed", &CLayer::m_vspeed, false);
}

// No UI layer tree exists yet, so no name finds a flex-panel node.
void F_LayerGetFlexpanelNode(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    FREE_RValue(&result);
    result.kind = VALUE_UNDEFINED;
    result.flags = 0;
    result.v64 = 0;
    Layer_CheckArgCount(argc, 1, "layer_get_flexpanel_node");
}

// ---- scripts and shader ----

void F_LayerScriptBegin(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetLayerScript(result, argc, args, "layer_script_begin", true);
}

void F_LayerScriptEnd(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetLayerScript(result, argc, args, "layer_script_end", false);
}

void F_LayerGetScriptBegin(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetLayerScript(result, argc, args, "layer_get_script_begin", true);
}

void F_LayerGetScriptEnd(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    GetLayerScript(result, argc, args, "layer_get_script_end", false);
}

void F_LayerShader(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetReal(result, -1.0);
    CLayer* layer = CountedLayerArg(argc, 2, args, "layer_shader");
    if (layer != nullptr) layer->m_shaderID = ZubGetInt32(args, 1);
}

void F_LayerGetShader(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Layer_SetRef(result, REF_SHADER, -1);
    const CLayer* layer = CountedLayerArg(argc, 1, args, "layer_get_shader");
    if (layer != nullptr) Layer_SetRef(result, REF_SHADER, layer->m_shaderID);
}
