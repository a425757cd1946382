// Instances placed on layers by depth or layer id, moved with their depth
// and reordered by activation.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Room/Room_LayersBuild.h"
#include "Files/Room/Room_Main.h"
#include "Files/Variable/Variable_BuiltIn.h"

namespace {

class InstanceLayers : public ::testing::Test {
protected:
    void SetUp() override { CLayerManager::Init(); }

    void TearDown() override {
        for (auto& instance : m_instances) CLayerManager::RemoveInstance(&m_room, instance.get());
        while (CLayer* layer = m_room.m_Layers.m_pFirst) CLayerManager::RemoveLayer(&m_room, layer->m_id, false);
    }

    CInstance* Add(float depth) {
        m_instances.push_back(std::make_unique<CInstance>(500000 + static_cast<int32_t>(m_instances.size())));
        CInstance* instance = m_instances.back().get();
        instance->i_depth = depth;
        CLayerManager::AddInstance(&m_room, instance);
        return instance;
    }

    CLayer* LayerOf(const CInstance* instance) { return CLayerManager::GetLayerFromID(&m_room, instance->i_layer); }

    static std::vector<CInstance*> InstancesOn(const CLayer* layer) {
        std::vector<CInstance*> order;
        for (const CLayerElementBase* e = layer->m_elements.m_pFirst; e != nullptr; e = e->m_pNext)
            order.push_back(static_cast<const CLayerInstanceElement*>(e)->m_pInstance);
        return order;
    }

    void ChangeDepth(CInstance* instance, float depth) {
        instance->i_depth = depth;
        CLayerManager::ChangeInstanceDepth(&m_room, instance);
    }

    CRoom m_room;
    std::vector<std::unique_ptr<CInstance>> m_instances;
};

TEST_F(InstanceLayers, DepthIsCutTowardZeroToADynamicLayer) {
    const struct {
        float depth;
        int layerDepth;
    } cases[] = {{99.9f, 99}, {-0.5f, 0}, {-99.9f, -99}, {100.0f, 100}};
    for (const auto& c : cases) {
        CInstance* instance = Add(c.depth);
        const CLayer* layer = LayerOf(instance);
        ASSERT_NE(layer, nullptr) << c.depth;
        EXPECT_TRUE(layer->m_dynamic);
        EXPECT_EQ(layer->m_depth, c.layerDepth) << c.depth;
        EXPECT_EQ(instance->i_depth, static_cast<float>(c.layerDepth));
        EXPECT_EQ(instance->i_flags & INSTANCE_LAYER_FLAGS, INSTANCE_FLAG_ON_LAYER);
    }
}

TEST_F(InstanceLayers, SameDepthSharesOneLayerWithTheLaterFirst) {
    CInstance* first = Add(100.0f);
    CInstance* second = Add(100.0f);
    ASSERT_EQ(LayerOf(first), LayerOf(second));
    EXPECT_EQ(CLayerManager::GetNumLayersInRoom(&m_room), 1);
    EXPECT_EQ(InstancesOn(LayerOf(first)), (std::vector<CInstance*>{second, first}));
}

TEST_F(InstanceLayers, NamedLayerIdWinsOverDepth) {
    CLayer* named = CLayerManager::AddLayer(&m_room, 300, "Instances");
    m_instances.push_back(std::make_unique<CInstance>(600000));
    CInstance* instance = m_instances.back().get();
    instance->i_depth = -7.0f;
    instance->i_layer = named->m_id;
    CLayerManager::AddInstance(&m_room, instance);
    EXPECT_EQ(LayerOf(instance), named);
    EXPECT_EQ(instance->i_depth, 300.0f);
    EXPECT_EQ(CLayerManager::GetNumLayersInRoom(&m_room), 1);
}

TEST_F(InstanceLayers, AloneOnItsLayerTheLayerFollowsSmallDepthChanges) {
    CInstance* instance = Add(100.0f);
    CLayer* own = LayerOf(instance);
    const int ownId = own->m_id;
    ChangeDepth(instance, 110.0f);
    EXPECT_EQ(LayerOf(instance), own);
    EXPECT_EQ(own->m_depth, 110);
    EXPECT_EQ(CLayerManager::GetNumLayersInRoom(&m_room), 1);

    ChangeDepth(instance, 150.0f);
    CLayer* moved = LayerOf(instance);
    ASSERT_NE(moved, nullptr);
    EXPECT_GT(moved->m_id, ownId);
    EXPECT_EQ(CLayerManager::GetLayerFromID(&m_room, ownId), nullptr);
    EXPECT_EQ(moved->m_depth, 150);
    EXPECT_EQ(CLayerManager::GetNumLayersInRoom(&m_room), 1) << "the emptied dynamic layer goes";
}

TEST_F(InstanceLayers, SmallDepthChangeMergesIntoAnExistingDynamicLayer) {
    CInstance* mover = Add(100.0f);
    CInstance* staying = Add(110.0f);
    ChangeDepth(mover, 110.0f);
    EXPECT_EQ(LayerOf(mover), LayerOf(staying));
    EXPECT_EQ(CLayerManager::GetNumLayersInRoom(&m_room), 1);
    EXPECT_EQ(CLayerManager::GetLayerIDForInstance(&m_room, mover->i_id), LayerOf(staying)->m_id);
}

TEST_F(InstanceLayers, RoomDataLayerStaysWhenItsInstanceMovesAway) {
    CLayer* named = CLayerManager::AddLayer(&m_room, 100, "Instances");
    m_instances.push_back(std::make_unique<CInstance>(600001));
    CInstance* instance = m_instances.back().get();
    CLayerManager::AddInstanceToLayer(&m_room, named, instance);
    ChangeDepth(instance, 105.0f);
    EXPECT_EQ(LayerOf(instance)->m_depth, 105);
    EXPECT_TRUE(LayerOf(instance)->m_dynamic);
    EXPECT_EQ(CLayerManager::GetLayerFromID(&m_room, named->m_id), named);
    EXPECT_EQ(named->m_elements.m_Count, 0);
}

TEST_F(InstanceLayers, DeactivatedInstanceGoesToTheEndAndBackToTheFront) {
    CInstance* a = Add(0.0f);
    CInstance* b = Add(0.0f);
    CInstance* c = Add(0.0f);
    const CLayer* layer = LayerOf(a);
    ASSERT_EQ(InstancesOn(layer), (std::vector<CInstance*>{c, b, a}));
    c->i_flags |= INSTANCE_DEACTIVATED;
    CLayerManager::UpdateInstanceActivation(&m_room, c);
    EXPECT_EQ(InstancesOn(layer), (std::vector<CInstance*>{b, a, c}));
    c->i_flags &= ~INSTANCE_DEACTIVATED;
    CLayerManager::UpdateInstanceActivation(&m_room, c);
    EXPECT_EQ(InstancesOn(layer), (std::vector<CInstance*>{c, b, a}));
}

TEST_F(InstanceLayers, RemovedInstanceLeavesAndItsEmptyDynamicLayerGoes) {
    CInstance* instance = Add(40.0f);
    const int element = m_room.m_LayerInstanceElementLookup.Find(instance->i_id) != nullptr
                            ? (*m_room.m_LayerInstanceElementLookup.Find(instance->i_id))->m_id
                            : -1;
    CLayerManager::RemoveInstance(&m_room, instance);
    EXPECT_EQ(instance->i_layer, -1);
    EXPECT_EQ(instance->i_flags & INSTANCE_LAYER_FLAGS, 0u);
    EXPECT_EQ(CLayerManager::GetNumLayersInRoom(&m_room), 0);
    EXPECT_EQ(CLayerManager::GetElementFromID(&m_room, element), nullptr);
}

TEST_F(InstanceLayers, UILayerSetsItsFlags) {
    const struct {
        int kind;
        uint32_t flags;
    } cases[] = {
        {LAYER_KIND_ROOM, INSTANCE_FLAG_ON_LAYER},
        {LAYER_KIND_UI_VIEW, INSTANCE_FLAG_ON_LAYER | INSTANCE_FLAG_ON_UI_LAYER},
        {LAYER_KIND_UI_GUI, INSTANCE_LAYER_FLAGS},
    };
    for (const auto& c : cases) {
        CLayer* layer = CLayerManager::AddLayer(&m_room, 0, nullptr, c.kind);
        m_instances.push_back(std::make_unique<CInstance>(700000 + c.kind));
        CInstance* instance = m_instances.back().get();
        CLayerManager::AddInstanceToLayer(&m_room, layer, instance);
        EXPECT_EQ(instance->i_flags & INSTANCE_LAYER_FLAGS, c.flags) << c.kind;
        EXPECT_EQ(instance->i_layer, layer->m_id);
    }
}

}  // namespace

namespace {

// The `layer` and `on_ui_layer` built-in variables of an instance in the current room.
class LayerVariables : public InstanceLayers {
protected:
    static constexpr uint64_t kLayerRef = 0x8000006ull << 32;

    void SetUp() override {
        InstanceLayers::SetUp();
        INITIALIZE_Variable_BuiltIn();
        InitLocalVariables();
        m_previousRoom = Run_Room;
        Run_Room = &m_room;
    }
    void TearDown() override {
        Run_Room = m_previousRoom;
        InstanceLayers::TearDown();
    }

    static RValue Get(CInstance* instance, const char* name) {
        RValue value{};
        builtin_variables[Variable_BuiltIn_Find(name)].f_get(instance, 0, &value);
        return value;
    }
    static void SetLayer(CInstance* instance, int id) {
        RValue value{};
        value.v64 = static_cast<int64_t>(kLayerRef | static_cast<uint32_t>(id));
        value.kind = VALUE_REF;
        builtin_variables[Variable_BuiltIn_Find("layer")].f_set(instance, 0, &value);
    }

    CRoom* m_previousRoom = nullptr;
};

TEST_F(LayerVariables, LayerReadsAndMovesThroughTheManager) {
    CInstance* instance = Add(100.0f);
    EXPECT_EQ(Get(instance, "layer").v64, static_cast<int64_t>(kLayerRef | 0xFFFFFFFFu)) << "a depth layer reads as none";

    const CLayer* named = CLayerManager::AddLayer(&m_room, 50, "Named");
    SetLayer(instance, named->m_id);
    EXPECT_EQ(LayerOf(instance), named);
    EXPECT_EQ(InstancesOn(named), std::vector<CInstance*>{instance});
    EXPECT_EQ(Get(instance, "layer").v64, static_cast<int64_t>(kLayerRef | static_cast<uint32_t>(named->m_id)));
    EXPECT_EQ(Get(instance, "on_ui_layer").val, 0.0);

    const CLayer* gui = CLayerManager::AddLayer(&m_room, 0, "Gui", LAYER_KIND_UI_GUI);
    SetLayer(instance, gui->m_id);
    EXPECT_TRUE(InstancesOn(named).empty());
    EXPECT_EQ(Get(instance, "on_ui_layer").val, 1.0);
}

}  // namespace
