// Pools, ids and the layer records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layers.h"
#include "Platform/MemoryManager.h"

namespace {

// Takes n layers from the manager's pool.
std::vector<CLayer*> TakeLayers(int n)
{
    std::vector<CLayer*> taken;
    for (int i = 0; i < n; ++i) taken.push_back(CLayerManager::m_LayerPool.GetFromPool());
    return taken;
}

void GiveBack(const std::vector<CLayer*>& layers)
{
    for (CLayer* layer : layers) CLayerManager::ReturnLayerToPool(layer);
}

}  // namespace

TEST(LayerPool, RefillsWithTheGrowCountThenDoublesIt)
{
    CLayerManager::Close();
    CLayerManager::Init();
    ObjectPool<CLayer>& pool = CLayerManager::m_LayerPool;
    const int start = pool.m_allocated;

    std::vector<CLayer*> taken = TakeLayers(32);
    EXPECT_EQ(pool.m_allocated, start);
    std::vector<CLayer*> more = TakeLayers(1);
    EXPECT_EQ(pool.m_allocated, start + 32);
    std::vector<CLayer*> rest = TakeLayers(32);
    EXPECT_EQ(pool.m_allocated, start + 32 + 64);
    EXPECT_EQ(pool.m_growCount, 128);

    GiveBack(taken);
    GiveBack(more);
    GiveBack(rest);
}

TEST(LayerPool, ReturnedLayerComesBackWithDefaultsMostRecentFirst)
{
    CLayerManager::Init();
    CLayer* layer = CLayerManager::m_LayerPool.GetFromPool();
    layer->m_id = 7;
    layer->m_depth = 300;
    layer->m_visible = false;
    layer->m_kind = LAYER_KIND_UI_GUI;
    layer->m_effectEnabled = false;
    layer->m_effectToBeEnabled = false;
    layer->m_shaderID = 3;
    layer->m_dynamic = true;
    layer->m_pName = zub_strdup("Named");
    ZubRValue script(5);
    layer->SetBeginScript(script);
    layer->SetEndScript(script);
    CLayerManager::ReturnLayerToPool(layer);

    CLayer* again = CLayerManager::m_LayerPool.GetFromPool();
    ASSERT_EQ(again, layer);
    EXPECT_EQ(again->m_id, -1);
    EXPECT_EQ(again->m_depth, 0);
    EXPECT_TRUE(again->m_visible);
    EXPECT_EQ(again->m_kind, LAYER_KIND_ROOM);
    EXPECT_TRUE(again->m_effectEnabled);
    EXPECT_TRUE(again->m_effectToBeEnabled);
    EXPECT_EQ(again->m_shaderID, -1);
    EXPECT_FALSE(again->m_dynamic);
    EXPECT_EQ(again->m_pName, nullptr);
    EXPECT_EQ(again->m_beginScript.Kind(), VALUE_REAL);
    EXPECT_EQ(again->m_beginScript.val, -1.0);
    EXPECT_EQ(again->m_endScript.val, -1.0);
    EXPECT_EQ(again->m_effect.Kind(), VALUE_UNDEFINED);
    CLayerManager::ReturnLayerToPool(again);
}

TEST(LayerPool, ReturnedElementsComeBackWithTheirKindDefaults)
{
    CLayerManager::Init();
    CLayerSpriteElement* sprite = CLayerManager::GetNewSpriteElement();
    sprite->m_id = 12;
    sprite->m_spriteIndex = 4;
    sprite->m_imageBlend = 0x123456;
    sprite->m_pClipRect = new tagZubRECT{0, 0, 1, 1};
    CLayerManager::ReturnElementToPool(sprite);

    CLayerSpriteElement* again = CLayerManager::GetNewSpriteElement();
    ASSERT_EQ(again, sprite);
    EXPECT_EQ(again->Kind(), eLayerElementType_Sprite);
    EXPECT_EQ(again->m_id, -1);
    EXPECT_EQ(again->m_spriteIndex, -1);
    EXPECT_EQ(again->m_imageBlend, 0xFFFFFFFFu);
    EXPECT_EQ(again->m_pClipRect, nullptr);
    CLayerManager::ReturnElementToPool(again);
}

TEST(LayerPool, TileSlabsCoverTheTileCount)
{
    CLayerManager::Init();
    const struct {
        int tiles;
        int slabs;
    } cases[] = {{0, 0}, {-3, 0}, {1, 1}, {32, 1}, {33, 2}, {64, 2}, {65, 3}};
    for (const auto& c : cases) {
        LinkedList<CTileSlab> slabs = CLayerManager::GetTilesFromPool(c.tiles);
        EXPECT_EQ(slabs.m_Count, c.slabs) << c.tiles;
        CLayerManager::ReturnTilesToPool(slabs);
        EXPECT_EQ(slabs.m_pFirst, nullptr);
    }
}

TEST(LayerIds, RunTimeLayerIdsStayAboveTheWatermarkAndNeverRepeat)
{
    CLayerManager::Init();
    CRoom room;
    CLayerManager::SetLayerIndexWatermark(CLayerManager::m_CurrentLayerID + 100);
    const int watermark = CLayerManager::m_LayerIDWatermark;
    CLayer* first = CLayerManager::AddLayer(&room, 0, "a");
    EXPECT_EQ(first->m_id, watermark + 1);
    const int firstId = first->m_id;
    CLayerManager::RemoveLayer(&room, firstId, false);
    CLayer* second = CLayerManager::AddDynamicLayer(&room, 0);
    EXPECT_EQ(second->m_id, firstId + 1);
    CLayerManager::RemoveLayer(&room, second->m_id, false);
}

TEST(LayerIds, ElementIdsCountUpAcrossKinds)
{
    CLayerManager::Init();
    const int next = CLayerManager::m_CurrentElementID;
    EXPECT_EQ(CLayerManager::NextElementID(), next);
    EXPECT_EQ(CLayerManager::NextElementID(), next + 1);
}

TEST(TileWords, IndexAndFlagBits)
{
    const struct {
        TileData word;
        uint32_t index;
        bool mirror, flip, rotate;
    } cases[] = {
        {0x10000000u, 0, true, false, false},
        {0x7FFFFu, 0x7FFFF, false, false, false},
        {0x60000005u, 5, false, true, true},
        {0x00080001u, 1, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TileIndex(c.word), c.index) << std::hex << c.word;
        EXPECT_EQ((c.word & TILE_MIRROR) != 0, c.mirror);
        EXPECT_EQ((c.word & TILE_FLIP) != 0, c.flip);
        EXPECT_EQ((c.word & TILE_ROTATE) != 0, c.rotate);
    }
}

TEST(LayerScripts, AStringIsNotAScriptReference)
{
    CLayerManager::Init();
    CLayer* layer = CLayerManager::m_LayerPool.GetFromPool();
    RValue text{};
    ZubCreateString(&text, "scr_intro");
    const struct {
        void (CLayer::*setter)(const RValue&);
        const char* message;
    } cases[] = {
        {&CLayer::SetBeginScript, "layer_script_begin :: invalid script reference"},
        {&CLayer::SetEndScript, "layer_script_end :: invalid script reference"},
    };
    for (const auto& c : cases) {
        try {
            (layer->*c.setter)(text);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const ZubErrorException& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(layer->m_beginScript.val, -1.0);
    FREE_RValue(&text);
    CLayerManager::ReturnLayerToPool(layer);
}

TEST(LayerEffectInfo, CopyOwnsEveryText)
{
    CLayerEffectInfo info;
    info.m_pEffectType = zub_strdup("_filter_blur");
    info.m_numParams = 2;
    info.m_pParams = new CLayerEffectInfo::Param[2];
    info.m_pParams[0].m_pName = zub_strdup("g_Radius");
    info.m_pParams[0].m_type = 1;
    info.m_pParams[0].m_count = 2;
    auto* numbers = static_cast<float*>(zub_malloc(2 * sizeof(float)));
    numbers[0] = 1.5f;
    numbers[1] = 2.0f;
    info.m_pParams[0].m_pValues = numbers;
    info.m_pParams[1].m_pName = zub_strdup("g_Texture");
    info.m_pParams[1].m_type = 4;
    info.m_pParams[1].m_count = 1;
    auto* texts = static_cast<char**>(zub_malloc(sizeof(char*)));
    texts[0] = zub_strdup("noise");
    info.m_pParams[1].m_pValues = texts;

    CLayerEffectInfo copy(info);
    EXPECT_STREQ(copy.m_pEffectType, "_filter_blur");
    EXPECT_NE(copy.m_pEffectType, info.m_pEffectType);
    EXPECT_TRUE(copy.m_bAffectsSingleLayerOnly);
    ASSERT_EQ(copy.m_numParams, 2);
    EXPECT_STREQ(copy.m_pParams[0].m_pName, "g_Radius");
    EXPECT_EQ(static_cast<float*>(copy.m_pParams[0].m_pValues)[1], 2.0f);
    EXPECT_NE(copy.m_pParams[0].m_pValues, info.m_pParams[0].m_pValues);
    char* copiedText = static_cast<char**>(copy.m_pParams[1].m_pValues)[0];
    EXPECT_STREQ(copiedText, "noise");
    EXPECT_NE(copiedText, texts[0]);
}

TEST(LayerView, OnlyViewSpaceUiLayersSwitchTheView)
{
    CLayerManager::Init();
    CLayer* layer = CLayerManager::m_LayerPool.GetFromPool();
    g_ViewPortX = 11;
    g_ViewPortW = 320;
    for (int kind : {LAYER_KIND_ROOM, LAYER_KIND_UI_GUI}) {
        layer->m_kind = kind;
        layer->SetView();
        layer->RestoreView();
        EXPECT_EQ(layer->m_viewportX, 0) << kind;
        EXPECT_EQ(layer->m_viewportW, 0) << kind;
    }
    layer->m_kind = LAYER_KIND_UI_VIEW;
    layer->SetView();
    EXPECT_EQ(layer->m_viewportX, 11);
    EXPECT_EQ(layer->m_viewportW, 320);
    layer->RestoreView();
    EXPECT_EQ(g_ViewPortX, 11);
    CLayerManager::ReturnLayerToPool(layer);
}
