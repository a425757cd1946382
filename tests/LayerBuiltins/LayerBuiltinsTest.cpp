// The layer built-ins: layer arguments, creation, instances on layers,
// scripts, error texts and the registration table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_Layer.h"
#include "Files/Function/Function_LayerBackground.h"
#include "Files/Function/Function_Tilemap.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"

namespace {

RValue Real(double value)
{
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = value;
    return v;
}

RValue Ref(uint32_t code, int32_t index)
{
    RValue v{};
    Layer_SetRef(v, code, index);
    return v;
}

// A string value that owns a counted copy of the text.
struct Text {
    RValue value{};
    explicit Text(const char* text)
    {
        value.kind = VALUE_UNDEFINED;
        ZubCreateString(&value, text);
    }
    ~Text() { FREE_RValue(&value); }
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
};

int32_t RefIndex(const RValue& v) { return v.v32; }
uint32_t RefCode(const RValue& v) { return static_cast<uint32_t>(static_cast<uint64_t>(v.v64) >> 32); }

class LayerBuiltinsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FINALIZE_Code_Function();
        CLayerManager::InitLayerFunctions();
        CLayerManager::Init();
        CLayerManager::m_nTargetRoom = -1;
        CLayerManager::m_CurrentLayerID = 0;
        CLayerManager::m_LayerIDWatermark = 0;
        m_savedDestroy = CLayerManager::ms_pDestroyInstance;
        CLayerManager::ms_pDestroyInstance = [](CInstance* instance) { instance->i_flags |= INSTANCE_MARKED; };
        Run_Room = &m_room;
        g_fSuppressErrors = 0;
        g_ForceErrorOnWarning = 1;
    }

    void TearDown() override
    {
        FREE_RValue(&m_result);
        for (CRoom* room : {&m_room, &m_stored})
            while (CLayer* layer = room->m_Layers.m_pFirst) CLayerManager::RemoveLayer(room, layer->m_id, false);
        g_LayerElementDeletedList.clear();
        g_InstanceActivateDeactive.clear();
        for (CInstance* instance : m_instances) delete instance;
        CLayerManager::ReleaseScriptInstance();
        CLayerManager::ms_pDestroyInstance = m_savedDestroy;
        Run_Room = nullptr;
        g_ForceErrorOnWarning = 0;
        Code_Error_Occured = 0;
        g_pFunction = nullptr;
        FINALIZE_Code_Function();
    }

    // Calls the built-in registered under the name; the error or warning it
    // raised, or "" when none.
    std::string Call(const char* name, std::vector<RValue> args)
    {
        int index = -1;
        EXPECT_TRUE(Code_Function_Find(name, &index)) << name;
        if (index < 0) return "not registered";
        FREE_RValue(&m_result);
        m_result.kind = VALUE_UNDEFINED;
        g_pFunction = &the_functions[index];
        std::string raised;
        try {
            the_functions[index].function(m_result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        } catch (const ZubErrorException& e) {
            raised = e.what();
        }
        g_pFunction = nullptr;
        return raised;
    }

    CLayer* AddLayer(int depth, const char* name, CRoom* room = nullptr)
    {
        return CLayerManager::AddLayer(room != nullptr ? room : &m_room, depth, name);
    }

    CInstance* NewInstance(int32_t id)
    {
        auto* instance = new CInstance(id);
        m_instances.push_back(instance);
        return instance;
    }

    CInstance* OnLayer(CLayer* layer, int32_t id)
    {
        CInstance* instance = NewInstance(id);
        CLayerManager::AddInstanceToLayer(&m_room, layer, instance);
        return instance;
    }

    std::vector<CLayerElementBase*> Elements(const CLayer* layer) const
    {
        std::vector<CLayerElementBase*> out;
        for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext) out.push_back(e);
        return out;
    }

    CRoom m_room;
    CRoom m_stored;
    RValue m_result{};
    std::vector<CInstance*> m_instances;
    CLayerManager::DestroyInstanceFn m_savedDestroy = nullptr;
};

// ---- layer arguments ----

TEST_F(LayerBuiltinsTest, GetIdMatchesNamesIgnoringCaseAndNeverIds)
{
    const CLayer* background = AddLayer(100, "Background");
    const CLayer* five = AddLayer(50, "5");
    AddLayer(200, "background");  // later in the list: never the answer
    struct Case {
        RValue arg;
        int32_t expected;
    };
    Text lower("background"), upper("BACKGROUND"), missing("foreground");
    const Case cases[] = {
        {lower.value, background->m_id},
        {upper.value, background->m_id},
        {Real(5), five->m_id},  // a number is read as its text
        {Real(background->m_id), -1},
        {missing.value, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call("layer_get_id", {c.arg}), "");
        EXPECT_EQ(RefCode(m_result), REF_LAYER);
        EXPECT_EQ(RefIndex(m_result), c.expected);
    }
}

TEST_F(LayerBuiltinsTest, ExistsTakesStringsAsNamesAndNumbersAsIds)
{
    CLayerManager::m_CurrentLayerID = 4;
    const CLayer* byId = AddLayer(10, "sky");  // id 5
    ASSERT_EQ(byId->m_id, 5);
    AddLayer(20, "7");  // id 6
    Text five("5"), seven("7"), sky("SKY");
    struct Case {
        RValue arg;
        double expected;
    };
    const Case cases[] = {
        {five.value, 0}, {Real(5), 1}, {Ref(REF_LAYER, 5), 1}, {seven.value, 1}, {Real(7), 0}, {sky.value, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call("layer_exists", {c.arg}), "");
        EXPECT_EQ(m_result.kind, VALUE_REAL);
        EXPECT_EQ(m_result.val, c.expected);
    }
}

TEST_F(LayerBuiltinsTest, ArgumentErrorsUseTheirExactTexts)
{
    const CLayer* layer = AddLayer(0, "Main");
    const RValue id = Real(layer->m_id);
    RValue undefined{};
    undefined.kind = VALUE_UNDEFINED;
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* message;
    };
    const Case cases[] = {
        {"layer_get_id", {id, id}, "layer_get_id() - takes a single argument"},
        {"layer_get_id_at_depth", {}, "layer_get_id_at_depth() - takes a single argument"},
        {"layer_create", {}, "layer_create() - must have at least 1 argument"},
        {"layer_destroy_instances", {id, id}, "layer_destroy_instances() - takes one argument"},
        {"layer_get_visible", {}, "layer_get_visible() - wrong number of arguments"},
        {"layer_hspeed", {id}, "layer_hspeed() - wrong number of arguments"},
        {"layer_get_depth", {Ref(0x1000001, 3)}, "layer_get_depth argument 1 incorrect type (sprite) expecting a layer"},
        {"layer_x", {undefined, Real(1)}, "layer_x argument 1 incorrect type (undefined) expecting a layer"},
        {"layer_add_instance", {Real(999), Real(100001)},
         "layer_add_instance() - could not find specified layer in current room"},
        {"layer_add_instance", {id, Real(100001)}, "layer_add_instance() - could not find specified instance"},
        {"layer_get_depth", {Real(999)}, "layer_get_depth() - layer not found in current room\n"},
        {"layer_destroy", {Real(999)}, "layer_destroy() - layer not found in current room\n"},
        {"layer_destroy_instances", {Real(999)}, "layer_destroy_instances() - can't find specified layer\n"},
        {"layer_has_instance", {Real(999), Real(1)},
         "layer_has_instance() - could not find specified layer in current room\n"},
        {"layer_has_instance", {id, Real(100005)}, "layer_has_instance() - could not find specified instance\n"},
        {"layer_set_visible", {Real(999), Real(1)},
         "layer_set_visible() - could not find specified layer in current room\n"},
        {"layer_get_visible", {Real(999)}, "layer_get_visible() - could not find specified layer in current room\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(c.name, c.args), c.message) << c.name;
}

TEST_F(LayerBuiltinsTest, WithoutARoomLookupsKeepTheirDefaults)
{
    Run_Room = nullptr;
    EXPECT_EQ(Call("layer_get_id", {Real(1), Real(2)}), "");  // no count check without a room
    EXPECT_EQ(RefIndex(m_result), -1);
    EXPECT_EQ(Call("layer_exists", {Real(1)}), "");
    EXPECT_EQ(m_result.val, 0.0);
    EXPECT_EQ(Call("layer_get_depth", {Real(1)}), "layer_get_depth() - layer not found in current room\n");
    EXPECT_EQ(m_result.val, -1.0);
}

// ---- target room ----

TEST_F(LayerBuiltinsTest, TargetRoomFallsBackToTheCurrentRoom)
{
    const CLayer* stored = AddLayer(0, "Stored", &m_stored);
    m_stored.m_persistent = true;
    Run_Room_List.assign(3, nullptr);
    Run_Room_List[2] = &m_stored;
    Text name("Stored");
    CLayerManager::m_nTargetRoom = 2;
    EXPECT_EQ(Call("layer_get_id", {name.value}), "");
    EXPECT_EQ(RefIndex(m_result), stored->m_id);
    m_stored.m_persistent = false;  // no longer counts; no room record either
    EXPECT_EQ(Call("layer_get_id", {name.value}), "");
    EXPECT_EQ(RefIndex(m_result), -1);
    Run_Room_List.clear();
    CLayerManager::m_nTargetRoom = -1;
}

// ---- creation ----

TEST_F(LayerBuiltinsTest, CreateTakesTheNextIdAboveWatermarkAndNamesByHex)
{
    CLayerManager::m_CurrentLayerID = 25;
    CLayerManager::m_LayerIDWatermark = 40;
    EXPECT_EQ(Call("layer_create", {Real(100)}), "");
    EXPECT_EQ(RefCode(m_result), REF_LAYER);
    ASSERT_EQ(RefIndex(m_result), 41);
    const CLayer* layer = CLayerManager::GetLayerFromID(&m_room, 41);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->m_pName, "_layer_29");
    EXPECT_EQ(layer->m_depth, 100);
    EXPECT_EQ(layer->m_kind, LAYER_KIND_ROOM);
    EXPECT_FALSE(layer->m_dynamic);
    EXPECT_EQ(CLayerManager::m_CurrentLayerID, 41);
}

TEST_F(LayerBuiltinsTest, CreateSetsTheKindFromTheName)
{
    const struct {
        const char* name;
        int kind;
    } cases[] = {
        {"my_gui_layer", LAYER_KIND_UI_VIEW},
        {"hud_gui_gui_layer", LAYER_KIND_UI_GUI},
        {"HUD_GUI_LAYER", LAYER_KIND_ROOM},
        {"Instances", LAYER_KIND_ROOM},
    };
    for (const auto& c : cases) {
        Text name(c.name);
        EXPECT_EQ(Call("layer_create", {Real(0), name.value, Real(9)}), "");
        const CLayer* layer = CLayerManager::GetLayerFromID(&m_room, RefIndex(m_result));
        ASSERT_NE(layer, nullptr) << c.name;
        EXPECT_STREQ(layer->m_pName, c.name);
        EXPECT_EQ(layer->m_kind, c.kind) << c.name;
    }
}

TEST_F(LayerBuiltinsTest, CreateWithoutARoomUsesUpTheId)
{
    Run_Room = nullptr;
    EXPECT_EQ(Call("layer_create", {Real(0)}), "");
    EXPECT_EQ(RefIndex(m_result), 1);
    EXPECT_EQ(Call("layer_create", {Real(0)}), "");
    EXPECT_EQ(RefIndex(m_result), 2);
}

TEST_F(LayerBuiltinsTest, IdAtDepthListsNamedLayersOrOneMissingReference)
{
    const CLayer* first = AddLayer(100, "A");
    const CLayer* second = AddLayer(100, "B");
    CLayerManager::AddDynamicLayer(&m_room, 100);
    CLayerManager::AddDynamicLayer(&m_room, 300);
    const struct {
        double depth;
        std::vector<int32_t> ids;
    } cases[] = {{100, {first->m_id, second->m_id}}, {300, {-1}}, {5, {-1}}};
    for (const auto& c : cases) {
        EXPECT_EQ(Call("layer_get_id_at_depth", {Real(c.depth)}), "");
        ASSERT_EQ(m_result.kind, VALUE_ARRAY);
        ASSERT_EQ(ArrayGetLength(&m_result), static_cast<int32_t>(c.ids.size()));
        for (size_t i = 0; i < c.ids.size(); ++i) {
            const RValue& element = m_result.pArray->m_Array[i];
            EXPECT_EQ(RefCode(element), REF_LAYER);
            EXPECT_EQ(RefIndex(element), c.ids[i]) << "depth " << c.depth;
        }
    }
}

// ---- fields ----

TEST_F(LayerBuiltinsTest, SettersAndGettersRoundTrip)
{
    const CLayer* layer = AddLayer(0, "Main");
    const RValue id = Real(layer->m_id);
    const struct {
        const char* setter;
        const char* getter;
        double value;
    } cases[] = {
        {"layer_x", "layer_get_x", 12.5},
        {"layer_y", "layer_get_y", -3},
        {"layer_hspeed", "layer_get_hspeed", 0.25},
        {"layer_vspeed", "layer_get_vspeed", -2},
        {"layer_set_visible", "layer_get_visible", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Call(c.setter, {id, Real(c.value)}), "");
        EXPECT_EQ(m_result.val, -1.0) << c.setter;
        EXPECT_EQ(Call(c.getter, {id}), "");
        EXPECT_EQ(m_result.kind, VALUE_REAL);
        EXPECT_EQ(m_result.val, c.value) << c.getter;
    }
    EXPECT_EQ(Call("layer_shader", {id, Ref(0x1000008, 4)}), "");
    EXPECT_EQ(Call("layer_get_shader", {id}), "");
    EXPECT_EQ(RefCode(m_result), 0x1000008u);
    EXPECT_EQ(RefIndex(m_result), 4);
}

// UI layers without a UI layer tree: their instances follow the visible flag,
// the position built-ins leave the layer alone.
TEST_F(LayerBuiltinsTest, UILayerWithoutATreeTogglesItsInstancesOnly)
{
    CLayer* layer = CLayerManager::AddLayer(&m_room, 0, "hud_gui_layer", LAYER_KIND_UI_VIEW);
    CInstance* instance = OnLayer(layer, 100001);
    const RValue id = Real(layer->m_id);
    EXPECT_EQ(Call("layer_set_visible", {id, Real(0)}), "");
    EXPECT_NE(instance->i_flags & INSTANCE_DEACTIVATED, 0u);
    EXPECT_EQ(Call("layer_set_visible", {id, Real(1)}), "");
    EXPECT_EQ(instance->i_flags & INSTANCE_DEACTIVATED, 0u);
    EXPECT_EQ(Call("layer_x", {id, Real(50)}), "");
    EXPECT_EQ(layer->m_xoffset, 0.0f);
    EXPECT_EQ(Call("layer_get_x", {id}), "");
    EXPECT_EQ(m_result.val, 0.0);
}

TEST_F(LayerBuiltinsTest, ScriptsAcceptNumbersAndScriptReferencesOnly)
{
    const CLayer* layer = AddLayer(0, "Main");
    const RValue id = Real(layer->m_id);
    EXPECT_EQ(Call("layer_get_script_begin", {id}), "");
    EXPECT_EQ(m_result.kind, VALUE_REAL);
    EXPECT_EQ(m_result.val, -1.0);

    Text text("scr_draw");
    EXPECT_EQ(Call("layer_script_begin", {id, text.value}), "layer_script_begin :: invalid script reference");
    EXPECT_EQ(Call("layer_script_end", {id, text.value}), "layer_script_end :: invalid script reference");
    EXPECT_EQ(layer->m_beginScript.val, -1.0);

    EXPECT_EQ(Call("layer_script_end", {id, Real(-1)}), "");
    EXPECT_EQ(CLayerManager::m_pScriptInstance, nullptr);  // -1 is no script
    EXPECT_EQ(Call("layer_script_end", {id, Ref(REF_SCRIPT, 3)}), "");
    EXPECT_NE(CLayerManager::m_pScriptInstance, nullptr);
    EXPECT_EQ(Call("layer_get_script_end", {id}), "");
    EXPECT_EQ(RefCode(m_result), REF_SCRIPT);
    EXPECT_EQ(RefIndex(m_result), 3);
}

// ---- instances ----

TEST_F(LayerBuiltinsTest, HasInstanceTakesIdsAboveTheObjectRange)
{
    Object_Init();
    const int parent = Object_Add();
    const int child = Object_Add();
    Object_Data(child)->m_parentObjectIndex = parent;
    CLayer* layer = AddLayer(0, "Main");
    CLayer* other = AddLayer(10, "Other");
    CInstance* instance = OnLayer(layer, 100001);
    instance->i_objindex = child;
    instance->i_object = Object_Data(child);
    NewInstance(100002);  // on no layer
    const struct {
        const CLayer* layer;
        double target;
        bool expected;
    } cases[] = {
        {layer, 100001, true}, {other, 100001, false}, {layer, 100002, false},
        {layer, double(child), true}, {layer, double(parent), true}, {other, double(parent), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Call("layer_has_instance", {Real(c.layer->m_id), Real(c.target)}), "");
        EXPECT_EQ(m_result.kind, VALUE_BOOL);
        EXPECT_EQ(m_result.val != 0.0, c.expected) << c.layer->m_pName << " " << c.target;
    }
    instance->i_object = nullptr;
    FINALIZE_Object_Main();
}

TEST_F(LayerBuiltinsTest, AddInstanceMovesItBetweenLayersAndAnswersMinusOne)
{
    CLayer* from = AddLayer(0, "From");
    CLayer* to = AddLayer(10, "To");
    CInstance* moved = OnLayer(from, 100001);
    CInstance* loose = NewInstance(100002);
    for (CInstance* instance : {moved, loose}) {
        EXPECT_EQ(Call("layer_add_instance", {Real(to->m_id), Real(instance->i_id)}), "");
        EXPECT_EQ(m_result.val, -1.0);
        EXPECT_EQ(instance->i_layer, to->m_id);
        EXPECT_NE(instance->i_flags & INSTANCE_FLAG_ON_LAYER, 0u);
    }
    EXPECT_TRUE(Elements(from).empty());
    EXPECT_EQ(Elements(to).size(), 2u);
}

TEST_F(LayerBuiltinsTest, AddInstanceToAStoredRoomMovesTheStoredId)
{
    CLayer* from = AddLayer(0, "From", &m_stored);
    CLayer* to = AddLayer(10, "To", &m_stored);
    m_stored.m_persistent = true;
    Run_Room_List.assign(1, &m_stored);
    CLayerManager::m_nTargetRoom = 0;
    for (CLayer* layer : {from, to}) {
        EXPECT_EQ(Call("layer_add_instance", {Real(layer->m_id), Real(100050)}), "");
        EXPECT_EQ(CLayerManager::GetLayerIDForInstance(&m_stored, 100050), layer->m_id);
    }
    EXPECT_TRUE(Elements(from).empty());
    ASSERT_EQ(Elements(to).size(), 1u);
    EXPECT_EQ(static_cast<CLayerInstanceElement*>(Elements(to)[0])->m_pInstance, nullptr);
    Run_Room_List.clear();
    CLayerManager::m_nTargetRoom = -1;
}

TEST_F(LayerBuiltinsTest, AddingAnInstanceToItsOwnDynamicLayerKeepsBoth)
{
    CInstance* instance = NewInstance(100001);
    instance->i_depth = 40;
    CLayerManager::AddInstance(&m_room, instance);
    const int live = instance->i_layer;
    CLayer* storedLayer = CLayerManager::AddDynamicLayer(&m_stored, 40);
    const int stored = storedLayer->m_id;
    m_stored.m_persistent = true;
    Run_Room_List.assign(1, &m_stored);
    const struct {
        int target;
        CRoom* room;
        int layer;
    } cases[] = {{-1, &m_room, live}, {0, &m_stored, stored}, {0, &m_stored, stored}};
    for (const auto& c : cases) {
        CLayerManager::m_nTargetRoom = c.target;
        EXPECT_EQ(Call("layer_add_instance", {Real(c.layer), Real(100001)}), "");
        const CLayer* layer = CLayerManager::GetLayerFromID(c.room, c.layer);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(Elements(layer).size(), 1u);
        EXPECT_EQ(CLayerManager::GetLayerIDForInstance(c.room, 100001), c.layer);
    }
    EXPECT_EQ(instance->i_layer, live);
    Run_Room_List.clear();
    CLayerManager::m_nTargetRoom = -1;
}

TEST_F(LayerBuiltinsTest, DestroyInstancesRemovesOnlyInstanceElements)
{
    CLayer* layer = AddLayer(0, "Main");
    CInstance* a = OnLayer(layer, 100001);
    CInstance* b = OnLayer(layer, 100002);
    CLayerSpriteElement* sprite = CLayerManager::GetNewSpriteElement();
    Layer_AddNewElement(&m_room, layer, sprite);
    EXPECT_EQ(Call("layer_destroy_instances", {Real(layer->m_id)}), "");
    EXPECT_EQ(Elements(layer), std::vector<CLayerElementBase*>{sprite});
    for (CInstance* instance : {a, b}) {
        EXPECT_NE(instance->i_flags & INSTANCE_MARKED, 0u);
        EXPECT_EQ(instance->i_layer, -1);
    }
}

TEST_F(LayerBuiltinsTest, ActivationWalksStopAtTheFirstInstanceAlreadyInTheWantedState)
{
    CLayer* layer = AddLayer(0, "Main");
    CInstance* c = OnLayer(layer, 100003);  // each new instance goes first
    CInstance* b = OnLayer(layer, 100002);
    CInstance* a = OnLayer(layer, 100001);
    b->i_flags |= INSTANCE_DEACTIVATED;  // a | b c: the walk from the front stops at b
    EXPECT_EQ(Call("instance_deactivate_layer", {Real(layer->m_id)}), "");
    EXPECT_EQ(m_result.val, 0.0);
    EXPECT_NE(a->i_flags & INSTANCE_DEACTIVATED, 0u);
    EXPECT_EQ(c->i_flags & INSTANCE_DEACTIVATED, 0u);
    EXPECT_EQ(g_InstanceActivateDeactive, (std::unordered_set<CInstance*>{a}));

    g_InstanceActivateDeactive.clear();
    c->i_flags |= INSTANCE_DEACTIVATED;
    b->i_flags &= ~INSTANCE_DEACTIVATED;  // a c deactivated, b active: from the back, c then stop at b
    EXPECT_EQ(Call("instance_activate_layer", {Real(layer->m_id)}), "");
    EXPECT_EQ(c->i_flags & INSTANCE_DEACTIVATED, 0u);
    EXPECT_NE(a->i_flags & INSTANCE_DEACTIVATED, 0u);
    EXPECT_EQ(g_InstanceActivateDeactive, (std::unordered_set<CInstance*>{c}));
}

// ---- elements ----

TEST_F(LayerBuiltinsTest, DestroyElementMarksInTheCurrentRoomAndRemovesElsewhere)
{
    CLayer* live = AddLayer(0, "Live");
    CLayerSpriteElement* marked = CLayerManager::GetNewSpriteElement();
    const int markedID = Layer_AddNewElement(&m_room, live, marked);
    Layer_DestroyElement(&m_room, markedID);
    EXPECT_EQ(Elements(live), std::vector<CLayerElementBase*>{marked});
    EXPECT_TRUE(g_LayerElementDeletedList.count(marked));

    CLayer* stored = AddLayer(0, "Stored", &m_stored);
    const int storedID = Layer_AddNewElement(&m_stored, stored, CLayerManager::GetNewBackgroundElement());
    Layer_DestroyElement(&m_stored, storedID);
    EXPECT_TRUE(Elements(stored).empty());
    EXPECT_EQ(CLayerManager::GetElementFromID(&m_stored, storedID), nullptr);
    Layer_DestroyElement(&m_stored, 12345);  // unknown: nothing
}

TEST_F(LayerBuiltinsTest, ElementArgumentChecksTheKind)
{
    CLayer* layer = AddLayer(0, "Main");
    const int id = Layer_AddNewElement(&m_room, layer, CLayerManager::GetNewSpriteElement());
    const RValue args[] = {Ref(REF_TILEMAP, id)};
    EXPECT_NE(Layer_GetElementArg(&m_room, args, 0, eLayerElementType_Sprite), nullptr);
    EXPECT_EQ(Layer_GetElementArg(&m_room, args, 0, eLayerElementType_Tilemap), nullptr);
    EXPECT_EQ(Layer_GetElementArg(nullptr, args, 0, eLayerElementType_Sprite), nullptr);
}

// ---- registration ----

struct Row {
    const char* name;
    TRoutine function;
    int argc;
};

const Row kRows[] = {
    {"layer_get_id", F_LayerGetId, 1},
    {"layer_get_id_at_depth", F_LayerGetIdAtDepth, 1},
    {"layer_get_depth", F_LayerGetDepth, 1},
    {"layer_create", F_LayerCreate, 2},
    {"layer_destroy", F_LayerDestroy, 1},
    {"layer_destroy_instances", F_LayerDestroyInstances, 1},
    {"layer_add_instance", F_LayerAddInstance, 2},
    {"layer_has_instance", F_LayerHasInstance, 2},
    {"layer_set_visible", F_LayerSetVisible, 2},
    {"layer_get_visible", F_LayerGetVisible, 1},
    {"layer_exists", F_LayerExists, 1},
    {"layer_x", F_LayerX, 2},
    {"layer_y", F_LayerY, 2},
    {"layer_get_x", F_LayerGetX, 1},
    {"layer_get_y", F_LayerGetY, 1},
    {"layer_hspeed", F_LayerHspeed, 2},
    {"layer_vspeed", F_LayerVspeed, 2},
    {"layer_get_hspeed", F_LayerGetHspeed, 1},
    {"layer_get_vspeed", F_LayerGetVspeed, 1},
    {"layer_get_flexpanel_node", F_LayerGetFlexpanelNode, 1},
    {"layer_script_begin", F_LayerScriptBegin, 2},
    {"layer_script_end", F_LayerScriptEnd, 2},
    {"layer_shader", F_LayerShader, 2},
    {"layer_get_script_begin", F_LayerGetScriptBegin, 1},
    {"layer_get_script_end", F_LayerGetScriptEnd, 1},
    {"layer_get_shader", F_LayerGetShader, 1},
    {"layer_background_get_id", F_LayerBackgroundGetID, 1},
    {"layer_background_sprite", F_LayerBackgroundSprite, 2},
    {"layer_background_change", F_LayerBackgroundSprite, 2},
    {"layer_background_get_speed", F_LayerBackgroundGetSpeed, 1},
    {"layer_sprite_get_id", F_LayerSpriteGetID, 2},
    {"layer_sprite_get_y", F_LayerSpriteGetY, 1},
    {"instance_activate_layer", F_LayerActivate, 1},
    {"instance_deactivate_layer", F_LayerDeactivate, 1},
    {"layer_tilemap_get_id", F_LayerTilemapGetId, 1},
    {"tilemap_set_at_pixel", F_TilemapSetAtPixel, 4},
    {"tilemap_get_tileset", F_TilemapGetTileset, 1},
    {"tilemap_set_width", F_TilemapSetWidth, 1},
    {"tilemap_set_height", F_TilemapSetHeight, 1},
    {"tilemap_get_global_mask", F_TilemapGetGlobalMask, 0},
    {"tilemap_set_mask", F_TilemapSetMask, 2},
};

TEST_F(LayerBuiltinsTest, RowsAreRegisteredInOrderWithTheirCounts)
{
    int previous = -1;
    for (const Row& row : kRows) {
        int index = -1;
        ASSERT_TRUE(Code_Function_Find(row.name, &index)) << row.name;
        EXPECT_GT(index, previous) << row.name << " is out of order";
        EXPECT_EQ(the_functions[index].function, row.function) << row.name;
        EXPECT_EQ(the_functions[index].argc, row.argc) << row.name;
        previous = index;
    }
}

TEST_F(LayerBuiltinsTest, ASecondRegistrationIsRefused)
{
    try {
        CLayerManager::InitLayerFunctions();
        ADD_FAILURE() << "no error for the second registration";
    } catch (const ZubErrorException& e) {
        EXPECT_STREQ(e.what(), "Function_Add being called twice for the same function name layer_get_id");
    }
}

TEST_F(LayerBuiltinsTest, FlexpanelNodeOfAnUnknownUILayerIsUndefined)
{
    Text name("hud");
    EXPECT_EQ(Call("layer_get_flexpanel_node", {name.value}), "");
    EXPECT_EQ(m_result.kind, VALUE_UNDEFINED);
}

}  // namespace
