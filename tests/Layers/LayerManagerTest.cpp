// Layer order, lookups, element placement and removal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Files/Code/Code_Error.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_Main.h"

namespace {

std::vector<CInstance*> g_destroyed;

void RecordDestroy(CInstance* instance) { g_destroyed.push_back(instance); }

class LayerManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLayerManager::Init();
        g_destroyed.clear();
        m_savedDestroy = CLayerManager::ms_pDestroyInstance;
        CLayerManager::ms_pDestroyInstance = RecordDestroy;
    }

    void TearDown() override
    {
        while (CLayer* layer = m_room.m_Layers.m_pFirst) CLayerManager::RemoveLayer(&m_room, layer->m_id, false);
        g_LayerElementDeletedList.clear();
        CLayerManager::ms_pDestroyInstance = m_savedDestroy;
        for (CInstance* instance : m_instances) delete instance;
    }

    CLayer* Ordinary(int depth, const char* name = nullptr)
    {
        return CLayerManager::AddLayer(&m_room, depth, name, LAYER_KIND_ROOM);
    }

    CInstance* NewInstance(uint32_t extraFlags = 0)
    {
        auto* instance = new CInstance(300000 + static_cast<int32_t>(m_instances.size()));
        instance->i_flags |= extraFlags;
        m_instances.push_back(instance);
        return instance;
    }

    // An instance element standing for the instance, added at its normal place.
    CLayerInstanceElement* AddInstanceElement(CLayer* layer, CInstance* instance)
    {
        CLayerInstanceElement* element = CLayerManager::GetNewInstanceElement();
        element->m_instanceID = instance->i_id;
        element->m_pInstance = instance;
        element->m_bRuntimeDataInitialised = true;
        instance->i_layer = layer->m_id;
        instance->i_flags |= INSTANCE_FLAG_ON_LAYER;
        CLayerManager::AddNewElement(&m_room, layer, element, false);
        return element;
    }

    CLayerSpriteElement* AddSprite(CLayer* layer, const char* name = nullptr)
    {
        CLayerSpriteElement* sprite = CLayerManager::GetNewSpriteElement();
        sprite->m_pName = name;
        CLayerManager::AddNewElement(&m_room, layer, sprite, false);
        return sprite;
    }

    std::vector<CLayer*> LayerOrder() const
    {
        std::vector<CLayer*> layers;
        for (CLayer* layer = m_room.m_Layers.m_pFirst; layer != nullptr; layer = layer->m_pNext)
            layers.push_back(layer);
        return layers;
    }

    static std::vector<CLayerElementBase*> ElementOrder(const CLayer* layer)
    {
        std::vector<CLayerElementBase*> elements;
        for (CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext) elements.push_back(e);
        return elements;
    }

    CRoom m_room;
    std::vector<CInstance*> m_instances;
    CLayerManager::DestroyInstanceFn m_savedDestroy = nullptr;
};

using Layers = std::vector<CLayer*>;
using Elements = std::vector<CLayerElementBase*>;

}  // namespace

TEST_F(LayerManagerTest, UiLayersComeFirstThenOrdinaryLayersByDepthInInsertionOrder)
{
    CLayer* deep = Ordinary(100);
    CLayer* zero = Ordinary(0);
    CLayer* deepSecond = Ordinary(100);
    CLayer* front = Ordinary(-1000);
    CLayer* ui = CLayerManager::AddLayer(&m_room, 500, "ui", LAYER_KIND_UI_GUI);
    CLayer* uiView = CLayerManager::AddLayer(&m_room, 10, "view", LAYER_KIND_UI_VIEW);

    EXPECT_EQ(LayerOrder(), (Layers{uiView, ui, front, zero, deep, deepSecond}));
    EXPECT_EQ(CLayerManager::GetNumLayersInRoom(&m_room), 6);
    EXPECT_EQ(CLayerManager::GetLayerFromID(&m_room, zero->m_id), zero);
    EXPECT_EQ(CLayerManager::GetLayerDepth(&m_room, deep->m_id), 100);
    EXPECT_EQ(CLayerManager::GetLayerDepth(&m_room, -5), -1);
    EXPECT_EQ(CLayerManager::GetNthLayerInRoom(&m_room, 2), front);
    EXPECT_EQ(CLayerManager::GetNthLayerInRoom(&m_room, -1), nullptr);
    EXPECT_EQ(CLayerManager::GetNthLayerInRoom(&m_room, 6), nullptr);
}

TEST_F(LayerManagerTest, ChangingDepthMovesInFrontWhenRisingAndBehindWhenSinking)
{
    const struct {
        int from;
        int to;
        bool inFront;
    } cases[] = {{300, 100, true}, {-50, 100, false}};
    for (const auto& c : cases) {
        CLayer* existing = Ordinary(100);
        CLayer* moved = Ordinary(c.from);
        CLayer* last = Ordinary(400);
        CLayerManager::ChangeLayerDepth(&m_room, moved->m_id, c.to, false);
        EXPECT_EQ(moved->m_depth, c.to);
        const Layers expected = c.inFront ? Layers{moved, existing, last} : Layers{existing, moved, last};
        EXPECT_EQ(LayerOrder(), expected) << c.from;
        for (CLayer* layer : LayerOrder()) CLayerManager::RemoveLayer(&m_room, layer->m_id, false);
    }
}

TEST_F(LayerManagerTest, ChangingToTheSameDepthLeavesTheListAlone)
{
    CLayer* a = Ordinary(100);
    CLayer* b = Ordinary(100);
    CLayerManager::ChangeLayerDepth(&m_room, a, 100, true);
    EXPECT_EQ(LayerOrder(), (Layers{a, b}));
}

TEST_F(LayerManagerTest, MergingDynamicLayersKeepsActiveOtherAndDeactivatedRuns)
{
    CLayer* target = CLayerManager::AddDynamicLayer(&m_room, 50);
    CLayerInstanceElement* targetActive = AddInstanceElement(target, NewInstance());
    CLayerSpriteElement* targetSprite = AddSprite(target);
    CLayerInstanceElement* targetAsleep = AddInstanceElement(target, NewInstance(INSTANCE_IN_DEACTIVATED_LIST));
    ListUnlink(target->m_elements, static_cast<CLayerElementBase*>(targetAsleep));
    ListAppend(target->m_elements, static_cast<CLayerElementBase*>(targetAsleep));

    CLayer* moving = CLayerManager::AddDynamicLayer(&m_room, 80);
    CInstance* movingInstance = NewInstance();
    CLayerInstanceElement* movingActive = AddInstanceElement(moving, movingInstance);
    CLayerSpriteElement* movingSprite = AddSprite(moving);
    CLayerInstanceElement* movingAsleep = AddInstanceElement(moving, NewInstance(INSTANCE_IN_DEACTIVATED_LIST));
    ListUnlink(moving->m_elements, static_cast<CLayerElementBase*>(movingAsleep));
    ListAppend(moving->m_elements, static_cast<CLayerElementBase*>(movingAsleep));
    const int movingId = moving->m_id;

    CLayerManager::ChangeLayerDepth(&m_room, moving, 50, true);

    EXPECT_EQ(LayerOrder(), (Layers{target}));
    EXPECT_EQ(CLayerManager::GetLayerFromID(&m_room, movingId), nullptr);
    EXPECT_EQ(ElementOrder(target), (Elements{movingActive, targetActive, movingSprite, targetSprite, movingAsleep,
                                          targetAsleep}));
    EXPECT_EQ(target->m_elements.m_Count, 6);
    EXPECT_EQ(movingInstance->i_layer, target->m_id);
    EXPECT_EQ(movingSprite->m_pLayer, target);
}

TEST_F(LayerManagerTest, NamesMatchIgnoringCaseFirstInListOrder)
{
    Ordinary(10, "Background");
    CLayer* gui = Ordinary(20, "GUILayer");
    Ordinary(30, "guilayer");
    EXPECT_EQ(CLayerManager::GetLayerFromName(&m_room, "GUILAYER"), gui);
    EXPECT_EQ(CLayerManager::GetLayerFromName(&m_room, "GUILaye"), nullptr);
    EXPECT_EQ(CLayerManager::GetLayerFromName(&m_room, nullptr), nullptr);
    EXPECT_EQ(CLayerManager::GetLayerFromName(nullptr, "GUILayer"), nullptr);

    CLayerManager::RenameLayer(gui, "Hud");
    EXPECT_EQ(CLayerManager::GetLayerFromName(&m_room, "hud"), gui);

    CLayerSpriteElement* sprite = AddSprite(gui, "Sun");
    CLayer* found = nullptr;
    EXPECT_EQ(CLayerManager::GetElementFromName(&m_room, "SUN", &found), sprite);
    EXPECT_EQ(found, gui);
}

TEST_F(LayerManagerTest, AddingAtADepthNeedsALayerUnlessADynamicOneMayBeMade)
{
    CLayerSpriteElement* sprite = CLayerManager::GetNewSpriteElement();
    EXPECT_EQ(CLayerManager::AddNewElementAtDepth(&m_room, 70, sprite, false, false), -1);
    EXPECT_EQ(CLayerManager::GetNumLayersInRoom(&m_room), 0);

    const int id = CLayerManager::AddNewElementAtDepth(&m_room, 70, sprite, false, true);
    ASSERT_NE(id, -1);
    CLayer* layer = m_room.m_Layers.m_pFirst;
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->m_dynamic);
    EXPECT_EQ(layer->m_depth, 70);
    EXPECT_EQ(CLayerManager::GetLayerWithDepth(&m_room, 70, true), layer);
    EXPECT_EQ(CLayerManager::GetElementFromID(&m_room, id), sprite);
}

TEST_F(LayerManagerTest, OrdinaryLayerKeepsActiveInstancesFirstAndNewElementsBehindThem)
{
    CLayer* layer = Ordinary(0);
    CLayerInstanceElement* first = AddInstanceElement(layer, NewInstance());
    CLayerInstanceElement* second = AddInstanceElement(layer, NewInstance());
    CLayerSpriteElement* a = AddSprite(layer);
    CLayerSpriteElement* b = AddSprite(layer);
    CLayerSpriteElement* c = AddSprite(layer);
    EXPECT_EQ(ElementOrder(layer), (Elements{second, first, c, b, a}));
    EXPECT_EQ(CLayerManager::GetFirstElementOfType(layer, eLayerElementType_Sprite), a);
    EXPECT_EQ(CLayerManager::GetFirstElementOfType(layer, eLayerElementType_Instance), first);
    EXPECT_EQ(CLayerManager::GetFirstElementOfType(layer, eLayerElementType_Text), nullptr);
}

TEST_F(LayerManagerTest, ElementsGoInFrontOfInstancesInTheDeactivatedList)
{
    CLayer* layer = Ordinary(0);
    CLayerInstanceElement* asleep = AddInstanceElement(layer, NewInstance(INSTANCE_IN_DEACTIVATED_LIST));
    CLayerSpriteElement* sprite = AddSprite(layer);
    EXPECT_EQ(ElementOrder(layer), (Elements{sprite, asleep}));

    CLayer* onlyActive = Ordinary(5);
    CLayerInstanceElement* awake = AddInstanceElement(onlyActive, NewInstance());
    CLayerSpriteElement* last = AddSprite(onlyActive);
    EXPECT_EQ(ElementOrder(onlyActive), (Elements{awake, last}));
}

TEST_F(LayerManagerTest, UiLayerOrdersElementsByDescendingKey)
{
    CLayer* ui = CLayerManager::AddLayer(&m_room, 0, "ui", LAYER_KIND_UI_GUI);
    std::vector<CLayerSpriteElement*> sprites;
    for (int order : {5, 9, 5, 1}) {
        CLayerSpriteElement* sprite = CLayerManager::GetNewSpriteElement();
        sprite->m_order = order;
        CLayerManager::AddNewElement(&m_room, ui, sprite, false);
        sprites.push_back(sprite);
    }
    EXPECT_EQ(ElementOrder(ui), (Elements{sprites[1], sprites[0], sprites[2], sprites[3]}));
}

TEST_F(LayerManagerTest, ElementsAreFoundByIdUntilRemoved)
{
    CLayer* layer = Ordinary(0);
    CLayerSpriteElement* sprite = AddSprite(layer);
    CLayerSpriteElement* other = AddSprite(layer);
    const int id = sprite->m_id;
    EXPECT_NE(other->m_id, id);
    CLayer* found = nullptr;
    EXPECT_EQ(CLayerManager::GetElementFromID(&m_room, id, &found), sprite);
    EXPECT_EQ(found, layer);
    EXPECT_EQ(CLayerManager::GetElementFromID(layer, other->m_id), other);

    CLayerManager::RemoveElement(&m_room, id, true, false, true);
    EXPECT_EQ(CLayerManager::GetElementFromID(&m_room, id), nullptr);
    EXPECT_EQ(CLayerManager::GetElementFromID(layer, id), nullptr);
    EXPECT_EQ(ElementOrder(layer), (Elements{other}));
    EXPECT_EQ(CLayerManager::GetLayerFromID(&m_room, layer->m_id), layer);
}

TEST_F(LayerManagerTest, RemovingALayerDestroysItsInstancesButRemovingAnElementNeedNot)
{
    CLayer* layer = Ordinary(0);
    CInstance* kept = NewInstance();
    CLayerInstanceElement* keptElement = AddInstanceElement(layer, kept);
    CLayerManager::RemoveElement(&m_room, keptElement, false, false, true);
    EXPECT_TRUE(g_destroyed.empty());
    EXPECT_EQ(kept->i_layer, -1);
    EXPECT_EQ(kept->i_flags & INSTANCE_FLAG_ON_LAYER, 0u);

    CInstance* doomed = NewInstance();
    AddInstanceElement(layer, doomed);
    AddSprite(layer);
    const int layerId = layer->m_id;
    CLayerManager::RemoveLayer(&m_room, layerId, false);
    EXPECT_EQ(g_destroyed, std::vector<CInstance*>{doomed});
    EXPECT_EQ(CLayerManager::GetLayerFromID(&m_room, layerId), nullptr);
    EXPECT_EQ(CLayerManager::GetNumLayersInRoom(&m_room), 0);
    EXPECT_EQ(m_room.m_LayerInstanceElementLookup.FindCheckKey(doomed->i_id), nullptr);
}

TEST_F(LayerManagerTest, MarkedElementsStayUntilTheStageEnds)
{
    CRoom* savedRoom = Run_Room;
    Run_Room = &m_room;
    CLayer* dynamicLayer = CLayerManager::AddDynamicLayer(&m_room, 40);
    CLayerSpriteElement* sprite = AddSprite(dynamicLayer);
    const int id = sprite->m_id;
    const int layerId = dynamicLayer->m_id;

    CLayerManager::MarkElementForRemoval(sprite);
    EXPECT_EQ(CLayerManager::GetElementFromID(&m_room, id), sprite);
    EXPECT_NE(sprite->m_type & LAYER_ELEMENT_MARKED, 0);
    EXPECT_EQ(sprite->Kind(), eLayerElementType_Sprite);

    CLayerManager::ProcessLayerElementDeletedList();
    EXPECT_EQ(CLayerManager::GetElementFromID(&m_room, id), nullptr);
    EXPECT_EQ(CLayerManager::GetLayerFromID(&m_room, layerId), nullptr);
    EXPECT_TRUE(g_LayerElementDeletedList.empty());
    Run_Room = savedRoom;
}

TEST_F(LayerManagerTest, MovingAnElementChangesItsLayer)
{
    CLayer* from = Ordinary(0);
    CLayer* to = CLayerManager::AddLayer(&m_room, 10, "to", LAYER_KIND_UI_VIEW);
    CLayerSpriteElement* sprite = AddSprite(from);
    CLayerManager::MoveElement(&m_room, sprite, to);
    EXPECT_EQ(sprite->m_pLayer, to);
    EXPECT_EQ(ElementOrder(from), Elements{});
    EXPECT_EQ(ElementOrder(to), (Elements{sprite}));
    CLayer* found = nullptr;
    EXPECT_EQ(CLayerManager::GetElementFromID(&m_room, sprite->m_id, &found), sprite);
    EXPECT_EQ(found, to);
}

TEST_F(LayerManagerTest, AnElementOfUnknownKindIsReported)
{
    CLayer* layer = Ordinary(0);
    CLayerSpriteElement* sprite = AddSprite(layer);
    sprite->m_type = 12;
    try {
        CLayerManager::RemoveElement(&m_room, layer, sprite, false, true);
        ADD_FAILURE() << "no error";
    } catch (const ZubErrorException& error) {
        EXPECT_NE(std::string(error.what()).find("Trying to remove layer element of unknown type: 12"),
                  std::string::npos);
    }
    EXPECT_EQ(ElementOrder(layer), (Elements{sprite}));
    sprite->m_type = eLayerElementType_Sprite;
}
