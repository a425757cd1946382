#include <algorithm>

#include "CollisionStageFixture.h"
#include "Files/Run/Run_Collision_Query.h"
#include "Files/Run/Run_Command.h"
#include "Files/Support/DS_List.h"

namespace collision {
namespace {

using rooms::g_log;
using rooms::g_onEvent;

int CollisionEntries() {
    return static_cast<int>(
        std::count_if(g_log.begin(), g_log.end(), [](const std::string& line) { return line.rfind("4.", 0) == 0; }));
}

TEST_F(CollisionStage, StillOverlappingPairRaisesOnePairPerStageFromAlternatingSides) {
    const int a = BoxType({{EVENT_COLLISION, 1}});
    const int b = BoxType({{EVENT_COLLISION, a}});
    ASSERT_EQ(b, 1);
    BuildEventLists();
    CInstance* ia = Place(a, 0, 0);
    CInstance* ib = Place(b, 10, 10);
    std::vector<std::string> firsts;
    for (int stage = 0; stage < 4; ++stage) {
        g_log.clear();
        HandleCollision();
        ASSERT_EQ(g_log.size(), 2u) << "stage " << stage;
        firsts.push_back(g_log[0]);
        EXPECT_NE(std::find(g_log.begin(), g_log.end(), "4." + std::to_string(b) + " " + Id(ia)), g_log.end());
        EXPECT_NE(std::find(g_log.begin(), g_log.end(), "4." + std::to_string(a) + " " + Id(ib)), g_log.end());
    }
    EXPECT_NE(firsts[0], firsts[1]) << "the other side searches next";
    EXPECT_EQ(firsts[0], firsts[2]);
    EXPECT_EQ(g_collisions, 1);

    ib->SetPosition(100, 100);
    g_log.clear();
    HandleCollision();
    EXPECT_TRUE(g_log.empty()) << "apart after the move";
}

TEST_F(CollisionStage, SolidInstanceIsBackAtItsPreviousPositionWhenTheEventRuns) {
    const int wall = BoxType({}, true);
    const int mover = BoxType({{EVENT_COLLISION, wall}});
    BuildEventLists();
    Place(wall, 20, 0);
    CInstance* m = Place(mover, 0, 0);
    m->SetPosition(10, 0);
    float seenX = -1;
    g_onEvent = [&](CInstance* self, int, int) { seenX = self->i_x; };
    HandleCollision();
    EXPECT_EQ(seenX, 0.0f);
    EXPECT_EQ(m->i_x, 0.0f);
}

TEST_F(CollisionStage, InstanceDestroyedInAnEarlierPairIsSkipped) {
    const int hunter = BoxType({{EVENT_COLLISION, 1}});
    const int prey = BoxType({});
    ASSERT_EQ(prey, 1);
    BuildEventLists();
    CInstance* h = Place(hunter, 0, 0);
    Place(prey, 5, 5);
    Place(prey, 10, 10);
    g_onEvent = [&](CInstance*, int, int) { Command_Destroy(h); };
    HandleCollision();
    EXPECT_EQ(CollisionEntries(), 1);
    EXPECT_NE(h->i_flags & INSTANCE_MARKED, 0u);
}

TEST_F(CollisionStage, InstancesOfAnotherDomainNeverMeet) {
    const int a = BoxType({{EVENT_COLLISION, 1}});
    const int b = BoxType({{EVENT_COLLISION, a}});
    BuildEventLists();
    Place(a, 0, 0);
    CInstance* gui = Place(b, 0, 0);
    CollisionRemove(gui);
    gui->i_flags |= INSTANCE_COLLISION_SPACE2;
    CollisionMarkDirty(gui);
    HandleCollision();
    EXPECT_EQ(CollisionEntries(), 0);
    EXPECT_EQ(Command_CollisionRectangle(nullptr, 0, 0, 5, 5, CollisionDomain::GUI, TARGET_ALL, false, false, nullptr),
              gui);
}

// Queries: a solid wall at (100, 100) and a non-solid ghost at (200, 100),
// both 32 x 32; the probe at (0, 0).
class Queries : public CollisionStage {
protected:
    int m_wallType = -1, m_ghostType = -1, m_probeType = -1;
    CInstance *m_wall = nullptr, *m_ghost = nullptr, *m_probe = nullptr;

    void SetUp() override {
        CollisionStage::SetUp();
        m_wallType = BoxType({}, true);
        m_ghostType = BoxType({});
        m_probeType = BoxType({});
        BuildEventLists();
        m_wall = Place(m_wallType, 100, 100);
        m_ghost = Place(m_ghostType, 200, 100);
        m_probe = Place(m_probeType, 0, 0);
    }
};

TEST_F(Queries, RectangleCornersInAnyOrderFindTheSameInstance) {
    const float corners[][4] = {{90, 90, 110, 110}, {110, 110, 90, 90}, {110, 90, 90, 110}, {90, 110, 110, 90}};
    for (const auto& c : corners) {
        EXPECT_EQ(Command_CollisionRectangle(nullptr, c[0], c[1], c[2], c[3], CollisionDomain::ROOM, m_wallType, false,
                                             false, nullptr),
                  m_wall);
        EXPECT_EQ(Command_CollisionRectangle(nullptr, c[0], c[1], c[2], c[3], CollisionDomain::ROOM, TARGET_ALL, false,
                                             false, nullptr),
                  m_wall);
    }
    EXPECT_EQ(Command_CollisionRectangle(nullptr, 0, 0, 50, 50, CollisionDomain::ROOM, m_wallType, false, false,
                                         nullptr),
              nullptr);
    EXPECT_EQ(Command_CollisionRectangle(m_wall, 90, 90, 110, 110, CollisionDomain::ROOM, m_wall->i_id, false, true,
                                         nullptr),
              nullptr)
        << "not-me with self's id";
}

TEST_F(Queries, LineDrawnEitherWayFindsTheSameInstances) {
    for (int target : {int{TARGET_ALL}, m_wallType, m_ghostType}) {
        CDS_List forward, backward;
        Command_CollisionLine(nullptr, 50, 110, 250, 120, CollisionDomain::ROOM, target, false, false, &forward);
        Command_CollisionLine(nullptr, 250, 120, 50, 110, CollisionDomain::ROOM, target, false, false, &backward);
        EXPECT_EQ(forward.Size(), backward.Size()) << target;
        EXPECT_GE(forward.Size(), 1) << target;
    }
    CDS_List all;
    Command_CollisionLine(nullptr, 250, 120, 50, 110, CollisionDomain::ROOM, TARGET_ALL, false, false, &all);
    EXPECT_EQ(all.Size(), 2);
    EXPECT_EQ(all.GetValue(0)->Kind(), static_cast<uint32_t>(VALUE_PTR));
    EXPECT_EQ(Command_CollisionLine(nullptr, 0, 20, 300, 20, CollisionDomain::ROOM, TARGET_ALL, false, false, nullptr),
              m_probe)
        << "only the probe's box reaches y = 20";
}

TEST_F(Queries, PlaceFreeEmptyAndMeeting) {
    EXPECT_FALSE(Command_IsFree(m_probe, 100, 100));
    EXPECT_TRUE(Command_IsFree(m_probe, 200, 100)) << "the ghost is not solid";
    EXPECT_FALSE(Command_IsEmpty(m_probe, TARGET_ALL, 200, 100)) << "empty sees non-solid instances";
    EXPECT_TRUE(Command_IsEmpty(m_probe, TARGET_ALL, 400, 400));
    EXPECT_TRUE(Command_IsMeeting(m_probe, m_ghostType, 190, 90));
    EXPECT_FALSE(Command_IsMeeting(m_probe, m_ghostType, 100, 100));
    EXPECT_TRUE(Command_IsMeeting(m_probe, m_ghost->i_id, 190, 90)) << "an id target scans";
    for (int target : {-1, -4, -7})
        EXPECT_FALSE(Command_IsMeeting(m_probe, target, 200, 100)) << target;
    EXPECT_TRUE(Command_IsEmpty(m_probe, -4, 200, 100));
}

TEST_F(Queries, InstancePlaceLeavesSelfAsItWas) {
    m_probe->Maybe_Compute_BoundingBox(true);
    const CInstanceBBox box = m_probe->i_bbox;
    EXPECT_EQ(Command_InstancePlace(m_probe, TARGET_ALL, nullptr, 100, 100), m_wall);
    EXPECT_EQ(Command_InstancePlace(m_probe, m_wallType, nullptr, 110, 110), m_wall);
    EXPECT_EQ(m_probe->i_x, 0.0f);
    EXPECT_EQ(m_probe->i_y, 0.0f);
    EXPECT_EQ(m_probe->i_bbox.left, box.left);
    EXPECT_EQ(m_probe->i_bbox.right, box.right);
    EXPECT_EQ(Command_InstancePlace(m_probe, TARGET_ALL, nullptr, 0, 0), nullptr) << "self is skipped";
    m_probe->Maybe_Compute_BoundingBox(true);
    EXPECT_EQ(m_probe->i_bbox.left, 0.0f);
}

TEST_F(Queries, SelfThatIsNotAnInstanceIsReported) {
    const std::string message = "current self is not an instance";
    EXPECT_EQ(ErrorOf([] { Command_InstancePlace(nullptr, TARGET_ALL, nullptr, 0, 0); }), message);
    EXPECT_EQ(ErrorOf([] { Command_IsMeeting(nullptr, TARGET_ALL, 0, 0); }), message);
    EXPECT_EQ(ErrorOf([] { Command_IsEmpty(nullptr, TARGET_ALL, 0, 0); }), message);
    EXPECT_EQ(ErrorOf([] { Command_IsFree(nullptr, 0, 0); }), message);
    g_fSuppressErrors = 1;
    EXPECT_TRUE(Command_IsFree(nullptr, 0, 0));
    EXPECT_TRUE(Command_IsEmpty(nullptr, TARGET_ALL, 0, 0));
    EXPECT_FALSE(Command_IsMeeting(nullptr, TARGET_ALL, 0, 0));
}

TEST_F(Queries, NearestFurthestAndNumber) {
    CInstance* second = Place(m_ghostType, 200, 100);
    EXPECT_EQ(Command_InstanceNearest(TARGET_ALL, 190, 100), m_ghost) << "ties keep the earlier instance";
    EXPECT_EQ(Command_InstanceFurthest(TARGET_ALL, 190, 100), m_probe);
    EXPECT_EQ(Command_InstanceNearest(m_wallType, 0, 0), m_wall);
    EXPECT_EQ(Command_InstanceNearest(m_ghost->i_id, 0, 0), nullptr) << "an id gives none";
    EXPECT_EQ(Command_InstanceNumber(m_ghostType), 2);
    EXPECT_EQ(Command_InstanceNumber(TARGET_ALL), 4);
    Command_Destroy(second);
    EXPECT_EQ(Command_InstanceNumber(m_ghostType), 1);
    EXPECT_EQ(Command_InstanceNumber(second->i_id), 0);
    EXPECT_EQ(Command_InstanceNumber(-1), 0);
}

TEST_F(Queries, PointAndPositionSkipTheExcluded) {
    EXPECT_EQ(Command_CollisionPoint(nullptr, 105, 105, TARGET_ALL, true, false, nullptr), m_wall);
    EXPECT_EQ(Command_CollisionPoint(m_wall, 105, 105, TARGET_ALL, true, true, nullptr), nullptr);
    EXPECT_TRUE(Command_ObjectAt(205, 105, CollisionDomain::ROOM, m_ghostType));
    EXPECT_FALSE(Command_ObjectAt(205, 105, CollisionDomain::VIEW, m_ghostType));
    m_ghost->i_flags |= INSTANCE_DEACTIVATED;
    EXPECT_FALSE(Command_ObjectAt(205, 105, CollisionDomain::ROOM, m_ghostType));
    EXPECT_EQ(Command_CollisionEllipse(nullptr, 90, 90, 140, 140, TARGET_ALL, false, false, nullptr), m_wall);
}

}  // namespace
}  // namespace collision
