#include "Files/Function/Function_LayerFX.h"

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Function/Function_Layer.h"
#include "Files/Function/Function_Result.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_EffectInstance.h"
#include "Files/Room/Room_Layers.h"

namespace {

using Args = RValue*;

bool CountIs(int argc, int expected, const char* name)
{
    if (argc == expected) return true;
    ZubError("%s() - wrong number of arguments", name);
    return false;
}

// The effect argument, or null after the error.
EffectInstance* EffectArg(const Args a, int index, const char* message)
{
    EffectInstance* effect = GetEffectInstance(a[index]);
    if (effect == nullptr) ZubErrorC(message);
    return effect;
}

void SetObject(RValue& result, ZubObjectBase* object)
{
    FREE_RValue(&result);
    result.kind = VALUE_OBJECT;
    result.flags = 0;
    result.pObj = object;
}

void CopyInto(RValue& result, const RValue* value)
{
    FREE_RValue(&result);
    COPY_RValue(&result, value);
}

void StoreParam(EffectInstance* effect, const char* name, const RValue& value)
{
    if (RValue* member = effect->GetParamVar(name)) COPY_RValue(member, &value);
}

}  // namespace

void F_FXCreate(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(result, -1);
    if (!CountIs(argc, 1, "fx_create")) return;
    if (EffectInstance* effect = CreateNewEffectInstance(ZubGetString(a, 0))) SetObject(result, effect);
}

void F_FXGetName(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(result, -1);
    if (!CountIs(argc, 1, "fx_get_name")) return;
    EffectInstance* effect = EffectArg(a, 0, "fx_get_name() - parameter should be an FX object");
    if (effect == nullptr || effect->m_pInfo == nullptr) return;
    FREE_RValue(&result);
    ZubSetString(&result, effect->m_pInfo->name.c_str());
}

void F_FXGetParameterNames(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(result, -1);
    if (!CountIs(argc, 1, "fx_get_parameter_names")) return;
    EffectInstance* effect = EffectArg(a, 0, "fx_get_parameter_names() - parameter should be an FX object");
    if (effect == nullptr || effect->m_pHost == nullptr || effect->m_pInfo->parameters.empty()) return;
    FREE_RValue(&result);
    CreateArray(&result, 0);
    for (const EffectParameterInfo& p : effect->m_pInfo->parameters) {
        RValue name{};
        ZubSetString(&name, p.name.c_str());
        AddRValueToArray(&result, &name);
        FREE_RValue(&name);
    }
}

void F_FXGetParameter(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(result, -1);
    if (!CountIs(argc, 2, "fx_get_parameter")) return;
    EffectInstance* effect = EffectArg(a, 0, "fx_get_parameter() - first parameter should be an FX object");
    if (effect == nullptr) return;
    if (const RValue* value = effect->GetParamVar(ZubGetString(a, 1))) CopyInto(result, value);
}

void F_FXGetParameters(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(result, -1);
    if (!CountIs(argc, 1, "fx_get_parameters")) return;
    EffectInstance* effect = EffectArg(a, 0, "fx_get_parameters() - parameter should be an FX object");
    if (effect == nullptr || effect->m_pHost == nullptr || effect->m_pInfo->parameters.empty()) return;
    static ZubObjectBase* prototype = nullptr;
    ZubObjectBase* object = ZubObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE);
    JS_SharedPrototypeObjectConstructor(object, &prototype, "EffectParameterObject", "[[EffectParameterObject]]",
                                        nullptr, 0);
    for (const EffectParameterInfo& p : effect->m_pInfo->parameters)
        if (const RValue* value = effect->GetParamVar(p.name.c_str())) object->Add(p.name.c_str(), *value, 0);
    SetObject(result, object);
}

void F_FXGetSingleLayer(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(result, 0);
    if (!CountIs(argc, 1, "fx_get_single_layer")) return;
    EffectInstance* effect = EffectArg(a, 0, "fx_get_single_layer() - parameter should be an FX object");
    if (effect == nullptr || effect->m_pHost == nullptr) return;
    const RValue* member = effect->m_pHost->FindValue(SINGLE_LAYER_MEMBER);
    SetResultReal(result, member != nullptr && BOOL_RValue(member) ? 1 : 0);
}

void F_FXSetParameter(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(result, -1);
    if (argc < 3) {
        ZubErrorC("fx_set_parameter() - wrong number of arguments");
        return;
    }
    EffectInstance* effect = EffectArg(a, 0, "fx_set_parameter() - first parameter should be an FX object");
    if (effect == nullptr) return;
    const char* name = ZubGetString(a, 1);
    if (argc == 3) {
        StoreParam(effect, name, a[2]);
        return;
    }
    RValue values{};
    CreateArray(&values, 0);
    for (int i = 2; i < argc; ++i) AddRValueToArray(&values, &a[i]);
    StoreParam(effect, name, values);
    FREE_RValue(&values);
}

void F_FXSetParameters(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(result, -1);
    if (!CountIs(argc, 2, "fx_set_parameters")) return;
    EffectInstance* effect = EffectArg(a, 0, "fx_set_parameters() - first parameter should be an FX object");
    if (effect == nullptr) return;
    if (a[1].Kind() != VALUE_OBJECT || a[1].pObj == nullptr) {
        ZubErrorC("fx_set_parameters() - second parameter should be a parameter struct");
        return;
    }
    for (const EffectParameterInfo& p : effect->m_pInfo->parameters)
        if (const RValue* value = a[1].pObj->FindValue(p.name.c_str())) StoreParam(effect, p.name.c_str(), *value);
}

void F_FXSetSingleLayer(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(result, -1);
    if (!CountIs(argc, 2, "fx_set_single_layer")) return;
    EffectInstance* effect = EffectArg(a, 0, "fx_set_single_layer() - first parameter should be an FX object");
    if (effect == nullptr || effect->m_pHost == nullptr) return;
    effect->m_pHost->Add(SINGLE_LAYER_MEMBER, ZubGetBool(a, 1) ? 1 : 0, 0);
}

void F_LayerSetFX(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(result, -1);
    if (!CountIs(argc, 2, "layer_set_fx")) return;
    if (!IsRValueAnEffect(a[1])) {
        ZubErrorC("layer_set_fx() - second parameter should be an FX object");
        return;
    }
    CRoom* room = Layer_TargetRoom();
    CLayer* layer = Layer_GetLayerArg(room, a, 0);
    if (layer == nullptr) return;
    layer->SetEffect(a[1]);
    room->AddEffectLayerID(layer->m_id);
}

void F_LayerGetFX(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(result, -1);
    if (!CountIs(argc, 1, "layer_get_fx")) return;
    const CLayer* layer = Layer_GetLayerArg(Layer_TargetRoom(), a, 0);
    if (layer != nullptr && IsRValueAnEffect(layer->m_effect)) CopyInto(result, &layer->m_effect);
}

void F_LayerClearFX(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(result, -1);
    if (!CountIs(argc, 1, "layer_clear_fx")) return;
    CRoom* room = Layer_TargetRoom();
    CLayer* layer = Layer_GetLayerArg(room, a, 0);
    if (layer == nullptr) return;
    RValue undefined{};
    undefined.kind = VALUE_UNDEFINED;
    layer->SetEffect(undefined);
    room->RemoveEffectLayerID(layer->m_id);
}

void F_LayerEnableFX(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(result, -1);
    if (!CountIs(argc, 2, "layer_enable_fx")) return;
    if (CLayer* layer = Layer_GetLayerArg(Layer_TargetRoom(), a, 0)) layer->m_effectToBeEnabled = ZubGetBool(a, 1);
}

void F_LayerFXIsEnabled(RValue& result, CInstance*, CInstance*, int argc, Args a)
{
    SetResultReal(result, -1);
    if (!CountIs(argc, 1, "layer_fx_is_enabled")) return;
    const CLayer* layer = Layer_GetLayerArg(Layer_TargetRoom(), a, 0);
    SetResultReal(result, layer == nullptr || layer->m_effectToBeEnabled ? 1 : 0);
}
