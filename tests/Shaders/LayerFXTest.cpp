// Effects made by name around a filter shader, their parameters, and
// effects on layers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_LayerFX.h"
#include "Files/Graphics/Graphics_PixelTransfer.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_View.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_EffectInstance.h"
#include "Files/Room/Room_EffectsManager.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Platform/MemoryManager.h"
#include "ShaderTestContext.h"

namespace {

using Builtin = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);

RValue Invoke(Builtin function, std::vector<RValue> args)
{
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    function(result, nullptr, nullptr, int(args.size()), args.data());
    return result;
}

std::string ErrorOf(Builtin function, std::vector<RValue> args)
{
    try {
        Invoke(function, std::move(args));
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "";
}

RValue Text(const char* text)
{
    RValue v{};
    ZubSetString(&v, text);
    return v;
}

RValue Real(double value)
{
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = value;
    return v;
}

std::vector<double> Elements(const RValue& value)
{
    std::vector<double> out;
    if (value.Kind() != VALUE_ARRAY) return out;
    for (int i = 0; i < value.pArray->length; ++i) out.push_back(REAL_RValue_Ex(&value.pArray->m_Array[i]));
    return out;
}

constexpr const char* kPass = "#version 120\nvarying vec4 v_c;\nvoid main() { gl_FragColor = v_c; }\n";

class LayerFXTest : public ShaderTest {
protected:
    void SetUp() override
    {
        ShaderTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Load({MakeShader("_filter_tint_shader", kPass)}));
        g_EffectsManager.ClearEffectInfo();
        g_EffectsManager.AddEffectInfo("_filter_tint", R"({"name": "_filter_tint", "type": "filter", "parameters": [
            {"name": "g_Colour", "type": "float", "elements": 4, "defaults": [1, 1]},
            {"name": "g_On", "type": "bool", "elements": 1, "default": 1}]})");
    }
    void TearDown() override
    {
        g_EffectsManager.ClearEffectInfo();
        ShaderTest::TearDown();
    }

    static RValue Create() { return Invoke(F_FXCreate, {Text("_filter_tint")}); }
};

TEST_F(LayerFXTest, CreatedEffectHoldsItsDefaults)
{
    const RValue effect = Create();
    ASSERT_TRUE(IsRValueAnEffect(effect));
    EXPECT_EQ(Elements(Invoke(F_FXGetParameter, {effect, Text("g_Colour")})), (std::vector<double>{1, 1, 0, 0}));
    const RValue on = Invoke(F_FXGetParameter, {effect, Text("g_On")});
    EXPECT_EQ(on.kind, VALUE_INT32) << "a bool parameter reads back as an int32";
    EXPECT_EQ(on.v32, 1);
    EXPECT_STREQ(Invoke(F_FXGetName, {effect}).pRefString->get(), "_filter_tint");
    EXPECT_EQ(Invoke(F_FXCreate, {Text("_filter_missing")}).val, -1.0);
}

TEST_F(LayerFXTest, ParametersAndSingleLayerSwitch)
{
    const RValue effect = Create();
    Invoke(F_FXSetParameter, {effect, Text("g_Colour"), Real(1), Real(0), Real(0), Real(1)});
    EXPECT_EQ(Elements(Invoke(F_FXGetParameter, {effect, Text("g_Colour")})), (std::vector<double>{1, 0, 0, 1}));
    EXPECT_EQ(Invoke(F_FXSetParameter, {effect, Text("g_Nothing"), Real(3)}).val, -1.0);
    EXPECT_EQ(Invoke(F_FXGetParameter, {effect, Text("g_Nothing")}).val, -1.0);
    EXPECT_EQ(Invoke(F_FXGetSingleLayer, {effect}).val, 0.0);
    Invoke(F_FXSetSingleLayer, {effect, Real(1)});
    EXPECT_EQ(Invoke(F_FXGetSingleLayer, {effect}).val, 1.0);
    const RValue names = Invoke(F_FXGetParameterNames, {effect});
    ASSERT_EQ(names.kind, VALUE_ARRAY);
    EXPECT_EQ(names.pArray->length, 2);
    EXPECT_STREQ(names.pArray->m_Array[1].pRefString->get(), "g_On");
    const RValue all = Invoke(F_FXGetParameters, {effect});
    ASSERT_EQ(all.kind, VALUE_OBJECT);
    EXPECT_STREQ(all.pObj->m_pClassName, "EffectParameterObject");
    EXPECT_STREQ(all.pObj->m_pProto->m_pClassName, "[[EffectParameterObject]]");
    EXPECT_EQ(all.pObj->FindValue("g_On")->v32, 1);
}

TEST_F(LayerFXTest, ArgumentErrors)
{
    const RValue effect = Create();
    const struct {
        Builtin function;
        std::vector<RValue> args;
        const char* message;
    } cases[] = {
        {F_FXCreate, {Text("a"), Text("b")}, "fx_create() - wrong number of arguments"},
        {F_FXSetParameters, {effect, Real(5)}, "fx_set_parameters() - second parameter should be a parameter struct"},
        {F_FXGetName, {Real(3)}, "fx_get_name() - parameter should be an FX object"},
        {F_FXSetParameter, {effect, Text("g_On")}, "fx_set_parameter() - wrong number of arguments"},
        {F_LayerSetFX, {Text("layer"), Real(1)}, "layer_set_fx() - second parameter should be an FX object"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.function, c.args), c.message) << c.message;
}

TEST_F(LayerFXTest, SharedEffectStepsOncePerFrameAndEnablingWaitsForTheStep)
{
    CLayerManager::Init();
    CRoom room;
    CLayer* first = CLayerManager::AddLayer(&room, 0, "first");
    CLayer* second = CLayerManager::AddLayer(&room, 10, "second");
    CRoom* saved = Run_Room;
    Run_Room = &room;
    const RValue effect = Create();
    Invoke(F_LayerSetFX, {Text("first"), effect});
    Invoke(F_LayerSetFX, {Text("second"), effect});
    EXPECT_EQ(room.m_effectLayerIds.m_count, 2);
    auto* host = static_cast<FilterHost*>(GetEffectInstance(effect)->m_pHost);

    StepEffectsForRoom(&room);
    EXPECT_GE(host->m_startTime, 0) << "the first step starts the clock";
    EXPECT_EQ(GetEffectInstance(effect)->m_lastStep, g_EffectsManager.m_frameCounter - 1);

    Invoke(F_LayerEnableFX, {Text("first"), Real(0)});
    EXPECT_TRUE(first->m_effectEnabled) << "until the next step";
    EXPECT_EQ(Invoke(F_LayerFXIsEnabled, {Text("first")}).val, 0.0);
    StepEffectsForRoom(&room);
    EXPECT_FALSE(first->m_effectEnabled);
    EXPECT_TRUE(second->m_effectEnabled);
    EXPECT_EQ(Invoke(F_LayerFXIsEnabled, {Text("missing")}).val, 1.0);

    Invoke(F_LayerClearFX, {Text("first")});
    EXPECT_EQ(room.m_effectLayerIds.m_count, 1);
    EXPECT_EQ(Invoke(F_LayerGetFX, {Text("first")}).val, -1.0);
    EXPECT_EQ(Invoke(F_LayerGetFX, {Text("second")}).pObj, effect.pObj);
    Run_Room = saved;
}

TEST_F(LayerFXTest, FilterLayersGetTheirEffectAtRoomSetUp)
{
    g_EffectsManager.AddEffectInfo("_filter_other", R"({"name": "_filter_other", "type": "filter"})");
    CLayerManager::Init();
    CRoom room;
    CLayer* named = CLayerManager::AddLayer(&room, 0, "filter_tint");
    CLayer* plain = CLayerManager::AddLayer(&room, 10, "background");
    CLayer* missing = CLayerManager::AddLayer(&room, 20, "filter_other");
    SetupRoomEffects(&room);
    const EffectInstance* effect = GetEffectInstance(named->m_effect);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_pInfo->name, "_filter_tint");
    EXPECT_EQ(plain->m_effect.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(missing->m_effect.Kind(), VALUE_UNDEFINED) << "no shader, no effect";
    EXPECT_EQ(room.m_effectLayerIds.m_count, 1);

    auto* host = static_cast<FilterHost*>(effect->m_pHost);
    host->m_tempSurface = GR_Surface_Create(4, 4, -1, eTextureFormat_A8R8G8B8);
    ExecuteEffectEventsForRoom("room_end", &room, false);
    EXPECT_EQ(host->m_tempSurface, -1);
}

constexpr const char* kTexVertex =
    "#version 120\nattribute vec3 in_Position;\nattribute vec4 in_Colour;\nattribute vec2 in_TextureCoord;\n"
    "varying vec2 v_uv;\nuniform mat4 hox_Matrices[5];\n"
    "void main() { v_uv = in_TextureCoord; gl_Position = hox_Matrices[4] * vec4(in_Position, 1.0); }\n";
// Swaps red and blue, scaled by a parameter.
constexpr const char* kSwapFragment =
    "#version 120\nvarying vec2 v_uv;\nuniform sampler2D hox_BaseTexture;\nuniform float g_Gain;\n"
    "void main() { vec4 c = texture2D(hox_BaseTexture, v_uv); gl_FragColor = vec4(c.b * g_Gain, c.g, c.r, 1.0); }\n";

class FilterPixelTest : public ShaderTest {
protected:
    void SetUp() override
    {
        ShaderTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Load({MakeShader("_filter_swap_shader", kSwapFragment, kTexVertex,
                                     {"in_Position", "in_Colour", "in_TextureCoord"})}));
        g_EffectsManager.ClearEffectInfo();
        g_EffectsManager.AddEffectInfo("_filter_swap", R"({"name": "_filter_swap", "type": "filter", "parameters": [
            {"name": "g_Gain", "type": "float", "elements": 1, "default": 1}]})");
        GR_Surface_FreeAll();
        g_currSurfID = 0;
        m_target = GR_Surface_Create(8, 8, -1, eTextureFormat_A8R8G8B8);
        ZubKez_surface_set_target_ext(0, m_target, -1);
    }
    void TearDown() override
    {
        while (StackSP > 0) ZubKez_surface_reset_target();
        g_EffectsManager.FreeTempSurfaces();
        GR_Surface_FreeAll();
        g_EffectsManager.ClearEffectInfo();
        Current_Event_Type = Current_Event_Number = 0;
        ShaderTest::TearDown();
    }

    uint32_t TargetPixel(int x, int y)
    {
        auto* pixels = static_cast<uint32_t*>(
            Graphics::Surface_GrabRect(GR_Texture_Get_Surface(GR_Surface_Get_Texture(m_target)), x, y, 1, 1));
        const uint32_t pixel = pixels[0];
        MemoryManager::Free(pixels, false);
        return pixel;
    }

    int m_target = -1;
};

TEST_F(FilterPixelTest, WholeTargetFilterRunsOverWhatWasDrawn)
{
    const RValue effect = Invoke(F_FXCreate, {Text("_filter_swap")});
    FilterHost* host = static_cast<FilterHost*>(GetEffectInstance(effect)->m_pHost);
    Graphics::Clear(0xFF0000FFu, 1.0f, 0, 1);  // opaque red
    Current_Event_Type = 8;
    host->LayerBegin();
    host->LayerEnd();
    EXPECT_EQ(TargetPixel(3, 3), 0xFFFF0000u) << "red became blue" << m_output;
    EXPECT_EQ(ZubKez_surface_get_target(), m_target);
    EXPECT_EQ(g_EffectsManager.TempSurfaceCount(), 1) << "the destination went back to the pool";

    Current_Event_Type = 0;
    Graphics::Clear(0xFF0000FFu, 1.0f, 0, 1);
    host->LayerEnd();
    EXPECT_EQ(TargetPixel(3, 3), 0xFF0000FFu) << "nothing outside the Draw event";
}

TEST_F(FilterPixelTest, SingleLayerFilterCompositesOnlyTheLayer)
{
    const RValue effect = Invoke(F_FXCreate, {Text("_filter_swap")});
    Invoke(F_FXSetSingleLayer, {effect, Real(1)});
    FilterHost* host = static_cast<FilterHost*>(GetEffectInstance(effect)->m_pHost);
    Graphics::Clear(0xFF00FF00u, 1.0f, 0, 1);  // green underneath
    Current_Event_Type = 8;
    host->LayerBegin();
    EXPECT_NE(ZubKez_surface_get_target(), m_target) << "the layer draws into a temporary surface";
    Graphics::Clear(0xFF0000FFu, 1.0f, 0, 1);  // the layer covers everything in red
    host->LayerEnd();
    EXPECT_EQ(ZubKez_surface_get_target(), m_target);
    EXPECT_EQ(TargetPixel(2, 5), 0xFFFF0000u);
    EXPECT_EQ(host->m_tempSurface, -1);
}

TEST_F(FilterPixelTest, WithViewsTheFilterKeepsToThePort)
{
    CRoom room;
    room.m_enableViews = true;
    room.m_Views[0]->m_portX = 0;
    room.m_Views[0]->m_portY = 0;
    room.m_Views[0]->m_portW = 4;
    room.m_Views[0]->m_portH = 8;
    room.m_Views[0]->m_spare = -1;
    CRoom* saved = Run_Room;
    Run_Room = &room;
    Current_View = 0;
    g_DisplayScaleX = g_DisplayScaleY = 1.0f;
    const RValue effect = Invoke(F_FXCreate, {Text("_filter_swap")});
    Invoke(F_FXSetSingleLayer, {effect, Real(1)});
    FilterHost* host = static_cast<FilterHost*>(GetEffectInstance(effect)->m_pHost);
    Graphics::Clear(0xFF00FF00u, 1.0f, 0, 1);
    Current_Event_Type = 8;
    host->LayerBegin();
    Graphics::Clear(0xFF0000FFu, 1.0f, 0, 1);
    host->LayerEnd();
    Run_Room = saved;
    Graphics::ScissorRect(0, 0, kWindowWidth, kWindowHeight);
    EXPECT_EQ(TargetPixel(1, 3), 0xFFFF0000u) << "inside the port";
    EXPECT_EQ(TargetPixel(6, 3), 0xFF00FF00u) << "outside the port";
}

// Shows the sampler's colour, and its width in blue.
constexpr const char* kSamplerFragment =
    "#version 120\nvarying vec2 v_uv;\nuniform sampler2D hox_BaseTexture;\nuniform sampler2D g_Tex;\n"
    "uniform vec2 g_TexDimensions;\n"
    "void main() { vec4 c = texture2D(g_Tex, vec2(0.5)) + texture2D(hox_BaseTexture, v_uv) * 0.0;\n"
    "  gl_FragColor = vec4(c.r, c.g, g_TexDimensions.x / 255.0, 1.0); }\n";

TEST_F(LayerFXTest, SamplerParameterBindsFrameZeroOfItsSprite)
{
    ASSERT_TRUE(Load({MakeShader("_filter_tex_shader", kSamplerFragment, kTexVertex,
                                 {"in_Position", "in_Colour", "in_TextureCoord"})}));
    g_EffectsManager.AddEffectInfo("_filter_tex", R"({"name": "_filter_tex", "type": "filter", "parameters": [
        {"name": "g_Tex", "type": "sampler", "elements": 1, "default": "", "options": "filter"}]})");
    const uint32_t yellow = 0xFF00FFFFu;
    const int texture = GR_Texture_Create_And_Fill(1, 1, reinterpret_cast<const uint8_t*>(&yellow), 4,
                                                   eTextureFormat_A8R8G8B8, 0);
    ASSERT_GE(texture, 0);
    static ZubTPageEntry entry{};
    entry.texture = int16_t(texture);
    static ZubTPageEntry* entries[1] = {&entry};
    const int index = Sprite_AddEmpty();
    CSprite* sprite = Sprite_Data(index);
    sprite->tpes = entries;
    sprite->numFileTpes = sprite->numFrames = 1;
    sprite->width = 51;
    sprite->height = 3;

    GR_Surface_FreeAll();
    g_currSurfID = 0;
    const int target = GR_Surface_Create(4, 4, -1, eTextureFormat_A8R8G8B8);
    ZubKez_surface_set_target_ext(0, target, -1);
    const RValue effect = Invoke(F_FXCreate, {Text("_filter_tex")});
    Invoke(F_FXSetParameter, {effect, Text("g_Tex"), Real(index)});
    Current_Event_Type = 8;
    Current_Event_Number = 0;
    static_cast<FilterHost*>(GetEffectInstance(effect)->m_pHost)->LayerEnd();
    Current_Event_Type = 0;
    auto* pixels = static_cast<uint32_t*>(
        Graphics::Surface_GrabRect(GR_Texture_Get_Surface(GR_Surface_Get_Texture(target)), 1, 1, 1, 1));
    EXPECT_EQ(pixels[0], 0xFF33FFFFu);
    MemoryManager::Free(pixels, false);
    while (StackSP > 0) ZubKez_surface_reset_target();
    g_EffectsManager.FreeTempSurfaces();
    GR_Surface_FreeAll();
    sprite->tpes = nullptr;
    Sprite_Delete(index);
    GR_Texture_Free(texture);
}

}  // namespace
