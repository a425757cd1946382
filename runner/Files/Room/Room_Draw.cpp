#include "Files/Room/Room_Draw.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Files/Camera/Camera_Manager.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Method.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_View.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_DrawElements.h"
#include "Files/Room/Room_EffectInstance.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Main.h"
#include "Files/Script/Script_Main.h"
#include "Files/Shader/Shader_Functions.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Support/DS_Core.h"

int g_CurrViewSurfaceTexture = -1;

namespace {

// Instance flags that decide whether a draw-type event reaches an instance.
constexpr uint32_t DRAW_TEST_FLAGS = INSTANCE_MARKED | INSTANCE_DEACTIVATED | INSTANCE_VISIBLE |
                                     INSTANCE_PROVISIONALLY_DEAD;
constexpr int SCRIPT_INDEX_BASE = 100000;
constexpr int EVENT_PRE_DRAW = 76;
constexpr int EVENT_POST_DRAW = 77;
constexpr int EVENT_DRAW_BEGIN = 72;
constexpr int EVENT_DRAW_END = 73;
constexpr int EVENT_DRAW_GUI = 64;
constexpr int EVENT_DRAW_GUI_BEGIN = 74;
constexpr int EVENT_DRAW_GUI_END = 75;
constexpr int VIEW_LAYERS = LAYER_KIND_ROOM | LAYER_KIND_UI_VIEW;
constexpr float GUI_DEPTH = 16000.0f;
constexpr int APP_SURFACE_FORMAT = 6;

// Render states switched off while the application surface is copied.
constexpr int RS_DEPTH_TEST = 1;
constexpr int RS_ALPHA_TEST = 5;
constexpr int RS_CULL_MODE = 8;
constexpr int RS_BLEND_ENABLE = 12;
constexpr int RS_FOG = 13;
constexpr int RS_LIGHTING = 21;
constexpr int RS_STENCIL_TEST = 25;

// A view record keeps its surface id in the slot after the followed object.
int32_t ViewSurface(const CViewHox* view)
{
    return view->m_spare;
}

bool QualifiesForDraw(const CInstance* instance)
{
    return (instance->i_flags & DRAW_TEST_FLAGS) == INSTANCE_VISIBLE;
}

bool HasEvent(const CInstance* instance, int type, int number)
{
    return instance->i_object != nullptr && instance->i_object->HasEventRecursive(type, number);
}

float LayerDepth(const CLayer* layer)
{
    return CLayerManager::m_ForceDepth ? CLayerManager::m_ForcedDepth : static_cast<float>(layer->m_depth);
}

bool DrawnBy(const CLayer* layer, int kindMask)
{
    return layer->m_visible && (layer->m_kind & kindMask) != 0;
}

void ClearWindow()
{
    GR_Draw_Clear(g_OutsideViewColour);
}

// The current object and event, restored on leaving the scope.
class EventContextScope {
public:
    EventContextScope(int object, int type, int number)
        : m_object(Current_Object), m_type(Current_Event_Type), m_number(Current_Event_Number)
    {
        Current_Object = object;
        Current_Event_Type = type;
        Current_Event_Number = number;
    }
    ~EventContextScope()
    {
        Current_Object = m_object;
        Current_Event_Type = m_type;
        Current_Event_Number = m_number;
    }
    EventContextScope(const EventContextScope&) = delete;
    EventContextScope& operator=(const EventContextScope&) = delete;

private:
    int m_object;
    int m_type;
    int m_number;
};

// Releases a call's result however the call ends.
struct CallResult {
    RValue value{};
    CallResult() { value.kind = VALUE_UNDEFINED; }
    ~CallResult() { FREE_RValue(&value); }
    CallResult(const CallResult&) = delete;
    CallResult& operator=(const CallResult&) = delete;
};

// The host object of the layer's effect, which carries its hooks.
ZubObjectBase* EffectHostOf(const CLayer* layer)
{
    const EffectInstance* effect = GetEffectInstance(layer->m_effect);
    return effect != nullptr ? effect->m_pHost : nullptr;
}

void RunEffectHook(CLayer* layer, const char* hook, int type, int number)
{
    if (layer->m_effectEnabled) ExecuteEffectFunction(layer, hook, type, number);
}

// The frame every layer gets around its contents.
void BeginLayer(CLayer* layer, int type, int number, bool setView)
{
    if (setView) layer->SetView();
    RunEffectHook(layer, "layer_begin", type, number);
    SetLayerShader(layer->m_shaderID);
}

void EndLayer(CLayer* layer, int type, int number, bool setView)
{
    ResetLayerShader(layer->m_shaderID);
    RunEffectHook(layer, "layer_end", type, number);
    if (setView) layer->RestoreView();
}

// ---- Event walks ----

// What a draw-type event walk needs to know before it starts.
struct EventWalk {
    tagZubRECT* rect;
    int type;
    int number;
    int kindMask;  // 0 for every visible layer
    bool preDraw;
    bool clear;    // pre-draw: clear the window before the first event
    bool cleared = false;
};

bool SelectsLayer(const EventWalk& walk, const CLayer* layer)
{
    return walk.preDraw ? layer->m_visible : DrawnBy(layer, walk.kindMask);
}

void PerformDrawEvent(EventWalk& walk, CInstance* instance)
{
    if (walk.clear && !walk.cleared) {
        ClearWindow();
        walk.cleared = true;
    }
    Perform_Event(instance, instance, walk.type, walk.number);
}

// Outcome of looking at the object types that have the event.
enum class EventPlan { None, Single, Walk };

bool LiveFirst(const CObjectHox* type)
{
    const auto* node = type->m_instances.m_pFirst;
    return node != nullptr && node->m_pObj != nullptr &&
           (node->m_pObj->i_flags & (INSTANCE_MARKED | INSTANCE_PROVISIONALLY_DEAD)) == 0;
}

EventPlan PlanEvent(int type, int number, CInstance** single)
{
    if (type < 0 || type >= OBJECT_LIST_EVENT_TYPES || number < 0 || number >= OBJECT_LIST_EVENT_NUMBERS)
        return EventPlan::None;
    const int count = obj_numb_event[type][number];
    const int32_t* objects = obj_has_event[type][number].objects;
    if (count <= 0 || objects == nullptr) return EventPlan::None;
    if (count > 1) {
        for (int i = 0; i < count; ++i) {
            const CObjectHox* object = Object_Data(objects[i]);
            if (object != nullptr && LiveFirst(object)) return EventPlan::Walk;
        }
        return EventPlan::None;
    }
    const CObjectHox* object = Object_Data(objects[0]);
    if (object == nullptr || !LiveFirst(object)) return EventPlan::None;
    if (object->m_instances.m_pFirst->m_pNext != nullptr) return EventPlan::Walk;
    *single = object->m_instances.m_pFirst->m_pObj;
    return EventPlan::Single;
}

void RunSingleInstance(EventWalk& walk, CInstance* instance)
{
    CLayer* layer = CLayerManager::GetLayerFromID(Run_Room, instance->i_layer);
    if (layer == nullptr || !SelectsLayer(walk, layer)) return;
    const bool setView = !walk.preDraw;
    BeginLayer(layer, walk.type, walk.number, setView);
    if (QualifiesForDraw(instance) && HasEvent(instance, walk.type, walk.number)) {
        if (!walk.preDraw) GR_Depth = LayerDepth(layer);
        PerformDrawEvent(walk, instance);
    }
    EndLayer(layer, walk.type, walk.number, setView);
}

void WalkLayerInstances(EventWalk& walk, CLayer* layer)
{
    const bool ordinary = layer->m_kind == LAYER_KIND_ROOM;
    for (CLayerElementBase* element = layer->m_elements.m_pFirst; element != nullptr; element = element->m_pNext) {
        if (element->Kind() != eLayerElementType_Instance) {
            if (ordinary) return;
            continue;
        }
        CInstance* instance = static_cast<CLayerInstanceElement*>(element)->m_pInstance;
        if (instance == nullptr) continue;
        if ((instance->i_flags & INSTANCE_DEACTIVATED) != 0 && ordinary) return;
        if (QualifiesForDraw(instance) && HasEvent(instance, walk.type, walk.number)) PerformDrawEvent(walk, instance);
    }
}

void RunFullWalk(EventWalk& walk)
{
    const bool scripts = walk.preDraw || CLayerManager::m_pScriptInstance != nullptr;
    const bool setView = !walk.preDraw;
    for (CLayer* layer = Run_Room->m_Layers.m_pLast; layer != nullptr; layer = layer->m_pPrev) {
        if (!SelectsLayer(walk, layer)) continue;
        BeginLayer(layer, walk.type, walk.number, setView);
        if (scripts) ExecuteLayerScript(layer->m_id, layer->m_beginScript, walk.type, walk.number);
        if (!walk.preDraw) GR_Depth = LayerDepth(layer);
        WalkLayerInstances(walk, layer);
        if (scripts) ExecuteLayerScript(layer->m_id, layer->m_endScript, walk.type, walk.number);
        EndLayer(layer, walk.type, walk.number, setView);
    }
}

void RunEventWalk(EventWalk& walk)
{
    g_roomExtents = *walk.rect;
    if (Run_Room == nullptr) return;
    CInstance* single = nullptr;
    const EventPlan plan = CLayerManager::m_pScriptInstance != nullptr ? EventPlan::Walk
                                                                        : PlanEvent(walk.type, walk.number, &single);
    if (plan == EventPlan::Single)
        RunSingleInstance(walk, single);
    else if (plan == EventPlan::Walk)
        RunFullWalk(walk);
}

// ---- Layer walk ----

// The scissor rectangle of the element being drawn.
class ClipState {
public:
    ClipState() : m_saved(g_scissorRect) {}

    void Apply(const CLayer* layer, const tagZubRECT* clip)
    {
        if (clip == nullptr) {
            if (m_active) Restore();
            return;
        }
        if (m_active && SameRect(*clip, m_clip)) return;
        const tagZubIRECT box = ScreenBox(layer, *clip);
        Graphics::Flush();
        Graphics::ScissorRect(box.x, box.y, box.w, box.h);
        m_clip = *clip;
        m_active = true;
    }

    void Finish()
    {
        if (m_active) Restore();
    }

private:
    static bool SameRect(const tagZubRECT& a, const tagZubRECT& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }

    static void Scale(const CLayer* layer, float& sx, float& sy)
    {
        sx = sy = 1.0f;
        if (layer->m_kind == LAYER_KIND_ROOM || layer->m_kind == LAYER_KIND_UI_GUI) return;
        const CCamera* camera = g_CM.GetActiveCamera();
        if (camera == nullptr) return;
        sx = float(g_ViewPortW) / camera->GetViewWidth();
        sy = float(g_ViewPortH) / camera->GetViewHeight();
    }

    static tagZubIRECT ScreenBox(const CLayer* layer, const tagZubRECT& clip)
    {
        float sx = 1.0f, sy = 1.0f;
        Scale(layer, sx, sy);
        const bool views = Run_Room != nullptr && Run_Room->m_enableViews;
        const float ox = views ? float(g_ViewPortX) : 0.0f;
        const float oy = views ? float(g_ViewPortY) : 0.0f;
        float x = clip.left * sx + ox;
        float y = clip.top * sy + oy;
        float w = (clip.right - clip.left + 1.0f) * sx;
        float h = (clip.bottom - clip.top + 1.0f) * sy;
        if (layer->m_kind == LAYER_KIND_UI_GUI) GuiToWindow(x, y, w, h);
        return {int(x), int(y), int(w), int(h)};
    }

    static void GuiToWindow(float& x, float& y, float& w, float& h)
    {
        zubMatrix toScreen, toGui;
        float sx, sy, ox, oy;
        CalcGUITransformMat(toScreen, toGui, sx, sy, ox, oy);
        const float halfW = float(g_DeviceWidth) * 0.5f;
        const float halfH = float(g_DeviceHeight) * 0.5f;
        const float left = x * sx + ox + halfW;
        const float top = y * sy + oy + halfH;
        const float right = (x + w) * sx + ox + halfW;
        const float bottom = (y + h) * sy + oy + halfH;
        x = left;
        y = top;
        w = right - left;
        h = bottom - top;
    }

    void Restore()
    {
        Graphics::Flush();
        Graphics::ScissorRect(m_saved.x, m_saved.y, m_saved.w, m_saved.h);
        m_active = false;
    }

    tagZubIRECT m_saved;
    tagZubRECT m_clip{};
    bool m_active = false;
};

// False when the walk of the layer ends at this element.
bool DrawElement(tagZubRECT* rect, CLayer* layer, CLayerElementBase* element)
{
    switch (element->Kind()) {
    case eLayerElementType_Background: DrawLayerBackgroundElement(rect, layer, element); break;
    case eLayerElementType_OldTilemap: DrawLayerOldTilemapElement(rect, layer, element); break;
    case eLayerElementType_Sprite: DrawLayerSpriteElement(rect, layer, element); break;
    case eLayerElementType_Tilemap: DrawLayerTilemapElement(rect, layer, element, 0.0f, 0.0f, GR_Depth); break;
    case eLayerElementType_ParticleSystem: DrawLayerParticleElement(rect, layer, element); break;
    case eLayerElementType_Tile: DrawLayerTileElement(rect, layer, element); break;
    case eLayerElementType_Text: DrawLayerTextElement(rect, layer, element); break;
    case eLayerElementType_Instance: {
        const CInstance* instance = static_cast<CLayerInstanceElement*>(element)->m_pInstance;
        if (instance != nullptr && (instance->i_flags & INSTANCE_DEACTIVATED) != 0 &&
            layer->m_kind == LAYER_KIND_ROOM)
            return false;
        DrawLayerInstanceElement(rect, layer, element);
        break;
    }
    default: break;
    }
    return true;
}

void DrawLayerElements(tagZubRECT* rect, CLayer* layer)
{
    ClipState clip;
    for (CLayerElementBase* element = layer->m_elements.m_pFirst; element != nullptr; element = element->m_pNext) {
        if (!element->m_bVisible) continue;
        clip.Apply(layer, element->m_pClipRect);
        if (!DrawElement(rect, layer, element)) break;
    }
    clip.Finish();
}

void DrawLayer(tagZubRECT* rect, CLayer* layer)
{
    GR_Depth = LayerDepth(layer);
    BeginLayer(layer, EVENT_DRAW, 0, true);
    ExecuteLayerScript(layer->m_id, layer->m_beginScript, EVENT_DRAW, 0);
    DrawLayerElements(rect, layer);
    ExecuteLayerScript(layer->m_id, layer->m_endScript, EVENT_DRAW, 0);
    EndLayer(layer, EVENT_DRAW, 0, true);
}

// ---- Camera cache ----

struct CachedCamera {
    CCamera camera;
    int lastUsed = -1;
};

std::array<CachedCamera, CAMERA_CACHE_SIZE>& CameraCache()
{
    static std::array<CachedCamera, CAMERA_CACHE_SIZE> cache;
    return cache;
}

bool Near(float a, float b)
{
    return std::fabs(a - b) <= theprec;
}

bool Matches(const CCamera& camera, float x, float y, float w, float h, float angle)
{
    return Near(h, camera.GetViewHeight()) && Near(w, camera.GetViewWidth()) && Near(x, camera.GetViewX()) &&
           Near(y, camera.GetViewY()) && Near(angle, camera.GetViewAngle());
}

CachedCamera& CacheSlotToFill()
{
    auto& cache = CameraCache();
    CachedCamera* chosen = nullptr;
    int oldest = g_GlobalGameFrame + 1;
    for (CachedCamera& entry : cache) {
        if (entry.lastUsed == -1) return entry;
        if (entry.lastUsed < oldest) {
            oldest = entry.lastUsed;
            chosen = &entry;
        }
    }
    return chosen != nullptr ? *chosen : cache[0];
}

void BuildPerspective(CCamera* camera, float x, float y, float w, float h, float angle)
{
    const float a = -0.017453292f * angle;
    zubMatrix view, projection;
    zubMatrix::LookAtLH(view, {x + w / 2.0f, y + h / 2.0f, -w}, {x + w / 2.0f, y + h / 2.0f, 0.0f},
                        {std::sin(a), std::cos(a), 0.0f});
    zubMatrix::PerspectiveLH(projection, w / w, -h / w, 1.0f, 32000.0f);
    camera->SetViewMat(view);
    camera->SetProjMat(projection);
    camera->ApplyMatrices();
    g_ViewAreaX = x;
    g_ViewAreaY = y;
    g_ViewAreaW = w;
    g_ViewAreaH = h;
    g_ViewAreaA = angle;
    SetViewExtents(x, y, w, h, angle);
}

CCamera* DefaultCamera()
{
    CCamera* camera = g_CM.GetCamera(g_DefaultCameraID);
    return camera != nullptr ? camera : g_CM.GetTempCamera();
}

// ---- Frame steps ----

void PrepareApplicationSurface()
{
    if (!g_AppSurfaceEnabled) {
        g_ApplicationWidth = g_DeviceWidth;
        g_ApplicationHeight = g_DeviceHeight;
        if (g_ApplicationSurface >= 0 && GR_Surface_Exists(g_ApplicationSurface))
            GR_Surface_Free(g_ApplicationSurface, true);
        g_ApplicationSurface = NO_SURFACE;
        g_bUsingAppSurface = false;
        return;
    }
    if (!g_bUsingAppSurface) {
        g_ApplicationWidth = g_OldApplicationWidth;
        g_ApplicationHeight = g_OldApplicationHeight;
    }
    if (g_ApplicationSurface < 0 || !GR_Surface_Exists(g_ApplicationSurface)) {
        // Until a size is given (the first frame) the surface takes the window's size.
        if (g_ApplicationWidth <= 0 || g_ApplicationHeight <= 0) {
            g_ApplicationWidth = g_DeviceWidth;
            g_ApplicationHeight = g_DeviceHeight;
        }
        g_ApplicationSurface = GR_Surface_Create(g_ApplicationWidth, g_ApplicationHeight, -1,
                                                 eTextureFormat(APP_SURFACE_FORMAT));
        GR_D3D_Set_Region(g_ApplicationWidth, g_ApplicationHeight);
    }
    if (g_NewApplicationSize) {
        g_NewApplicationSize = false;
        GR_Surface_Resize(g_ApplicationSurface, g_NewApplicationWidth, g_NewApplicationHeight);
        g_ApplicationWidth = g_NewApplicationWidth;
        g_ApplicationHeight = g_NewApplicationHeight;
    }
    g_bUsingAppSurface = true;
}

void UseWindowCamera()
{
    GR_D3D_Set_View_Port(0, 0, g_DeviceWidth, g_DeviceHeight);
    CCamera* camera = DefaultCamera();
    UpdateCamera(0.0f, 0.0f, float(g_DeviceWidth), float(g_DeviceHeight), 0.0f, camera);
    g_CM.SetActiveCamera(camera);
}

// Begin script and matrices of the active camera; its view size, if any.
void BeginActiveCamera(float& viewW, float& viewH)
{
    CCamera* camera = g_CM.GetActiveCamera();
    if (camera == nullptr) return;
    camera->Begin();
    camera->ApplyMatrices();
    viewW = camera->GetViewWidth();
    viewH = camera->GetViewHeight();
}

void EndCamera(CCamera* camera)
{
    if (camera != nullptr) camera->End();
    g_CM.SetActiveCamera(static_cast<CCamera*>(nullptr));
}

void UsePort(const CViewHox* view, float& viewW, float& viewH)
{
    GR_D3D_Set_View_Port(int(float(view->m_portX) * g_DisplayScaleX + 0.5f),
                         int(float(view->m_portY) * g_DisplayScaleY + 0.5f),
                         int(float(view->m_portW) * g_DisplayScaleX + 0.5f),
                         int(float(view->m_portH) * g_DisplayScaleY + 0.5f));
    viewW = float(view->m_portW);
    viewH = float(view->m_portH);
}

// Targets the view's surface when it still exists, else its port; the
// surface targeted or -1.
int TargetView(const CViewHox* view, float& viewW, float& viewH)
{
    const int surface = ViewSurface(view);
    if (surface != -1 && GR_Surface_Exists(surface)) {
        Graphics::Flush();
        g_CM.SetActiveCamera(view->m_cameraId);
        if (ZubKez_surface_set_target_ext(0, surface, -1)) {
            g_CurrViewSurfaceTexture = GR_Surface_Get_Texture(surface);
            const int w = GR_Surface_Get_Width(surface);
            const int h = GR_Surface_Get_Height(surface);
            GR_D3D_Set_View_Port(0, 0, w, h);
            viewW = float(w);
            viewH = float(h);
            return surface;
        }
    }
    UsePort(view, viewW, viewH);
    return -1;
}

void DrawView(int index)
{
    Current_View = index;
    const CViewHox* view = Run_Room->m_Views[index];
    if (view == nullptr || !view->m_visible) return;
    const float scaleX = g_DisplayScaleX, scaleY = g_DisplayScaleY;
    float viewW = 0.0f, viewH = 0.0f;
    const int surface = TargetView(view, viewW, viewH);
    g_CM.SetActiveCamera(view->m_cameraId);
    BeginActiveCamera(viewW, viewH);
    DrawTheRoom(&g_roomExtents, viewW, viewH);
    g_CM.SetActiveCamera(view->m_cameraId);
    EndCamera(g_CM.GetActiveCamera());
    if (surface != -1) {
        g_CurrViewSurfaceTexture = -1;
        ZubKez_surface_reset_target();
    }
    g_DisplayScaleX = scaleX;
    g_DisplayScaleY = scaleY;
}

void DrawViews()
{
    if (Run_Room->m_clearViews) ClearWindow();
    for (int index = 0; index < ROOM_VIEW_COUNT; ++index) DrawView(index);
    Graphics::Flush();
}

void DrawWithoutViews()
{
    Current_View = 0;
    Graphics::Flush();
    GR_D3D_Set_View_Port(0, 0, g_ApplicationWidth, g_ApplicationHeight);
    CCamera* camera = DefaultCamera();
    UpdateCamera(0.0f, 0.0f, float(Run_Room->m_width), float(Run_Room->m_height), 0.0f, camera);
    g_CM.SetActiveCamera(camera);
    float viewW = float(g_ApplicationWidth), viewH = float(g_ApplicationHeight);
    BeginActiveCamera(viewW, viewH);
    DrawTheRoom(&g_roomExtents, viewW, viewH);
    EndCamera(camera);
}

void RunPostDraw(bool pendingClear)
{
    GR_D3D_Set_View_Port(0, 0, g_DeviceWidth, g_DeviceHeight);
    GR_D3D_Set_View_Area(0.0f, 0.0f, float(g_DeviceWidth), float(g_DeviceHeight), 0.0f);
    CCamera* camera = DefaultCamera();
    UpdateCamera(0.0f, 0.0f, float(g_DeviceWidth), float(g_DeviceHeight), 0.0f, camera);
    g_CM.SetActiveCamera(camera);
    const float scaleX = g_DisplayScaleX, scaleY = g_DisplayScaleY;
    g_DisplayScaleX = g_DisplayScaleY = 1.0f;
    if (pendingClear) ClearWindow();
    ExecuteDrawEvent(&g_roomExtents, EVENT_DRAW, EVENT_POST_DRAW, VIEW_LAYERS);
    UpdateActiveLists();
    g_DisplayScaleX = scaleX;
    g_DisplayScaleY = scaleY;
    GR_Depth = 0.0f;
}

void RunGuiPass()
{
    g_InGUI_Zone = true;
    SetGuiView();
    UILayers_Layout(g_roomExtents, LAYER_KIND_UI_GUI);
    ExecuteDrawEvent(&g_roomExtents, EVENT_DRAW, EVENT_DRAW_BEGIN, LAYER_KIND_UI_GUI);
    UpdateActiveLists();
    ExecuteDrawEvent(&g_roomExtents, EVENT_DRAW, EVENT_DRAW_GUI_BEGIN, VIEW_LAYERS);
    UpdateActiveLists();
    DrawRoomLayers(&g_roomExtents, LAYER_KIND_UI_GUI);
    UpdateActiveLists();
    ExecuteDrawEvent(&g_roomExtents, EVENT_DRAW, EVENT_DRAW_GUI, VIEW_LAYERS);
    UpdateActiveLists();
    ExecuteDrawEvent(&g_roomExtents, EVENT_DRAW, EVENT_DRAW_END, LAYER_KIND_UI_GUI);
    UpdateActiveLists();
    ExecuteDrawEvent(&g_roomExtents, EVENT_DRAW, EVENT_DRAW_GUI_END, VIEW_LAYERS);
    UpdateActiveLists();
    g_InGUI_Zone = false;
}

void DrawCursor()
{
    CSprite* sprite = Sprite_Data(Cursor_Sprite);
    if (sprite == nullptr) return;
    zubMatrix view{};
    for (int i = 0; i < 4; ++i) view.m[i * 5] = 1.0f;
    view.m[12] = -float(g_DeviceWidth) / 2.0f;
    view.m[13] = -float(g_DeviceHeight) / 2.0f;
    view.m[14] = GUI_DEPTH;
    Graphics::SetMatrix(eMatrix_View, view.m);
    const bool ignoreCull = CSprite::ms_ignoreCull;
    CSprite::ms_ignoreCull = true;
    sprite->Draw(float(Cursor_Subimage), float(GR_Window_Mouse_Get_X()), float(GR_Window_Mouse_Get_Y()), 1.0f, 1.0f,
                 0.0f, 0xFFFFFF, 1.0f);
    CSprite::ms_ignoreCull = ignoreCull;
}

void FinishFrame()
{
    if (StackSP > 0) {
        Current_View = 0;
        ZubError("Unbalanced surface stack. You MUST use surface_reset_target() for each set. {%d}\n", StackSP);
        return;
    }
    DrawCursor();
    Current_View = 0;
}

// GUI size along one axis: the set size, else the application surface's,
// else the window's.
float GuiExtent(int32_t set, int32_t application, int32_t window)
{
    if (set >= 0) return float(set);
    return float(g_ApplicationSurface != NO_SURFACE && g_bUsingAppSurface ? application : window);
}

float GuiOffset(float set, int32_t window)
{
    const float centre = std::floor(float(window) * 0.5f);
    return set == GUI_OFFSET_NOT_GIVEN ? -centre : set - centre;
}

tagZubRECT GuiRect(float sx, float sy, float ox, float oy)
{
    const float halfW = float(g_DeviceWidth) / 2.0f;
    const float halfH = float(g_DeviceHeight) / 2.0f;
    return {float(int(std::floor((-halfW - ox) / sx))), float(int(std::floor((-halfH - oy) / sy))),
            float(int(std::ceil((halfW - ox) / sx))), float(int(std::ceil((halfH - oy) / sy)))};
}

}  // namespace

// ---- Frame ----

void Draw_Room()
{
    PrepareApplicationSurface();
    UseWindowCamera();
    g_DisplayScaleX = g_DisplayScaleY = 1.0f;
    const bool clear = Run_Room != nullptr && Run_Room->m_clearDisplayBuffer;
    const bool cleared = ExecutePreDrawEvent(&g_roomExtents, EVENT_DRAW, EVENT_PRE_DRAW, clear);
    UpdateActiveLists();
    bool pendingClear = clear && !cleared;
    if (pendingClear && !g_bUsingAppSurface) {
        ClearWindow();
        pendingClear = false;
    }
    const bool appTargeted = g_bUsingAppSurface && ZubKez_surface_set_target_ext(0, g_ApplicationSurface, -1);
    UpdateViews();
    g_CurrViewSurfaceTexture = -1;
    if (Run_Room != nullptr) {
        if (Run_Room->m_enableViews)
            DrawViews();
        else
            DrawWithoutViews();
    }
    if (appTargeted) ZubKez_surface_reset_target();
    RunPostDraw(pendingClear);
    if (g_Application_Surface_Autodraw && g_bUsingAppSurface)
        RenderSurface_AspectAdjusted(g_ApplicationSurface, 0, 0, g_DeviceWidth, g_DeviceHeight, g_KeepAspectRatio,
                                     false, true);
    RunGuiPass();
    FinishFrame();
}

void DrawTheRoom(tagZubRECT* rect, float viewW, float viewH)
{
    g_roomExtents = *rect;
    if (Run_Room != nullptr && Run_Room->m_clearDisplayBuffer) {
        Graphics::Flush();
        Graphics::Clear(0, 1.0f, 0, 6);
    }
    UILayers_Layout({0.0f, 0.0f, viewW, viewH}, LAYER_KIND_UI_VIEW);
    ExecuteDrawEvent(&g_roomExtents, EVENT_DRAW, EVENT_DRAW_BEGIN, VIEW_LAYERS);
    UpdateActiveLists();
    DrawRoomLayers(&g_roomExtents, VIEW_LAYERS);
    UpdateActiveLists();
    ExecuteDrawEvent(&g_roomExtents, EVENT_DRAW, EVENT_DRAW_END, VIEW_LAYERS);
    UpdateActiveLists();
}

void DrawRoomLayers(tagZubRECT* rect, int kindMask)
{
    g_roomExtents = *rect;
    if (Run_Room == nullptr) return;
    for (CLayer* layer = Run_Room->m_Layers.m_pLast; layer != nullptr; layer = layer->m_pPrev)
        if (DrawnBy(layer, kindMask)) DrawLayer(rect, layer);
    Graphics::Flush();
}

void ExecuteDrawEvent(tagZubRECT* rect, int type, int number, int kindMask)
{
    EventWalk walk{rect, type, number, kindMask, false, false};
    RunEventWalk(walk);
}

bool ExecutePreDrawEvent(tagZubRECT* rect, int type, int number, bool clear)
{
    EventWalk walk{rect, type, number, 0, true, clear};
    RunEventWalk(walk);
    return walk.cleared;
}

void ExecuteLayerScript(int layerId, const RValue& script, int type, int number)
{
    const int kind = script.kind & MASK_KIND_RVALUE;
    if (kind == VALUE_UNDEFINED || kind == VALUE_UNSET) return;
    EventContextScope context(layerId, type, number);
    CallResult result;
    if (kind == VALUE_OBJECT) {
        RValue method = script;
        Call_RValue(g_CM.GetScriptInstance(), &result.value, &method, 0, nullptr);
        return;
    }
    const int index = ZubGetInt32(const_cast<RValue*>(&script), 0);
    if (index == -1) return;
    if (CLayerManager::m_pScriptInstance == nullptr)
        CLayerManager::m_pScriptInstance = new CInstance(0.0f, 0.0f, 0, g_DummyObjectIndex, false);
    CInstance* instance = CLayerManager::m_pScriptInstance;
    instance->i_layer = layerId;
    Script_Perform(index < SCRIPT_INDEX_BASE ? index + SCRIPT_INDEX_BASE : index, instance, instance, 0,
                   &result.value, nullptr);
    instance->i_layer = -1;
}

void ExecuteEffectFunction(CLayer* layer, const char* hook, int type, int number)
{
    if (layer == nullptr || hook == nullptr) return;
    ZubObjectBase* host = EffectHostOf(layer);
    if (host == nullptr) return;
    RValue* method = host->FindValue(hook);
    if (method == nullptr || (method->kind & MASK_KIND_RVALUE) != VALUE_OBJECT) return;
    EventContextScope context(layer->m_id, type, number);
    CallResult result;
    RValue argument{};
    argument.kind = VALUE_INT32;
    argument.v32 = layer->m_id;
    Call_RValue(reinterpret_cast<CInstance*>(host), &result.value, method, 1, &argument);
}

void SetLayerShader(int shader)
{
    if (shader != -1) ZubKez_shader_set(shader);
}

void ResetLayerShader(int shader)
{
    if (shader != -1) ZubKez_shader_reset();
}

// ---- Views and cameras ----

void UpdateViews()
{
    if (Run_Room == nullptr) return;
    if (!Run_Room->m_enableViews) {
        for (int index = 0; index < ROOM_VIEW_COUNT; ++index) GR_Window_View_UnDefine(index);
        return;
    }
    for (int index = 0; index < ROOM_VIEW_COUNT; ++index) {
        const CViewHox* view = Run_Room->m_Views[index];
        if (view == nullptr || !view->m_visible || view->m_cameraId == -1) continue;
        Current_View = index;
        if (CCamera* camera = g_CM.GetCamera(view->m_cameraId)) camera->CameraUpdate();
        Current_View = 0;
    }
    float left = 999999.0f, top = 999999.0f, right = -999999.0f, bottom = -999999.0f;
    for (int index = 0; index < ROOM_VIEW_COUNT; ++index) {
        GR_Window_View_UnDefine(index);
        const CViewHox* view = Run_Room->m_Views[index];
        if (view == nullptr || !view->m_visible) continue;
        GR_Window_View_Define(index, float(view->m_portX), float(view->m_portY), float(view->m_portW),
                              float(view->m_portH), view->m_viewX, view->m_viewY, view->m_viewW, view->m_viewH,
                              view->m_angle, ViewSurface(view), view->m_cameraId);
        left = std::min(left, float(view->m_portX));
        top = std::min(top, float(view->m_portY));
        right = std::max(right, float(view->m_portX + view->m_portW));
        bottom = std::max(bottom, float(view->m_portY + view->m_portH));
    }
    g_DisplayScaleX = float(g_ApplicationWidth) / (right - left);
    g_DisplayScaleY = float(g_ApplicationHeight) / (bottom - top);
}

void UpdateCamera(float x, float y, float w, float h, float angle, CCamera* camera)
{
    if (camera == nullptr) return;
    if (!camera->Is2D()) {
        BuildPerspective(camera, x, y, w, h, angle);
        return;
    }
    if (const CCamera* cached = FindCachedCamera(x, y, w, h, angle)) {
        camera->CopyFrom(cached);
        camera->ApplyMatrices();
        return;
    }
    camera->SetViewX(x);
    camera->SetViewY(y);
    camera->SetViewWidth(w);
    camera->SetViewHeight(h);
    camera->SetViewAngle(angle);
    camera->Build2DView(x + w * 0.5f, y + h * 0.5f);
    camera->ApplyMatrices();
    CacheCamera(camera);
}

CCamera* UpdateDefaultCamera(float x, float y, float w, float h, float angle)
{
    CCamera* previous = g_CM.GetActiveCamera();
    CCamera* camera = DefaultCamera();
    UpdateCamera(x, y, w, h, angle, camera);
    g_CM.SetActiveCamera(camera);
    return previous;
}

void CreateDefaultCamera()
{
    if (g_DefaultCameraID != -1 && g_CM.GetCamera(g_DefaultCameraID) != nullptr) return;
    g_DefaultCameraID = g_CM.CreateCamera()->GetID();
}

void CacheCamera(CCamera* camera)
{
    CachedCamera& entry = CacheSlotToFill();
    entry.lastUsed = g_GlobalGameFrame;
    entry.camera.CopyFrom(camera);
}

CCamera* FindCachedCamera(float x, float y, float w, float h, float angle)
{
    for (CachedCamera& entry : CameraCache()) {
        if (entry.lastUsed == -1 || !Matches(entry.camera, x, y, w, h, angle)) continue;
        entry.lastUsed = g_GlobalGameFrame;
        return &entry.camera;
    }
    return nullptr;
}

void Draw_Room_SetSize()
{
    if (Run_Room == nullptr) return;
    int width = Run_Room->m_width, height = Run_Room->m_height;
    if (Run_Room->m_enableViews) {
        width = height = 8;
        for (const CViewHox* view : Run_Room->m_Views) {
            if (view == nullptr || !view->m_visible) continue;
            width = std::max(width, view->m_portX + view->m_portW);
            height = std::max(height, view->m_portY + view->m_portH);
        }
    }
    width = std::min(width, Graphics_DisplayWidth());
    height = std::min(height, Graphics_DisplayHeight());
    int currentW = 0, currentH = 0;
    GR_D3D_Get_Region(currentW, currentH);
    if (width != currentW || height != currentH) GR_D3D_Set_Region(width, height);
}

// ---- Application surface ----

namespace {

void PlainStates()
{
    constexpr int states[] = {RS_CULL_MODE, RS_DEPTH_TEST,  RS_LIGHTING,    RS_FOG,
                              RS_BLEND_ENABLE, RS_ALPHA_TEST, RS_STENCIL_TEST};
    for (int state : states) g_States.SetRenderState(state, 0);
    ZubKez_shader_reset();
}

tagZubRECT AspectRect(int surface, int x, int y, int w, int h, bool keepAspect)
{
    float left = float(x), top = float(y), width = float(w), height = float(h);
    if (!keepAspect) return {left, top, width, height};
    const RSurface* record = GR_Surface_Get(surface);
    const float sw = float(record->width), sh = float(record->height);
    const float ratio = sw / sh;
    if (height > width / ratio) {
        const float drawn = width * sh / sw;
        top += (height - drawn) * 0.5f;
        height = drawn;
    } else if (height < width / ratio) {
        const float drawn = ratio * height;
        left += (width - drawn) * 0.5f;
        width = drawn;
    }
    return {left, top, width, height};
}

}  // namespace

void RenderSurface_AspectAdjusted(int surface, int x, int y, int w, int h, bool keepAspect, bool, bool resetStates)
{
    Graphics::Flush();
    if (GR_Surface_Get_Texture(g_ApplicationSurface) < 0 || GR_Surface_Get(surface) == nullptr) return;
    const int shader = ZubKez_shader_current();
    if (resetStates) {
        g_States.SaveStates();
        PlainStates();
    }
    const tagZubRECT box = AspectRect(surface, x, y, w, h, keepAspect);
    GR_Surface_DrawStretched(surface, box.left, box.top, box.right, box.bottom, 0xFFFFFF, 1.0f);
    Graphics::Flush();
    if (!resetStates) return;
    g_States.RestoreStates(false);
    g_States.Force();
    if (shader >= 0) ZubKez_shader_set(shader);
}

// ---- GUI space ----

void CalcGUITransformMat(zubMatrix& guiToScreen, zubMatrix& screenToGui, float& scaleX, float& scaleY,
                         float& offsetX, float& offsetY)
{
    guiToScreen = zubMatrix{};
    screenToGui = zubMatrix{};
    for (int i = 0; i < 4; ++i) guiToScreen.m[i * 5] = screenToGui.m[i * 5] = 1.0f;
    const float guiW = GuiExtent(g_GUI_Width, g_ApplicationWidth, g_DeviceWidth);
    const float guiH = GuiExtent(g_GUI_Height, g_ApplicationHeight, g_DeviceHeight);
    int left = 0, top = 0, right = 0, bottom = 0;
    Get_FullScreenOffset(&left, &top, &right, &bottom);
    if (g_GUI_Maximise) {
        offsetX = GuiOffset(g_GUI_Xoffset, g_DeviceWidth);
        offsetY = GuiOffset(g_GUI_Yoffset, g_DeviceHeight);
        scaleX = g_GUI_X_Scale;
        scaleY = g_GUI_Y_Scale;
    } else {
        scaleX = float(right - left) / guiW;
        scaleY = float(bottom - top) / guiH;
        offsetX = float(right - left) * -0.5f;
        offsetY = float(bottom - top) * -0.5f;
    }
    guiToScreen.m[0] = scaleX;
    guiToScreen.m[5] = scaleY;
    guiToScreen.m[12] = offsetX;
    guiToScreen.m[13] = offsetY;
    guiToScreen.m[14] = GUI_DEPTH;
    screenToGui.m[0] = 1.0f / scaleX;
    screenToGui.m[5] = 1.0f / scaleY;
    screenToGui.m[12] = -(offsetX + float(g_DeviceWidth) * 0.5f) / scaleX;
    screenToGui.m[13] = -(offsetY + float(g_DeviceHeight) * 0.5f) / scaleY;
    screenToGui.m[14] = -1.0f;
}

tagZubRECT Calc_GUI_Matrices_And_Rect(zubMatrix* guiToScreen, zubMatrix* screenToGui)
{
    zubMatrix toScreen, toGui;
    float sx = 1.0f, sy = 1.0f, ox = 0.0f, oy = 0.0f;
    CalcGUITransformMat(toScreen, toGui, sx, sy, ox, oy);
    if (guiToScreen != nullptr) *guiToScreen = toScreen;
    if (screenToGui != nullptr) *screenToGui = toGui;
    return GuiRect(sx, sy, ox, oy);
}

void Calc_GUI_Scale()
{
    zubMatrix toScreen, toGui;
    g_roomExtents = Calc_GUI_Matrices_And_Rect(&toScreen, &toGui);
    std::copy(std::begin(toGui.m), std::end(toGui.m), g_ScreenToGUITransform);
    Graphics::SetMatrix(eMatrix_View, toScreen.m);
}

void SetGuiView()
{
    GR_D3D_Set_View_Port(0, 0, g_DeviceWidth, g_DeviceHeight);
    zubMatrix projection;
    zubMatrix::OrthoLH(projection, float(g_DeviceWidth), -(float(g_DeviceHeight) * float(g_RenderTargetActive)), 1.0f,
                       32000.0f);
    Graphics::SetMatrix(eMatrix_Projection, projection.m);
    Calc_GUI_Scale();
}

void UILayers_Layout(const tagZubRECT&, int) {}
