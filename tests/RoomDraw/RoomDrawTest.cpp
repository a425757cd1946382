// One frame of room drawing on a real GL context: layer order, Draw events
// against the default sprite draw, the Pre-Draw clear, the event order with
// and without views, the camera cache, the surface stack check and GUI space.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../Graphics/GraphicsTestContext.h"
#include "Files/Camera/Camera_Manager.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Kez.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_View.h"
#include "Files/Graphics/Graphics_Window.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"
#include "Files/Script/Script_Main.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Platform/MemoryManager.h"

namespace {

using Rgba = std::array<uint8_t, 4>;

constexpr Rgba kBlack{0, 0, 0, 255};
// A fresh application surface, copied to the window without blending.
constexpr Rgba kUntouched{0, 0, 0, 0};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr uint32_t kRedBGR = 0x0000FF;
constexpr uint32_t kGreenBGR = 0x00FF00;
constexpr uint32_t kBlueBGR = 0xFF0000;

constexpr int PRE_DRAW = 76;
constexpr int POST_DRAW = 77;
constexpr int DRAW_BEGIN = 72;
constexpr int DRAW_END = 73;
constexpr int DRAW_GUI = 64;
constexpr int DRAW_GUI_BEGIN = 74;
constexpr int DRAW_GUI_END = 75;

std::vector<std::string> g_log;
std::function<void(CInstance*, int number)> g_onEvent;

std::string DrawEventName(int number)
{
    switch (number) {
    case 0: return "Draw";
    case PRE_DRAW: return "PreDraw";
    case POST_DRAW: return "PostDraw";
    case DRAW_BEGIN: return "DrawBegin";
    case DRAW_END: return "DrawEnd";
    case DRAW_GUI: return "GUI";
    case DRAW_GUI_BEGIN: return "GUIBegin";
    case DRAW_GUI_END: return "GUIEnd";
    default: return std::to_string(number);
    }
}

void LogEvent(CInstance* self, CInstance*)
{
    const int number = Current_Event_Number;
    g_log.push_back(DrawEventName(number));
    if (g_onEvent) g_onEvent(self, number);
}

const kez::Registration g_logRegistration{"kez_Object_obj_roomdraw_Log_0", reinterpret_cast<void (*)()>(&LogEvent),
                                          nullptr};

// What a layer script saw: the event, the current object and its self's layer.
struct ScriptCall {
    int number;
    int object;
    int layer;
    bool operator==(const ScriptCall&) const = default;
};
std::vector<ScriptCall> g_scriptCalls;

ZubRValue* LayerScript(CInstance* self, CInstance*, ZubRValue& result, int, ZubRValue**)
{
    g_scriptCalls.push_back({Current_Event_Number, Current_Object, self->i_layer});
    return &result;
}

const kez::Registration g_scriptRegistration{"kez_Script_roomdraw_layer",
                                             reinterpret_cast<void (*)()>(&LayerScript), nullptr};

// The window pixel at (x, y), top row first.
Rgba WindowPixel(int x, int y)
{
    Graphics::Flush();
    int w = 1, h = 1;
    eTextureFormat format = eTextureFormat(0);
    uint8_t* pixels = Graphics::GrabScreenRect(0, 0, x, y, &w, &h, &format);
    Rgba rgba{};
    if (pixels == nullptr) return rgba;
    std::memcpy(rgba.data(), pixels, 4);
    MemoryManager::Free(pixels, false);
    return rgba;
}

void FillRect(float x1, float y1, float x2, float y2, uint32_t bgr)
{
    GR_Draw_Rectangle_Ext(x1, y1, x2, y2, int(bgr), int(bgr), int(bgr), int(bgr), false);
}

class RoomDrawTest : public GraphicsTest {
protected:
    SLLVMVars m_vars{};
    std::vector<CCode*> m_codes;
    CRoom m_room;

    void SetUp() override
    {
        GraphicsTest::SetUp();
        g_log.clear();
        g_onEvent = nullptr;
        kez::InitLinkRecord(&m_vars);
        ASSERT_TRUE(Code_Link_Join(&m_vars));
        Object_Init();
        Room_Init();
        Sprite_Init();
        CLayerManager::Init();
        room_maxid = 100000;
        m_room.m_width = kWindowWidth;
        m_room.m_height = kWindowHeight;
        Run_Room = &m_room;
        g_ApplicationWidth = g_OldApplicationWidth = kWindowWidth;
        g_ApplicationHeight = g_OldApplicationHeight = kWindowHeight;
        g_AppSurfaceEnabled = g_bUsingAppSurface = g_Application_Surface_Autodraw = true;
        GR_Window_Set_Color(0x000000);
        CreateDefaultCamera();
        // Makes the application surface, so that each test starts with the
        // texture bindings a running game has.
        Draw_Room();
    }

    void TearDown() override
    {
        g_onEvent = nullptr;
        while (StackSP > 0) ZubKez_surface_reset_target();
        m_room.ClearInstances(false);
        while (CLayer* layer = m_room.m_Layers.m_pFirst) CLayerManager::RemoveLayer(&m_room, layer->m_id, false);
        g_LayerElementDeletedList.clear();
        Run_Room = nullptr;
        FINALIZE_Object_Lists();
        FINALIZE_Object_Main();
        for (CCode* code : m_codes) delete code;
        Code_FreeEntries();
        g_pLLVMVars = nullptr;
        Sprite_Init();
        Cursor_Sprite = -1;
        g_GUI_Width = g_GUI_Height = -1;
        g_GUI_Maximise = false;
        g_GUI_X_Scale = g_GUI_Y_Scale = 1.0f;
        g_GUI_Xoffset = g_GUI_Yoffset = GUI_OFFSET_NOT_GIVEN;
        if (g_ApplicationSurface != NO_SURFACE) GR_Surface_Free(g_ApplicationSurface, true);
        g_ApplicationSurface = NO_SURFACE;
    }

    CompiledFunctionEntry* Compiled(const char* name)
    {
        for (uint32_t i = 0; i < m_vars.numCompiledFunctions; ++i)
            if (std::strcmp(m_vars.pCompiledFunctions[i].name, name) == 0) return &m_vars.pCompiledFunctions[i];
        ADD_FAILURE() << name << " is not in the code table";
        return m_vars.pCompiledFunctions;
    }

    // An object type whose listed draw events log their name.
    int NewType(const std::vector<int>& drawEvents, int sprite = -1)
    {
        const int index = Object_Add();
        CObjectHox* type = Object_Data(index);
        type->m_spriteIndex = sprite;
        for (int number : drawEvents) {
            auto* event = new CEvent();
            event->m_owner = index;
            const auto codeIndex = Compiled("kez_Object_obj_roomdraw_Log_0") - m_vars.pCompiledFunctions;
            m_codes.push_back(new CCode(int(codeIndex), false));
            event->m_code = m_codes.back();
            type->m_eventsMap->Insert(EventKey(EVENT_DRAW, number), event);
        }
        return index;
    }

    CInstance* Add(int type, float x, float y, int depth = 0)
    {
        CInstance* instance = m_room.AddInstance(x, y, type, depth);
        instance->i_flags |= INSTANCE_CREATED;
        return instance;
    }

    static int SolidSprite(int size, uint32_t argb)
    {
        const int index = Sprite_AddEmpty();
        CSprite* sprite = Sprite_Data(index);
        sprite->numFrames = 1;
        sprite->width = size;
        sprite->height = size;
        sprite->bitmaps = {new CBitmap32(size, size, argb)};
        Sprite_InitTextures();
        return index;
    }

    CLayer* SolidLayer(int depth, uint32_t bgr)
    {
        CLayer* layer = CLayerManager::AddLayer(&m_room, depth, nullptr, LAYER_KIND_ROOM);
        CLayerBackgroundElement* element = CLayerManager::GetNewBackgroundElement();
        element->m_pBackground = new CBackHox2();
        element->m_pBackground->blend = bgr;
        CLayerManager::AddNewElement(&m_room, layer, element, false);
        return layer;
    }

    static void Frame()
    {
        Create_Object_Lists();
        Draw_Room();
    }
};

TEST_F(RoomDrawTest, LayersAreDrawnFromTheHighestDepthDown)
{
    struct Case {
        int redDepth, blueDepth;
        Rgba seen;
    };
    for (const Case& c : {Case{100, 0, kBlue}, Case{-50, 50, kRed}}) {
        SCOPED_TRACE(c.redDepth);
        SolidLayer(c.redDepth, kRedBGR);
        SolidLayer(c.blueDepth, kBlueBGR);
        Frame();
        EXPECT_EQ(WindowPixel(320, 240), c.seen);
        while (CLayer* layer = m_room.m_Layers.m_pFirst) CLayerManager::RemoveLayer(&m_room, layer->m_id, false);
    }
}

TEST_F(RoomDrawTest, ClipRectangleLimitsItsElementAndTheScissorIsRestored)
{
    SolidLayer(10, kRedBGR);
    CLayer* clipped = SolidLayer(0, kBlueBGR);
    clipped->m_elements.m_pFirst->m_pClipRect = new tagZubRECT{100.0f, 100.0f, 199.0f, 149.0f};
    const tagZubIRECT before = g_scissorRect;
    Frame();
    struct Probe {
        int x, y;
        Rgba seen;
    };
    for (const Probe& p : {Probe{100, 100, kBlue}, Probe{199, 149, kBlue}, Probe{200, 120, kRed}, Probe{150, 150, kRed},
                           Probe{99, 99, kRed}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(WindowPixel(p.x, p.y), p.seen);
    }
    EXPECT_EQ((std::array<int, 4>{g_scissorRect.x, g_scissorRect.y, g_scissorRect.w, g_scissorRect.h}),
              (std::array<int, 4>{before.x, before.y, before.w, before.h}));
}

TEST_F(RoomDrawTest, DrawEventReplacesTheDefaultSpriteDraw)
{
    const int sprite = SolidSprite(16, 0xFF00FF00);
    const int plain = NewType({}, sprite);
    const int custom = NewType({0}, sprite);
    Add(plain, 100.0f, 100.0f);
    Add(custom, 300.0f, 100.0f);
    g_onEvent = [](CInstance* self, int) { FillRect(self->i_x, self->i_y, self->i_x + 15, self->i_y + 15, kRedBGR); };
    Frame();
    EXPECT_EQ(WindowPixel(108, 108), kGreen);
    EXPECT_EQ(WindowPixel(308, 108), kRed);
    EXPECT_EQ(g_log, std::vector<std::string>{"Draw"});
}

TEST_F(RoomDrawTest, PreDrawClearsTheWindowOnceBeforeTheFirstEvent)
{
    m_room.m_clearDisplayBuffer = true;
    const int type = NewType({PRE_DRAW});
    Add(type, 0.0f, 0.0f);
    Add(type, 0.0f, 0.0f);
    std::vector<Rgba> seen;
    g_onEvent = [&seen](CInstance*, int) {
        seen.push_back(WindowPixel(600, 400));
        seen.push_back(WindowPixel(5, 5));
        FillRect(0.0f, 0.0f, 10.0f, 10.0f, kRedBGR);
    };
    GR_Draw_Clear(0xFFFFFFFF);
    Frame();
    EXPECT_EQ(seen, (std::vector<Rgba>{kBlack, kBlack, kBlack, kRed}));

    tagZubRECT rect{0.0f, 0.0f, 640.0f, 480.0f};
    EXPECT_TRUE(ExecutePreDrawEvent(&rect, EVENT_DRAW, PRE_DRAW, true));
    EXPECT_FALSE(ExecutePreDrawEvent(&rect, EVENT_DRAW, PRE_DRAW, false));
    EXPECT_FALSE(ExecutePreDrawEvent(&rect, EVENT_DRAW, POST_DRAW, true));
}

TEST_F(RoomDrawTest, PostDrawAndGuiEventsRunWhenNoViewIsVisible)
{
    struct Case {
        bool views;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases{
        {false, {"PreDraw", "DrawBegin", "Draw", "DrawEnd", "PostDraw", "GUIBegin", "GUI", "GUIEnd"}},
        {true, {"PreDraw", "PostDraw", "GUIBegin", "GUI", "GUIEnd"}},
    };
    const int type = NewType({PRE_DRAW, DRAW_BEGIN, 0, DRAW_END, POST_DRAW, DRAW_GUI_BEGIN, DRAW_GUI, DRAW_GUI_END});
    Add(type, 10.0f, 10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.views);
        g_log.clear();
        m_room.m_enableViews = c.views;
        for (CViewHox* view : m_room.m_Views) view->m_visible = false;
        Frame();
        EXPECT_EQ(g_log, c.events);
    }
}

TEST_F(RoomDrawTest, VisibleViewDrawsItsCameraRectangleIntoItsPort)
{
    const int type = NewType({0});
    Add(type, 10.0f, 10.0f);
    g_onEvent = [](CInstance* self, int) { FillRect(self->i_x, self->i_y, self->i_x + 9, self->i_y + 9, kRedBGR); };
    m_room.m_enableViews = true;
    for (CViewHox* view : m_room.m_Views) view->m_visible = false;
    CViewHox& view = *m_room.m_Views[0];
    view.m_visible = true;
    view.m_viewX = 0.0f;
    view.m_viewY = 0.0f;
    view.m_viewW = 320.0f;
    view.m_viewH = 240.0f;
    view.m_portX = view.m_portY = 0;
    view.m_portW = kWindowWidth;
    view.m_portH = kWindowHeight;
    CCamera* camera = g_CM.CreateCameraFromView(&view);
    view.m_cameraId = camera->GetID();
    for (int32_t surface : {-1, 9999}) {
        SCOPED_TRACE(surface);
        view.m_spare = surface;
        Frame();
        EXPECT_EQ(WindowPixel(30, 30), kRed);
        EXPECT_EQ(WindowPixel(42, 42), kUntouched);
    }
    view.m_cameraId = -1;
    g_CM.DestroyCamera(camera->GetID());
}

TEST_F(RoomDrawTest, LayerScriptByIndexRunsInEveryWalkOnceTheScriptInstanceExists)
{
    Script_Init();
    const int position = Script_Add("roomdraw_layer", Compiled("kez_Script_roomdraw_layer"));
    CLayer* layer = SolidLayer(5, kRedBGR);
    layer->m_beginScript.kind = VALUE_REAL;
    layer->m_beginScript.val = position;
    g_scriptCalls.clear();
    Frame();
    const int id = layer->m_id;
    EXPECT_EQ(g_scriptCalls, (std::vector<ScriptCall>{{0, id, id},
                                                     {DRAW_END, id, id},
                                                     {POST_DRAW, id, id},
                                                     {DRAW_GUI_BEGIN, id, id},
                                                     {DRAW_GUI, id, id},
                                                     {DRAW_GUI_END, id, id}}));
    ASSERT_NE(CLayerManager::m_pScriptInstance, nullptr);
    EXPECT_EQ(CLayerManager::m_pScriptInstance->i_layer, -1);
    Script_Init();
}

TEST_F(RoomDrawTest, SeventeenthViewRectangleEvictsTheLeastRecentlyUsedCamera)
{
    const int savedFrame = g_GlobalGameFrame;
    const int base = 1 << 24;
    CCamera camera;
    auto place = [&camera](int frame, int n) {
        g_GlobalGameFrame = frame;
        UpdateCamera(float(n) * 10.0f, 5.0f, 200.0f, 100.0f, 0.0f, &camera);
    };
    for (int n = 0; n < CAMERA_CACHE_SIZE; ++n) place(base + n, n);
    place(base + CAMERA_CACHE_SIZE, 0);
    EXPECT_FLOAT_EQ(camera.GetViewX(), 0.0f);
    place(base + CAMERA_CACHE_SIZE + 1, CAMERA_CACHE_SIZE);

    EXPECT_EQ(FindCachedCamera(10.0f, 5.0f, 200.0f, 100.0f, 0.0f), nullptr);
    for (int n : {0, 2, CAMERA_CACHE_SIZE - 1, CAMERA_CACHE_SIZE}) {
        const CCamera* cached = FindCachedCamera(float(n) * 10.0f, 5.0f, 200.0f, 100.0f, 0.0f);
        ASSERT_NE(cached, nullptr) << n;
        EXPECT_FLOAT_EQ(cached->GetViewX(), float(n) * 10.0f);
    }
    g_GlobalGameFrame = savedFrame;
}

TEST_F(RoomDrawTest, UnbalancedSurfaceStackRaisesAndSkipsTheCursor)
{
    Cursor_Sprite = SolidSprite(8, 0xFF00FF00);
    g_MousePosX[0] = 200;
    g_MousePosY[0] = 150;
    const int surface = GR_Surface_Create(32, 32, -1, eTextureFormat_A8R8G8B8);
    const int type = NewType({DRAW_GUI});
    Add(type, 0.0f, 0.0f);

    Frame();
    EXPECT_EQ(WindowPixel(203, 153), kGreen);

    g_onEvent = [surface](CInstance*, int) { ZubKez_surface_set_target_ext(0, surface, -1); };
    try {
        Frame();
        ADD_FAILURE() << "no error";
    } catch (const ZubErrorException& e) {
        EXPECT_STREQ(e.what(), "Unbalanced surface stack. You MUST use surface_reset_target() for each set. {1}\n");
    }
    ZubKez_surface_reset_target();
    EXPECT_EQ(WindowPixel(203, 153), kUntouched);
    GR_Surface_Free(surface, true);
}

TEST_F(RoomDrawTest, GuiSpaceFollowsTheSetGuiSize)
{
    struct Case {
        int guiW, guiH;
        tagZubRECT rect;
        int insideX, outsideX;  // window columns inside and just past a GUI box at (10, 10)-(19, 19)
    };
    const Case cases[] = {
        {-1, -1, {0.0f, 0.0f, 640.0f, 480.0f}, 15, 25},
        {320, 240, {0.0f, 0.0f, 320.0f, 240.0f}, 35, 45},
        {64, 48, {0.0f, 0.0f, 64.0f, 48.0f}, 150, 205},
    };
    const int type = NewType({DRAW_GUI});
    Add(type, 0.0f, 0.0f);
    g_onEvent = [](CInstance*, int) { FillRect(10.0f, 10.0f, 19.0f, 19.0f, kBlueBGR); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guiW);
        g_GUI_Width = c.guiW;
        g_GUI_Height = c.guiH;
        const tagZubRECT rect = Calc_GUI_Matrices_And_Rect(nullptr, nullptr);
        EXPECT_EQ((std::array<float, 4>{rect.left, rect.top, rect.right, rect.bottom}),
                  (std::array<float, 4>{c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}));
        Frame();
        EXPECT_EQ(WindowPixel(c.insideX, c.insideX), kBlue);
        EXPECT_EQ(WindowPixel(c.outsideX, c.outsideX), kUntouched);
    }
}

}  // namespace
