#include "Files/Room/Room_EffectInstance.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "Files/Camera/Camera_Manager.h"
#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Code/VM_GC.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_View.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_EffectsManager.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"
#include "Files/Shader/Shader_Functions.h"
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
void F_FilterHost_layer_begin(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    if (FilterHost* host = HostOf(self)) host->LayerBegin();
}
void F_FilterHost_layer_end(RValue&, CInstance* self, CInstance*, int, RValue*)
{
    if (FilterHost* host = HostOf(self)) host->LayerEnd();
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
    AddHook(this, "layer_begin", F_FilterHost_layer_begin, 1);
    AddHook(this, "layer_end", F_FilterHost_layer_end, 1);
    AddHook(this, "room_start", F_FilterHost_room_start, 0);
    AddHook(this, "room_end", F_FilterHost_room_end, 0);
    AddHook(this, "cleanup", F_FilterHost_cleanup, 0);
}

void FilterHost::Free(bool keepTable)
{
    FreeVars(this, keepTable, nullptr);
    delete this;
}

void FilterHost::ThreadFree(bool keepTable, GCContext* ctx)
{
    FreeVars(this, keepTable, ctx);
    delete this;
}

void FilterHost::Step()
{
    const int64_t now = Timing_Time();
    if (m_startTime < 0)
        m_startTime = now;
    else
        m_elapsed = now - m_startTime;
}

namespace {

constexpr int EVENT_DRAW = 8;
// Render states and blend factors.
constexpr int RS_ZENABLE = 1, RS_ZWRITEENABLE = 4, RS_SRCBLEND = 6, RS_DESTBLEND = 7, RS_CULLMODE = 8;
constexpr int RS_ALPHABLENDENABLE = 12, RS_COLORWRITEENABLE = 24, RS_SEPARATEALPHABLENDENABLE = 33;
constexpr int RS_SRCBLENDALPHA = 34, RS_DESTBLENDALPHA = 35;
constexpr int SS_MAGFILTER = 0, SS_MINFILTER = 1, SS_ADDRESSU = 2, SS_ADDRESSV = 3;
constexpr int BLEND_ONE = 2, BLEND_SRCALPHA = 5, BLEND_INVSRCALPHA = 6, BLEND_INVDESTALPHA = 8;

bool InDrawEvent() { return Current_Event_Type == EVENT_DRAW && Current_Event_Number == 0; }

zubMatrix Current(eMatrix which)
{
    zubMatrix m{};
    Graphics::GetMatrix(which, m.m);
    return m;
}

zubMatrix Identity()
{
    zubMatrix m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

void SetAllMatrices(const zubMatrix& world, const zubMatrix& view, const zubMatrix& projection)
{
    Graphics::SetMatrix(eMatrix_World, world.m);
    Graphics::SetMatrix(eMatrix_View, view.m);
    Graphics::SetMatrix(eMatrix_Projection, projection.m);
}

// The active camera takes the view and projection and applies them.
void GiveActiveCamera(const zubMatrix& view, const zubMatrix& projection)
{
    CCamera* camera = g_CM.GetActiveCamera();
    if (camera == nullptr) return;
    camera->SetViewMat(view);
    camera->SetProjMat(projection);
    camera->ApplyMatrices();
}

// A whole-target quad: the surface stretched over clip space.
void DrawFullScreen(int surface, int width, int height)
{
    const float sign = float(g_RenderTargetActive);
    GR_Surface_Draw(surface, -1.0f, sign, 2.0f / float(width), -2.0f / float(height) * sign, 0.0f, 0xFFFFFF, 1.0f);
    Graphics::Flush();
}

float Reciprocal(int size) { return size != 0 ? 1.0f / float(size) : 0.0f; }

// With views on, the filter keeps to the view being drawn: its surface, or
// its port scaled to the display.
void ScissorToCurrentView()
{
    if (Run_Room == nullptr || !Run_Room->m_enableViews) return;
    const int index = Current_View >= 0 && Current_View < ROOM_VIEW_COUNT ? Current_View : 0;
    const CViewHox* view = Run_Room->m_Views[index];
    if (view == nullptr) return;
    if (GR_Surface_Exists(view->m_spare)) {
        Graphics::ScissorRect(0, 0, GR_Surface_Get_Width(view->m_spare), GR_Surface_Get_Height(view->m_spare));
        return;
    }
    Graphics::ScissorRect(int(float(view->m_portX) * g_DisplayScaleX), int(float(view->m_portY) * g_DisplayScaleY),
                          int(float(view->m_portW) * g_DisplayScaleX), int(float(view->m_portH) * g_DisplayScaleY));
}

}  // namespace

bool FilterHost::SingleLayer() const
{
    const RValue* member = FindValue(SINGLE_LAYER_MEMBER);
    return member != nullptr && BOOL_RValue(member);
}

void FilterHost::LayerBegin()
{
    if (!InDrawEvent() || !SingleLayer()) return;
    const int target = ZubKez_surface_get_target();
    const int width = target >= 0 ? GR_Surface_Get_Width(target) : GR_Window_Get_Width();
    const int height = target >= 0 ? GR_Surface_Get_Height(target) : GR_Window_Get_Height();
    m_tempSurface = g_EffectsManager.AcquireTempSurface(width, height);
    m_savedWorld = Current(eMatrix_World);
    m_savedView = Current(eMatrix_View);
    m_savedProjection = Current(eMatrix_Projection);
    if (g_RenderTargetActive != -1)
        for (int row = 0; row < 4; ++row) m_savedProjection.m[4 * row + 1] = -m_savedProjection.m[4 * row + 1];
    ZubKez_surface_set_target_ext(0, m_tempSurface, -1);
    Graphics::Clear(0, 1.0f, 0, 1);
    Graphics::SetMatrix(eMatrix_World, m_savedWorld.m);
    GiveActiveCamera(m_savedView, m_savedProjection);
    g_States.SaveStates();
    if (g_States.GetRenderState(RS_SEPARATEALPHABLENDENABLE) == 0 &&
        g_States.GetRenderState(RS_SRCBLEND) == BLEND_SRCALPHA &&
        g_States.GetRenderState(RS_DESTBLEND) == BLEND_INVSRCALPHA) {
        g_States.SetRenderState(RS_SEPARATEALPHABLENDENABLE, 1);
        g_States.SetRenderState(RS_SRCBLENDALPHA, BLEND_INVDESTALPHA);
        g_States.SetRenderState(RS_DESTBLENDALPHA, BLEND_ONE);
    }
}

void FilterHost::SetParameterUniform(const EffectParameterInfo& parameter, const RValue& value, float seconds)
{
    Shader* shader = GetShader(m_shader);
    const int handle = Shader_Get_Uniform_Handle(shader, parameter.name.c_str());
    if (parameter.type == EFFECT_PARAM_SAMPLER) {
        if (value.Kind() != VALUE_ARRAY) BindSampler(parameter, value);
        return;
    }
    const bool isFloat = parameter.type == EFFECT_PARAM_FLOAT;
    if (value.Kind() == VALUE_ARRAY && value.pArray != nullptr) {
        const int count = value.pArray->length;
        std::vector<float> floats(static_cast<size_t>(count));
        std::vector<int> ints(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const double v = REAL_RValue_Ex(&value.pArray->m_Array[i]);
            floats[size_t(i)] = TimeModulatedValue(float(v), parameter.timeModulation, seconds);
            ints[size_t(i)] = int(v);
        }
        if (isFloat)
            Shader_Set_Uniform_FA(handle, count, floats.data());
        else
            Shader_Set_Uniform_IA(handle, count, ints.data());
        return;
    }
    const double v = REAL_RValue_Ex(&value);
    if (isFloat)
        Shader_Set_Uniform_F(handle, 1, TimeModulatedValue(float(v), parameter.timeModulation, seconds), 0, 0, 0);
    else
        Shader_Set_Uniform_I(handle, 1, v, 0, 0, 0);
}

void FilterHost::BindSampler(const EffectParameterInfo& parameter, const RValue& value)
{
    Shader* shader = GetShader(m_shader);
    const int stage = Shader_Get_Sampler_Index(shader, parameter.name.c_str());
    const int index = value.Kind() == VALUE_REF ? value.v32 : INT32_RValue(&value);
    const CSprite* sprite = Sprite_Data(index);
    if (stage < 0 || sprite == nullptr || sprite->type == SPRITE_TYPE_SWF || sprite->type == SPRITE_TYPE_VECTOR ||
        sprite->type == SPRITE_TYPE_SKELETON)
        return;
    const ZubTPageEntry* entry = sprite->PageEntry(0);
    if (entry == nullptr) return;
    Graphics::SetTexture(stage, GR_Texture_Get(entry->texture));
    Shader_Set_Uniform_F(Shader_Get_Uniform_Handle(shader, (parameter.name + "Dimensions").c_str()), 2,
                         sprite->width, sprite->height, 0, 0);
    Shader_Set_Uniform_F(Shader_Get_Uniform_Handle(shader, (parameter.name + "TexelSize").c_str()), 2,
                         Reciprocal(sprite->width), Reciprocal(sprite->height), 0, 0);
    const uint32_t address = parameter.repeat ? 0 : 1;
    g_States.SetSamplerState(stage, SS_ADDRESSU, address);
    g_States.SetSamplerState(stage, SS_ADDRESSV, address);
    if (!parameter.filter) return;
    g_States.SetSamplerState(stage, SS_MAGFILTER, 1);
    g_States.SetSamplerState(stage, SS_MINFILTER, 1);
}

void FilterHost::SetUniforms(bool singleLayer, int width, int height, float cameraX, float cameraY)
{
    Shader* shader = GetShader(m_shader);
    const float seconds = float(double(m_elapsed) / 1000000.0);
    Shader_Set_Uniform_F(Shader_Get_Uniform_Handle(shader, "hox_vTime"), 1, seconds, 0, 0, 0);
    Shader_Set_Uniform_F(Shader_Get_Uniform_Handle(shader, "hox_pTime"), 1, seconds, 0, 0, 0);
    Shader_Set_Uniform_F(Shader_Get_Uniform_Handle(shader, "hox_pSurfaceDimensions"), 2, width, height, 0, 0);
    Shader_Set_Uniform_F(Shader_Get_Uniform_Handle(shader, "hox_pSurfaceTexelSize"), 2, Reciprocal(width),
                         Reciprocal(height), 0, 0);
    Shader_Set_Uniform_F(Shader_Get_Uniform_Handle(shader, "hox_pCamOffset"), 2, cameraX, cameraY, 0, 0);
    Shader_Set_Uniform_F(Shader_Get_Uniform_Handle(shader, "hox_pPreMultiplyAlpha"), 1, singleLayer ? 1 : 0, 0, 0, 0);
    if (m_pInfo == nullptr) return;
    for (const EffectParameterInfo& parameter : m_pInfo->parameters)
        if (const RValue* value = FindValue(parameter.name.c_str())) SetParameterUniform(parameter, *value, seconds);
}

void FilterHost::LayerEnd()
{
    if (!InDrawEvent() || ZubKez_surface_get_target() < 0) return;
    const bool singleLayer = m_tempSurface >= 0;
    int source = ZubKez_surface_get_target();
    int destination = -1;
    if (singleLayer) {
        g_States.RestoreStates(false);
        ZubKez_surface_reset_target();
        Graphics::SetMatrix(eMatrix_World, m_savedWorld.m);
        GiveActiveCamera(m_savedView, m_savedProjection);
        source = m_tempSurface;
        destination = ZubKez_surface_get_target();
    }
    const int width = GR_Surface_Get_Width(source), height = GR_Surface_Get_Height(source);
    if (!singleLayer) destination = g_EffectsManager.AcquireTempSurface(width, height);
    const int shaderBefore = ZubKez_shader_current();
    g_States.SaveStates();
    const zubMatrix world = Current(eMatrix_World), view = Current(eMatrix_View);
    const zubMatrix projection = Current(eMatrix_Projection);
    const float depth = GR_Depth;
    const CCamera* camera = g_CM.GetActiveCamera();
    const float cameraX = camera != nullptr ? camera->GetViewX() : 0.0f;
    const float cameraY = camera != nullptr ? camera->GetViewY() : 0.0f;
    if (!singleLayer) ZubKez_surface_set_target_ext(0, destination, -1);
    ZubKez_shader_set(m_shader);
    g_States.SetRenderState(RS_ZENABLE, 0);
    g_States.SetRenderState(RS_ZWRITEENABLE, 0);
    g_States.SetRenderState(RS_ALPHABLENDENABLE, 0);
    g_States.SetRenderState(RS_COLORWRITEENABLE, 15);
    g_States.SetRenderState(RS_CULLMODE, 0);
    SetAllMatrices(Identity(), Identity(), Identity());
    SetUniforms(singleLayer, width, height, cameraX, cameraY);
    if (singleLayer) {
        g_States.SetRenderState(RS_ALPHABLENDENABLE, 1);
        g_States.SetRenderState(RS_SRCBLEND, BLEND_ONE);
        g_States.SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
        g_States.SetRenderState(RS_SEPARATEALPHABLENDENABLE, 0);
    }
    GR_Depth = 0.0f;
    ScissorToCurrentView();
    DrawFullScreen(source, width, height);
    if (singleLayer) {
        g_EffectsManager.ReleaseTempSurface(m_tempSurface);
        m_tempSurface = -1;
    } else {
        ZubKez_surface_reset_target();
        const int x = g_ViewPortX, y = g_ViewPortY, w = g_ViewPortW, h = g_ViewPortH;
        GR_D3D_Set_View_Port(0, 0, width, height);
        SetAllMatrices(Identity(), Identity(), Identity());
        ZubKez_shader_reset();
        DrawFullScreen(destination, width, height);
        g_EffectsManager.ReleaseTempSurface(destination);
        GR_D3D_Set_View_Port(x, y, w, h);
    }
    g_States.RestoreStates(false);
    if (shaderBefore >= 0)
        ZubKez_shader_set(shaderBefore);
    else
        ZubKez_shader_reset();
    GR_Depth = depth;
    SetAllMatrices(world, view, projection);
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

void EffectInstance::Free(bool keepTable)
{
    m_pHost = nullptr;
    FreeVars(this, keepTable, nullptr);
    delete this;
}

void EffectInstance::ThreadFree(bool keepTable, GCContext* ctx)
{
    m_pHost = nullptr;
    FreeVars(this, keepTable, ctx);
    delete this;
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

namespace {

bool StartsWith(const char* text, const char* prefix) { return text != nullptr && strncmp(text, prefix, strlen(prefix)) == 0; }

// A room-data parameter's values as numbers or sprite names.
void SetFileParam(EffectInstance* effect, const CLayerEffectInfo::Param& param)
{
    if (param.m_pName == nullptr || param.m_pValues == nullptr || param.m_count <= 0) return;
    const size_t count = size_t(param.m_count);
    std::vector<double> numbers(count, 0.0);
    std::vector<std::string> names(count);
    for (size_t i = 0; i < count; ++i) {
        switch (param.m_type) {
        case EFFECT_PARAM_FLOAT: numbers[i] = static_cast<const float*>(param.m_pValues)[i]; break;
        case EFFECT_PARAM_INT: numbers[i] = static_cast<const int32_t*>(param.m_pValues)[i]; break;
        case EFFECT_PARAM_BOOL: numbers[i] = static_cast<const uint8_t*>(param.m_pValues)[i]; break;
        case EFFECT_PARAM_SAMPLER: {
            const char* name = static_cast<char* const*>(param.m_pValues)[i];
            names[i] = name != nullptr ? name : "";
            break;
        }
        default: break;
        }
    }
    const bool sampler = param.m_type == EFFECT_PARAM_SAMPLER;
    effect->SetParam(param.m_pName, param.m_type, param.m_count, sampler ? nullptr : numbers.data(),
                     sampler ? names.data() : nullptr);
}

void Attach(CRoom* room, CLayer* layer, EffectInstance* effect)
{
    RValue value{};
    value.kind = VALUE_OBJECT;
    value.pObj = effect;
    layer->SetEffect(value);
    room->AddEffectLayerID(layer->m_id);
}

// Calls a hook member of the host with the host as self.
void CallHook(ZubObjectBase* host, const char* hook)
{
    RValue* method = host != nullptr ? host->FindValue(hook) : nullptr;
    if (method == nullptr || !JS_IsCallable(method)) return;
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    Call_RValue(reinterpret_cast<CInstance*>(host), &result, method, 0, nullptr);
    FREE_RValue(&result);
}

}  // namespace

void SetupLayerEffect(CRoom* room, CLayer* layer)
{
    if (room == nullptr || layer == nullptr || layer->m_effect.Kind() != VALUE_UNDEFINED) return;
    if (const CLayerEffectInfo* settings = layer->m_pEffectInfo) {
        EffectInstance* effect = CreateNewEffectInstance(settings->m_pEffectType);
        if (effect == nullptr) return;
        Attach(room, layer, effect);
        for (int i = 0; i < settings->m_numParams; ++i) SetFileParam(effect, settings->m_pParams[i]);
        effect->m_pHost->Add(SINGLE_LAYER_MEMBER, settings->m_bAffectsSingleLayerOnly ? 1 : 0, 0);
        return;
    }
    if (!StartsWith(layer->m_pName, "effect_") && !StartsWith(layer->m_pName, "filter_")) return;
    const std::string name = std::string("_") + layer->m_pName;
    if (EffectInstance* effect = CreateNewEffectInstance(name.c_str())) Attach(room, layer, effect);
}

void SetupRoomEffects(CRoom* room)
{
    if (room == nullptr) room = Run_Room;
    if (room == nullptr) return;
    for (CLayer* layer = room->m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext) SetupLayerEffect(room, layer);
}

void ExecuteEffectEventsForRoom(const char* hook, CRoom* room, bool visibleOnly)
{
    if (room == nullptr) room = Run_Room;
    if (room == nullptr) return;
    for (int i = 0; i < room->m_effectLayerIds.m_count; ++i) {
        const CLayer* layer = CLayerManager::GetLayerFromID(room, room->m_effectLayerIds.m_pData[i]);
        if (layer == nullptr || (visibleOnly && !layer->m_visible)) continue;
        if (const EffectInstance* effect = GetEffectInstance(layer->m_effect)) CallHook(effect->m_pHost, hook);
    }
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
            CallHook(effect->m_pHost, "step");
            effect->m_lastStep = g_EffectsManager.m_frameCounter;
        }
    }
    g_EffectsManager.CleanupOldTempSurfaces();
    ++g_EffectsManager.m_frameCounter;
}
