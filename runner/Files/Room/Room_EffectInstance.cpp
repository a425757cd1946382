#include "Files/Room/Room_EffectInstance.h"

#include <climits>
#include <cstring>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Code/VM_GC.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_EffectsManager.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Platform/Timing.h"

namespace {

int32_t g_nextEffectId = 1;

int32_t NextEffectId()
{
    const int32_t id = g_nextEffectId;
    g_nextEffectId = id == INT_MAX ? 0 : id + 1;
    return id;
}

FilterHost* HostOf(CInstance* self)
{
    auto* object = reinterpret_cast<ZubObjectBase*>(self);
    return object != nullptr && object->m_kind == OBJECT_KIND_FILTERHOST ? static_cast<FilterHost*>(object) : nullptr;
}

void F_FilterHost_step(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    if (FilterHost* host = HostOf(self)) host->Step();
}
void F_FilterHost_room_start(RValue&, CInstance*, CInstance*, int, RValue*) {}
void F_FilterHost_room_end(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    if (FilterHost* host = HostOf(self)) host->RoomEnd();
}
void F_FilterHost_cleanup(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    if (FilterHost* host = HostOf(self)) host->Cleanup();
}

void AddHook(ZubObjectBase* host, const char* name, TRoutine routine, int length)
{
    RValue method{};
    method.kind = VALUE_OBJECT;
    method.pObj = JS_SetupFunction(routine, length, false);
    host->Add(name, method, 0);
}

// One element of a parameter as its script value.
RValue ParamValue(int type, double value, const std::string* name)
{
    RValue v{};
    switch (type) {
    case EFFECT_PARAM_FLOAT:
        v.kind = VALUE_REAL;
        v.val = value;
        break;
    case EFFECT_PARAM_INT:
    case EFFECT_PARAM_BOOL:
        v.kind = VALUE_INT32;
        v.v32 = type == EFFECT_PARAM_BOOL ? (value != 0.0 ? 1 : 0) : int32_t(value);
        break;
    case EFFECT_PARAM_SAMPLER:
        v.kind = VALUE_INT32;
        v.v32 = name != nullptr ? Sprite_Find(name->c_str()) : -1;
        break;
    default: v.kind = VALUE_UNDEFINED;
    }
    return v;
}

}  // namespace

FilterHost::FilterHost(int shader, EffectInfo* info) : ZubObjectBase(0, VALUE_UNSET), m_shader(shader), m_pInfo(info)
{
    RegisterWithCollector();
    JS_GenericObjectConstructor(this);
    m_kind = OBJECT_KIND_FILTERHOST;
    m_pClassName = "FilterHost";
    AddHook(this, "step", F_FilterHost_step, 0);
    AddHook(this, "room_start", F_FilterHost_room_start, 0);
    AddHook(this, "room_end", F_FilterHost_room_end, 0);
    AddHook(this, "cleanup", F_FilterHost_cleanup, 0);
}

void FilterHost::Step()
{
    const int64_t now = Timing_Time();
    if (m_startTime < 0)
        m_startTime = now;
    else
        m_elapsed = now - m_startTime;
}

void FilterHost::RoomEnd()
{
    if (m_tempSurface >= 0) GR_Surface_Free(m_tempSurface, false);
    m_tempSurface = -1;
}

void FilterHost::Cleanup() { m_tempSurface = -1; }

EffectInstance::EffectInstance(ZubObjectBase* host, EffectInfo* info)
    : ZubObjectBase(0, VALUE_UNSET), m_pHost(host), m_pInfo(info), m_id(NextEffectId())
{
    RegisterWithCollector();
    m_kind = OBJECT_KIND_EFFECTINSTANCE;
}

bool EffectInstance::Mark4GC(uint32_t* bits, int count)
{
    if (!ZubObjectBase::Mark4GC(bits, count)) return false;
    if (m_pHost != nullptr) AddGCRefObj(m_pHost, false, this, false);
    return true;
}

void EffectInstance::SetParam(const char* name, int type, int count, const double* values, const std::string* names)
{
    if (name == nullptr || m_pHost == nullptr || (values == nullptr && names == nullptr)) return;
    RValue* member = m_pHost->FindOrAllocValue(name);
    if (member == nullptr) return;
    FREE_RValue(member);
    member->kind = VALUE_UNDEFINED;
    const auto element = [&](int i) {
        return ParamValue(type, values != nullptr ? values[i] : 0.0, names != nullptr ? &names[i] : nullptr);
    };
    if (count < 2) {
        if (count == 1) *member = element(0);
        return;
    }
    CreateArray(member, 0);
    for (int i = 0; i < count; ++i) {
        RValue v = element(i);
        AddRValueToArray(member, &v);
    }
}

void EffectInstance::SetDefaultValues()
{
    if (m_pInfo == nullptr) return;
    for (const EffectParameterInfo& p : m_pInfo->parameters) {
        const bool sampler = p.type == EFFECT_PARAM_SAMPLER;
        SetParam(p.name.c_str(), p.type, p.ElementCount(), sampler ? nullptr : p.defaults.data(),
                 sampler ? p.samplerDefaults.data() : nullptr);
    }
}

const EffectParameterInfo* EffectInstance::FindParam(const char* name) const
{
    if (m_pInfo == nullptr || name == nullptr) return nullptr;
    for (const EffectParameterInfo& p : m_pInfo->parameters)
        if (p.name == name) return &p;
    return nullptr;
}

RValue* EffectInstance::GetParamVar(const char* name)
{
    return m_pHost != nullptr && FindParam(name) != nullptr ? m_pHost->FindOrAllocValue(name) : nullptr;
}

bool IsRValueAnEffect(const RValue& value)
{
    return value.Kind() == VALUE_OBJECT && value.pObj != nullptr && value.pObj->m_kind == OBJECT_KIND_EFFECTINSTANCE;
}

EffectInstance* GetEffectInstance(const RValue& value)
{
    return IsRValueAnEffect(value) ? static_cast<EffectInstance*>(value.pObj) : nullptr;
}

EffectInstance* CreateNewEffectInstance(const char* name)
{
    if (name == nullptr) return nullptr;
    EffectInfo* info = g_EffectsManager.GetEffectInfo(name);
    if (info->kind != EFFECT_KIND_FILTER) return nullptr;
    const int shader = Shader_Find(info->shaderName.c_str());
    if (shader < 0) return nullptr;
    auto* instance = new EffectInstance(new FilterHost(shader, info), info);
    instance->SetDefaultValues();
    instance->m_pHost->Add(SINGLE_LAYER_MEMBER, 0, 0);
    return instance;
}

void StepEffectsForRoom(CRoom* room)
{
    if (room == nullptr) room = Run_Room;
    if (room != nullptr) {
        for (int i = 0; i < room->m_effectLayerIds.m_count; ++i) {
            CLayer* layer = CLayerManager::GetLayerFromID(room, room->m_effectLayerIds.m_pData[i]);
            if (layer == nullptr) continue;
            layer->m_effectEnabled = layer->m_effectToBeEnabled;
            EffectInstance* effect = GetEffectInstance(layer->m_effect);
            if (!layer->m_visible || !layer->m_effectEnabled || effect == nullptr ||
                effect->m_lastStep == g_EffectsManager.m_frameCounter)
                continue;
            RValue* step = effect->m_pHost != nullptr ? effect->m_pHost->FindValue("step") : nullptr;
            if (step != nullptr && JS_IsCallable(step)) {
                RValue result{};
                result.kind = VALUE_UNDEFINED;
                Call_RValue(reinterpret_cast<CInstance*>(effect->m_pHost), &result, step, 0, nullptr);
                FREE_RValue(&result);
            }
            effect->m_lastStep = g_EffectsManager.m_frameCounter;
        }
    }
    g_EffectsManager.CleanupOldTempSurfaces();
    ++g_EffectsManager.m_frameCounter;
}
