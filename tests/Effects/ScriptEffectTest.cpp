// Effects whose host is a struct made by the game's constructor script, and
// the effects manager's start and end of the game.
#include <gtest/gtest.h>

#include "../Code/MethodFixture.h"
#include "Files/Function/Function_LayerFX.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_EffectInstance.h"
#include "Files/Room/Room_EffectsManager.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"

namespace {

int g_glowScript = -1;
int g_steps = 0;
int g_cleanups = 0;
CInstance* g_constructorOther = nullptr;

void CountStep(RValue&, CInstance*, CInstance*, int, RValue*) { ++g_steps; }
void CountCleanup(RValue&, CInstance*, CInstance*, int, RValue*) { ++g_cleanups; }

void AddMethod(ZubObjectBase* object, const char* name, TRoutine routine)
{
    RValue method{};
    method.kind = VALUE_OBJECT;
    method.pObj = JS_SetupFunction(routine, 0, false);
    object->Add(name, method, 0);
}

// constructor Glow() { step = ...; cleanup = ...; }
ZubRValue* GlowConstructor(CInstance* self, CInstance* other, ZubRValue& result, int, ZubRValue**)
{
    g_constructorOther = other;
    auto* object = reinterpret_cast<ZubObjectBase*>(self);
    ZubKez_SetStaticObject(self, ZubKez_GetStaticObject(g_glowScript));
    AddMethod(object, "step", CountStep);
    AddMethod(object, "cleanup", CountCleanup);
    return &result;
}

class ScriptEffectTest : public MethodFixture {
protected:
    void SetUp() override
    {
        MethodFixture::SetUp();
        g_steps = g_cleanups = 0;
        g_constructorOther = nullptr;
        g_glowScript = AddScript("kez_Script_Glow", GlowConstructor, true);
        g_EffectsManager.ClearEffectInfo();
        g_EffectsManager.AddEffectInfo("_effect_glow", R"({"name": "_effect_glow", "type": "effect",
            "scriptname": "Glow", "parameters": [{"name": "strength", "type": "float", "elements": 1, "default": 2}]})");
        g_EffectsManager.AddEffectInfo("_effect_lost", R"({"name": "_effect_lost", "type": "effect",
            "scriptname": "NoSuchScript"})");
        Room_Init();
        CLayerManager::Init();
    }
    void TearDown() override
    {
        g_EffectsManager.Clean();
        Room_Free();
        g_EffectsManager.ClearEffectInfo();
        MethodFixture::TearDown();
    }

    static RValue Create(const char* name)
    {
        RValue arg{};
        ZubSetString(&arg, name);
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        F_FXCreate(result, nullptr, nullptr, 1, &arg);
        return result;
    }
};

TEST_F(ScriptEffectTest, ConstructorBuildsTheHostWithTheHiddenInstanceAsSelf)
{
    g_EffectsManager.Init();
    ASSERT_NE(g_EffectsManager.HiddenInstance(), nullptr);
    const RValue effect = Create("_effect_glow");
    const EffectInstance* instance = GetEffectInstance(effect);
    ASSERT_NE(instance, nullptr);
    ZubObjectBase* host = instance->m_pHost;
    EXPECT_EQ(g_constructorOther, g_EffectsManager.HiddenInstance());
    EXPECT_EQ(host->m_pProto, ZubKez_GetStaticObject(g_glowScript)) << "a struct made by new";
    ASSERT_NE(host->FindValue("strength"), nullptr);
    EXPECT_EQ(host->FindValue("strength")->val, 2.0) << "defaults applied to the host";
    ASSERT_NE(host->FindValue(SINGLE_LAYER_MEMBER), nullptr);

    RValue* dispose = host->FindValue("@@Dispose@@");
    ASSERT_NE(dispose, nullptr);
    RValue ignored{};
    ignored.kind = VALUE_UNDEFINED;
    Call_RValue(reinterpret_cast<CInstance*>(host), &ignored, dispose, 0, nullptr);
    EXPECT_EQ(g_cleanups, 1) << "disposal runs the host's cleanup";

    EXPECT_EQ(Create("_effect_lost").val, -1.0) << "no constructor, no effect";
}

TEST_F(ScriptEffectTest, GameStartGivesDataRoomsTheirEffectsAndGameEndTakesThemAway)
{
    CRoom* data = Room_Data(Room_Add());
    ASSERT_NE(data, nullptr);
    CLayer* glow = CLayerManager::AddLayer(data, 0, "effect_glow");
    CLayer* plain = CLayerManager::AddLayer(data, 10, "background");
    g_EffectsManager.Init();
    ASSERT_NE(GetEffectInstance(glow->m_effect), nullptr);
    EXPECT_EQ(plain->m_effect.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(data->m_effectLayerIds.m_count, 1);

    CInstance* hidden = g_EffectsManager.HiddenInstance();
    g_EffectsManager.Init();
    EXPECT_EQ(g_EffectsManager.HiddenInstance(), hidden) << "a second start changes nothing";

    CRoom runtime;
    CLayer* copy = CLayerManager::AddLayer(&runtime, 0, "effect_glow");
    copy->SetEffect(glow->m_effect);
    SetupRoomEffects(&runtime);
    EXPECT_EQ(copy->m_effect.pObj, glow->m_effect.pObj) << "a copied layer keeps its effect";
    ASSERT_EQ(runtime.m_effectLayerIds.m_count, 1) << "and is listed, so it steps";
    StepEffectsForRoom(&runtime);
    EXPECT_EQ(g_steps, 1);

    g_EffectsManager.Clean();
    EXPECT_EQ(glow->m_effect.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(data->m_effectLayerIds.m_count, 0);
    EXPECT_EQ(g_EffectsManager.HiddenInstance(), nullptr);
    EXPECT_FALSE(g_EffectsManager.Initialised());
}

}  // namespace
