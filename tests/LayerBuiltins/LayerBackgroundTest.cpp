// The background and sprite element built-ins over a live room with a
// background layer and an instance layer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_LayerBackground.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"
#include "Files/Sprite/Sprite_Class.h"

namespace layer_background_builtins {

using Builtin = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);
using Args = std::vector<ZubRValue>;

constexpr uint32_t kRefSprite = 0x1000001;
constexpr uint32_t kRefLayer = 0x8000006;

ZubRValue Text(const char* text)
{
    ZubRValue value;
    ZubCreateString(&value, text);
    return value;
}

ZubRValue Ref(uint32_t code, int32_t index)
{
    ZubRValue value;
    value.kind = VALUE_REF;
    value.v64 = static_cast<int64_t>((uint64_t(code) << 32) | uint32_t(index));
    return value;
}

// The message of the script error the action raises, or "".
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ZubErrorException& e) {
        return e.what();
    }
    return "";
}

class LayerBackgroundTest : public testing::Test {
protected:
    CRoom m_room;
    CRoom m_stored;
    CLayer* m_back = nullptr;
    CLayer* m_sprites = nullptr;
    int m_fourFrames = -1;
    RFunction m_entry{"layer_builtin", nullptr, -1};

    void SetUp() override
    {
        CLayerManager::Init();
        CLayerManager::m_nTargetRoom = -1;
        Run_Room = &m_room;
        g_fSuppressErrors = 0;
        g_pFunction = &m_entry;
        Sprite_Init();
        m_fourFrames = Sprite_AddEmpty();
        Sprite_Data(m_fourFrames)->numFrames = 4;
        m_back = CLayerManager::AddLayer(&m_room, 100, "Backgrounds_1");
        m_sprites = CLayerManager::AddLayer(&m_room, 0, "Instances");
    }

    void TearDown() override
    {
        for (CRoom* room : {&m_room, &m_stored})
            while (CLayer* layer = room->m_Layers.m_pFirst) CLayerManager::RemoveLayer(room, layer->m_id, false);
        g_LayerElementDeletedList.clear();
        Run_Room_List.clear();
        CLayerManager::m_nTargetRoom = -1;
        Run_Room = nullptr;
        g_pFunction = nullptr;
        Sprite_Init();
    }

    static ZubRValue Call(Builtin builtin, Args args)
    {
        ZubRValue result;
        builtin(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return result;
    }

    static double Real(Builtin builtin, Args args)
    {
        const ZubRValue result = Call(builtin, std::move(args));
        EXPECT_EQ(result.Kind(), VALUE_REAL);
        return result.val;
    }

    int NewBackground(const ZubRValue& layer, int sprite = 0)
    {
        return static_cast<int>(Real(F_LayerBackgroundCreate, {layer, ZubRValue(sprite)}));
    }

    int NewSprite(const ZubRValue& layer, double x = 0.0, double y = 0.0, int sprite = 0)
    {
        return static_cast<int>(Real(F_LayerSpriteCreate, {layer, ZubRValue(x), ZubRValue(y), ZubRValue(sprite)}));
    }

    ZubRValue BackLayer() const { return Ref(kRefLayer, m_back->m_id); }
    ZubRValue SpriteLayer() const { return ZubRValue(m_sprites->m_id); }

    // Makes the stored copy of a persistent room the target room.
    void TargetStoredRoom()
    {
        m_stored.m_persistent = true;
        Run_Room_List = {&m_stored};
        CLayerManager::m_nTargetRoom = 0;
    }
};

TEST_F(LayerBackgroundTest, CreatingOnAMissingLayerIsAnError)
{
    const std::string background = "layer_background_create() - could not find specified layer in current room";
    const std::string sprite = "layer_sprite_create() - could not find specified layer in current room\n";
    const struct {
        const char* what;
        ZubRValue layer;
        bool room;
    } cases[] = {
        {"unknown name", Text("Foreground"), true},
        {"unknown id", ZubRValue(9999), true},
        {"no room", Text("Backgrounds_1"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Run_Room = c.room ? &m_room : nullptr;
        ZubRValue result;
        Args args{c.layer, ZubRValue(0)};
        EXPECT_EQ(ErrorOf([&] { F_LayerBackgroundCreate(result, nullptr, nullptr, 2, args.data()); }), background);
        EXPECT_EQ(result.val, -1.0);
        Args four{c.layer, ZubRValue(1), ZubRValue(2), ZubRValue(0)};
        EXPECT_EQ(ErrorOf([&] { F_LayerSpriteCreate(result, nullptr, nullptr, 4, four.data()); }), sprite);
        EXPECT_EQ(result.val, -1.0);
    }
    EXPECT_EQ(m_back->m_elements.m_Count, 0);
}

TEST_F(LayerBackgroundTest, NewBackgroundHasItsDefaults)
{
    const int id = NewBackground(Text("backgrounds_1"), m_fourFrames);
    ASSERT_GE(id, 0);
    const CLayerElementBase* element = CLayerManager::GetElementFromID(&m_room, id);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_pLayer, m_back);
    EXPECT_TRUE(element->m_bRuntimeDataInitialised);

    EXPECT_EQ(Real(F_LayerBackgroundGetBlend, {ZubRValue(id)}), 4294967295.0);
    const struct {
        Builtin getter;
        double expected;
    } getters[] = {
        {F_LayerBackgroundGetVisible, 1.0}, {F_LayerBackgroundGetHtiled, 0.0}, {F_LayerBackgroundGetVtiled, 0.0},
        {F_LayerBackgroundGetStretch, 0.0}, {F_LayerBackgroundGetXscale, 1.0}, {F_LayerBackgroundGetYscale, 1.0},
        {F_LayerBackgroundGetAlpha, 1.0},   {F_LayerBackgroundGetIndex, 0.0},  {F_LayerBackgroundGetSpeed, 1.0},
    };
    for (const auto& g : getters) EXPECT_EQ(Real(g.getter, {ZubRValue(id)}), g.expected);

    const ZubRValue sprite = Call(F_LayerBackgroundGetSprite, {ZubRValue(id)});
    EXPECT_EQ(sprite.Kind(), VALUE_REF);
    EXPECT_EQ(sprite.v64, Ref(kRefSprite, m_fourFrames).v64);
}

TEST_F(LayerBackgroundTest, BackgroundSettersRoundTripThroughGetters)
{
    const struct {
        Builtin setter;
        Builtin getter;
        ZubRValue value;
        double expected;
    } cases[] = {
        {F_LayerBackgroundVisible, F_LayerBackgroundGetVisible, ZubRValue(false), 0.0},
        {F_LayerBackgroundHtiled, F_LayerBackgroundGetHtiled, ZubRValue(true), 1.0},
        {F_LayerBackgroundVtiled, F_LayerBackgroundGetVtiled, ZubRValue(0.7), 1.0},
        {F_LayerBackgroundStretch, F_LayerBackgroundGetStretch, ZubRValue(1), 1.0},
        {F_LayerBackgroundXscale, F_LayerBackgroundGetXscale, ZubRValue(2.5), 2.5},
        {F_LayerBackgroundYscale, F_LayerBackgroundGetYscale, ZubRValue(-0.25), -0.25},
        {F_LayerBackgroundAlpha, F_LayerBackgroundGetAlpha, ZubRValue(1.5), 1.5},
        {F_LayerBackgroundSpeed, F_LayerBackgroundGetSpeed, ZubRValue(0.125), 0.125},
        {F_LayerBackgroundBlend, F_LayerBackgroundGetBlend, ZubRValue(0x00FF80), double(0x00FF80)},
        {F_LayerBackgroundBlend, F_LayerBackgroundGetBlend, ZubRValue(-1), 4294967295.0},
        {F_LayerBackgroundIndex, F_LayerBackgroundGetIndex, ZubRValue(2.0), 2.0},
    };
    for (const auto& c : cases) {
        const int id = NewBackground(BackLayer(), m_fourFrames);
        EXPECT_EQ(Real(c.setter, {ZubRValue(id), c.value}), -1.0);
        EXPECT_EQ(Real(c.getter, {ZubRValue(id)}), c.expected);
    }
}

TEST_F(LayerBackgroundTest, ChangeAndSpriteAreOneBuiltinTakingNumbersOrSpriteReferences)
{
    const int id = NewBackground(BackLayer());
    Real(F_LayerBackgroundIndex, {ZubRValue(id), ZubRValue(1.0)});
    for (const ZubRValue& sprite : {ZubRValue(7), Ref(kRefSprite, 7)}) {
        Real(F_LayerBackgroundSprite, {ZubRValue(id), ZubRValue(0)});
        EXPECT_EQ(Real(F_LayerBackgroundSprite, {ZubRValue(id), sprite}), -1.0);
        EXPECT_EQ(Call(F_LayerBackgroundGetSprite, {ZubRValue(id)}).v64, Ref(kRefSprite, 7).v64);
    }
    EXPECT_EQ(Real(F_LayerBackgroundGetIndex, {ZubRValue(id)}), 1.0);

    const std::string error = ErrorOf([&] { Call(F_LayerBackgroundSprite, {ZubRValue(id), BackLayer()}); });
    EXPECT_NE(error.find("incorrect type"), std::string::npos) << error;
    EXPECT_NE(error.find("sprite"), std::string::npos) << error;
}

TEST_F(LayerBackgroundTest, BackgroundIndexWrapsIntoTheSpriteFrames)
{
    const struct {
        int sprite;
        double index;
        double stored;
    } cases[] = {
        {m_fourFrames, 7.5, 3.5}, {m_fourFrames, -1.0, 3.0}, {m_fourFrames, 3.75, 3.75},
        {m_fourFrames, 4.0, 0.0}, {-1, 7.5, 7.5},            {123, -2.0, -2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const int id = NewBackground(BackLayer(), c.sprite);
        Real(F_LayerBackgroundIndex, {ZubRValue(id), ZubRValue(c.index)});
        EXPECT_EQ(Real(F_LayerBackgroundGetIndex, {ZubRValue(id)}), c.stored);
    }
}

TEST_F(LayerBackgroundTest, BackgroundIdPrefersTheElementNamedLikeItsLayer)
{
    const int first = NewBackground(BackLayer());
    CLayerBackgroundElement* named = CLayerManager::GetNewBackgroundElement();
    named->m_pBackground = new CBackHox2();
    named->m_pName = "BACKGROUNDS_1";
    const int namedId = CLayerManager::AddNewElement(&m_room, m_back, named, true);
    const int last = NewBackground(BackLayer());
    EXPECT_EQ(Real(F_LayerBackgroundGetID, {BackLayer()}), namedId);

    // New elements go in front of older ones: the oldest is nearest the end.
    named->m_pName = "other";
    EXPECT_EQ(Real(F_LayerBackgroundGetID, {Text("Backgrounds_1")}), first);
    EXPECT_NE(first, last);

    // A first name match of another kind falls back to the same walk.
    named->m_pName = "BACKGROUNDS_1";
    CLayerSpriteElement* sprite = CLayerManager::GetNewSpriteElement();
    sprite->m_pName = "Backgrounds_1";
    CLayerManager::AddNewElement(&m_room, m_back, sprite, true);
    EXPECT_EQ(m_back->m_elements.m_pFirst, sprite);
    EXPECT_EQ(Real(F_LayerBackgroundGetID, {BackLayer()}), first);

    EXPECT_EQ(Real(F_LayerBackgroundGetID, {SpriteLayer()}), -1.0);
    EXPECT_EQ(Real(F_LayerBackgroundGetID, {Text("missing")}), -1.0);
}

TEST_F(LayerBackgroundTest, ExistsOnlyForAnElementOfThatKindOnThatLayer)
{
    const int back = NewBackground(BackLayer());
    const int sprite = NewSprite(BackLayer());
    const struct {
        Builtin exists;
        ZubRValue layer;
        int id;
        double expected;
    } cases[] = {
        {F_LayerBackgroundExists, BackLayer(), back, 1.0}, {F_LayerBackgroundExists, BackLayer(), sprite, 0.0},
        {F_LayerBackgroundExists, SpriteLayer(), back, 0.0}, {F_LayerSpriteExists, Text("backgrounds_1"), sprite, 1.0},
        {F_LayerSpriteExists, BackLayer(), back, 0.0},       {F_LayerSpriteExists, Text("nowhere"), sprite, 0.0},
    };
    for (const auto& c : cases) EXPECT_EQ(Real(c.exists, {c.layer, ZubRValue(c.id)}), c.expected);
}

TEST_F(LayerBackgroundTest, DestroyMarksInTheCurrentRoomAndRemovesAtOnceElsewhere)
{
    const int back = NewBackground(BackLayer());
    const int sprite = NewSprite(SpriteLayer());
    // The built-in's name does not restrict the kind.
    EXPECT_EQ(Real(F_LayerBackgroundDestroy, {ZubRValue(sprite)}), -1.0);
    EXPECT_EQ(Real(F_LayerSpriteDestroy, {ZubRValue(back)}), -1.0);
    EXPECT_EQ(Real(F_LayerSpriteDestroy, {ZubRValue(424242)}), -1.0);
    EXPECT_EQ(Real(F_LayerSpriteExists, {SpriteLayer(), ZubRValue(sprite)}), 1.0);
    EXPECT_EQ(Real(F_LayerBackgroundExists, {BackLayer(), ZubRValue(back)}), 1.0);

    CLayerManager::ProcessLayerElementDeletedList();
    EXPECT_EQ(Real(F_LayerSpriteExists, {SpriteLayer(), ZubRValue(sprite)}), 0.0);
    EXPECT_EQ(Real(F_LayerBackgroundExists, {BackLayer(), ZubRValue(back)}), 0.0);

    TargetStoredRoom();
    CLayer* stored = CLayerManager::AddLayer(&m_stored, 0, "Stored");
    const int storedBack = NewBackground(Text("Stored"));
    const CLayerElementBase* element = CLayerManager::GetElementFromID(&m_stored, storedBack);
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(element->m_bRuntimeDataInitialised);
    Real(F_LayerBackgroundDestroy, {ZubRValue(storedBack)});
    EXPECT_TRUE(g_LayerElementDeletedList.empty());
    EXPECT_EQ(stored->m_elements.m_Count, 0);
    EXPECT_EQ(Real(F_LayerBackgroundExists, {Text("Stored"), ZubRValue(storedBack)}), 0.0);
}

TEST_F(LayerBackgroundTest, MissingOrOtherKindsOfElementKeepTheDefaults)
{
    const int sprite = NewSprite(SpriteLayer(), 5.0, 6.0);
    const int back = NewBackground(BackLayer());
    const struct {
        Builtin builtin;
        int id;
        int argc;
    } cases[] = {
        {F_LayerBackgroundXscale, sprite, 2}, {F_LayerBackgroundGetXscale, sprite, 1},
        {F_LayerBackgroundGetVisible, 999, 1}, {F_LayerBackgroundGetBlend, sprite, 1},
        {F_LayerSpriteAlpha, back, 2},        {F_LayerSpriteGetX, back, 1},
        {F_LayerSpriteGetSprite, 999, 1},     {F_LayerSpriteGetBlend, back, 1},
    };
    for (const auto& c : cases) {
        Args args{ZubRValue(c.id), ZubRValue(3.0)};
        args.resize(size_t(c.argc));
        EXPECT_EQ(Real(c.builtin, args), -1.0);
    }
    EXPECT_EQ(Real(F_LayerSpriteGetX, {ZubRValue(sprite)}), 5.0);
    EXPECT_EQ(Real(F_LayerSpriteIndex, {ZubRValue(back), ZubRValue(2.0)}), 0.0);
    EXPECT_EQ(Call(F_LayerBackgroundGetSprite, {ZubRValue(sprite)}).v64, Ref(kRefSprite, -1).v64);

    Run_Room = nullptr;
    EXPECT_EQ(Real(F_LayerBackgroundGetAlpha, {ZubRValue(back)}), -1.0);
    EXPECT_EQ(Real(F_LayerBackgroundExists, {BackLayer(), ZubRValue(back)}), 0.0);
}

TEST_F(LayerBackgroundTest, NewSpriteSitsAtItsPositionWithDefaults)
{
    const int id = NewSprite(Text("INSTANCES"), 32.5, -48.0, m_fourFrames);
    ASSERT_GE(id, 0);
    const CLayerElementBase* element = CLayerManager::GetElementFromID(&m_room, id);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_pLayer, m_sprites);
    const struct {
        Builtin getter;
        double expected;
    } getters[] = {
        {F_LayerSpriteGetX, 32.5},      {F_LayerSpriteGetY, -48.0},     {F_LayerSpriteGetSprite, double(m_fourFrames)},
        {F_LayerSpriteGetIndex, 0.0},   {F_LayerSpriteGetSpeed, 1.0},   {F_LayerSpriteGetXScale, 1.0},
        {F_LayerSpriteGetYScale, 1.0},  {F_LayerSpriteGetAngle, 0.0},   {F_LayerSpriteGetAlpha, 1.0},
        {F_LayerSpriteGetBlend, 4294967295.0},
    };
    for (const auto& g : getters) EXPECT_EQ(Real(g.getter, {ZubRValue(id)}), g.expected);
}

TEST_F(LayerBackgroundTest, SpriteSettersRoundTripThroughGetters)
{
    const struct {
        Builtin setter;
        Builtin getter;
        double value;
        double expected;
        double setterResult;
    } cases[] = {
        {F_LayerSpriteChange, F_LayerSpriteGetSprite, 12.9, 12.0, -1.0},
        {F_LayerSpriteSpeed, F_LayerSpriteGetSpeed, -2.5, -2.5, -1.0},
        {F_LayerSpriteXScale, F_LayerSpriteGetXScale, 3.0, 3.0, -1.0},
        {F_LayerSpriteYScale, F_LayerSpriteGetYScale, -1.0, -1.0, -1.0},
        {F_LayerSpriteAngle, F_LayerSpriteGetAngle, 450.0, 450.0, -1.0},
        {F_LayerSpriteAlpha, F_LayerSpriteGetAlpha, 2.0, 2.0, -1.0},
        {F_LayerSpriteBlend, F_LayerSpriteGetBlend, double(0x123456), double(0x123456), -1.0},
        {F_LayerSpriteBlend, F_LayerSpriteGetBlend, -2.0, 4294967294.0, -1.0},
        {F_LayerSpriteIndex, F_LayerSpriteGetIndex, 9.0, 9.0, 0.0},
        {F_LayerSpriteX, F_LayerSpriteGetX, -7.25, -7.25, 0.0},
        {F_LayerSpriteY, F_LayerSpriteGetY, 1e4, 1e4, 0.0},
    };
    for (const auto& c : cases) {
        const int id = NewSprite(SpriteLayer(), 1.0, 1.0, m_fourFrames);
        EXPECT_EQ(Real(c.setter, {ZubRValue(id), ZubRValue(c.value)}), c.setterResult);
        EXPECT_EQ(Real(c.getter, {ZubRValue(id)}), c.expected);
    }
}

TEST_F(LayerBackgroundTest, SpriteIndexFollowsTheFrameSequence)
{
    auto* sequence = new CSequence();
    CSequenceBaseTrack track;
    track.m_type = SEQUENCE_TRACK_SPRITE_FRAMES;
    track.m_keyframes = {{0.0f, 2.0f}, {2.0f, 1.0f}, {3.0f, 4.0f}};
    sequence->m_tracks.push_back(track);
    Sprite_Data(m_fourFrames)->sequence = sequence;

    const struct {
        float index;
        float stored;
        float head;
    } cases[] = {
        {1.5f, 1.5f, 2.5f},
        {4.5f, 1.5f, 2.5f},
        {-0.25f, 2.75f, 6.0f},
        {0.5f, 0.5f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const int id = NewSprite(SpriteLayer(), 0.0, 0.0, m_fourFrames);
        EXPECT_EQ(Real(F_LayerSpriteIndex, {ZubRValue(id), ZubRValue(double(c.index))}), 0.0);
        auto* element = static_cast<CLayerSpriteElement*>(CLayerManager::GetElementFromID(&m_room, id));
        EXPECT_FLOAT_EQ(element->m_imageIndex, c.stored);
        EXPECT_FLOAT_EQ(element->m_sequencePos, c.head);
    }
}

TEST_F(LayerBackgroundTest, SpriteIdIsTheFirstNameMatchOnlyWhenItIsASprite)
{
    const int sprite = NewSprite(SpriteLayer());
    auto* element = static_cast<CLayerSpriteElement*>(CLayerManager::GetElementFromID(&m_room, sprite));
    element->m_pName = "Tree";
    EXPECT_EQ(Real(F_LayerSpriteGetID, {SpriteLayer(), Text("TREE")}), sprite);
    EXPECT_EQ(Real(F_LayerSpriteGetID, {SpriteLayer(), Text("bush")}), -1.0);
    EXPECT_EQ(Real(F_LayerSpriteGetID, {BackLayer(), Text("tree")}), -1.0);

    CLayerBackgroundElement* back = CLayerManager::GetNewBackgroundElement();
    back->m_pBackground = new CBackHox2();
    back->m_pName = "tree";
    CLayerManager::AddNewElement(&m_room, m_sprites, back, false);
    ASSERT_EQ(m_sprites->m_elements.m_pFirst, back);
    EXPECT_EQ(Real(F_LayerSpriteGetID, {SpriteLayer(), Text("tree")}), -1.0);
}

TEST_F(LayerBackgroundTest, WrongArgumentCountsAreErrorsExceptForSpriteMoves)
{
    const int id = NewSprite(SpriteLayer(), 4.0, 4.0);
    const struct {
        Builtin builtin;
        int argc;
        const char* error;
    } cases[] = {
        {F_LayerBackgroundCreate, 1, "layer_background_create() - wrong number of arguments"},
        {F_LayerBackgroundGetBlend, 2, "layer_background_get_blend() - wrong number of arguments"},
        {F_LayerBackgroundGetID, 0, "layer_background_get_id() - wrong number of arguments"},
        {F_LayerBackgroundSprite, 3, "layer_background_sprite() - wrong number of arguments"},
        {F_LayerBackgroundDestroy, 2, "layer_background_destroy() - wrong number of arguments"},
        {F_LayerSpriteCreate, 3, "layer_sprite_create() - wrong number of arguments"},
        {F_LayerSpriteGetID, 1, "layer_sprite_get_id() - wrong number of arguments"},
        {F_LayerSpriteIndex, 1, "layer_sprite_index() - wrong number of arguments"},
        {F_LayerSpriteGetY, 0, "layer_sprite_get_y() - wrong number of arguments"},
        {F_LayerSpriteX, 1, ""},
        {F_LayerSpriteY, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        Args args{ZubRValue(id), ZubRValue(1.0), ZubRValue(1.0), ZubRValue(1.0)};
        ZubRValue result;
        EXPECT_EQ(ErrorOf([&] { c.builtin(result, nullptr, nullptr, c.argc, args.data()); }), c.error);
    }
    EXPECT_EQ(Real(F_LayerSpriteGetX, {ZubRValue(id)}), 4.0);
    EXPECT_EQ(Real(F_LayerSpriteGetY, {ZubRValue(id)}), 4.0);
    EXPECT_EQ(m_sprites->m_elements.m_Count, 1);
}

TEST_F(LayerBackgroundTest, SpritePlacedByAUILayerIsNotMovedDirectly)
{
    CLayer* ui = CLayerManager::AddLayer(&m_room, 0, "hud", LAYER_KIND_UI_GUI);
    const struct {
        CLayer* layer;
        bool uiElement;
        double x;
    } cases[] = {{ui, true, 10.0}, {ui, false, 99.0}, {m_sprites, true, 99.0}};
    int placeholder = 0;
    for (const auto& c : cases) {
        const int id = NewSprite(ZubRValue(c.layer->m_id), 10.0, 10.0);
        CLayerElementBase* element = CLayerManager::GetElementFromID(&m_room, id);
        if (c.uiElement) element->m_pUIElement = reinterpret_cast<CUILayerElement*>(&placeholder);
        EXPECT_EQ(Real(F_LayerSpriteX, {ZubRValue(id), ZubRValue(99.0)}), 0.0);
        EXPECT_EQ(Real(F_LayerSpriteGetX, {ZubRValue(id)}), c.x);
        element->m_pUIElement = nullptr;
    }
}

}  // namespace layer_background_builtins
