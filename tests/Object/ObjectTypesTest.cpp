#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Wad.h"
#include "Files/Runner/Runner_Form.h"
#include "ObjtFixture.h"

namespace {

using objt::EventSpec;
using objt::ObjectSpec;
using objt::ObjtFile;

class ObjectTypes : public ::testing::Test {
protected:
    void SetUp() override {
        Object_Init();
        g_wadVersion = 9;
        g_FunctionClassifications = 0;
        g_fZubC = true;
    }

    void TearDown() override {
        FINALIZE_Object_Lists();
        FINALIZE_Object_Main();
        g_pWADBaseAddress = g_pWADEndAddress = nullptr;
    }

    bool Load(const std::vector<std::optional<ObjectSpec>>& objects) { return Load(ObjtFile(objects, g_wadVersion)); }

    // Loads the file cut to its first `length` bytes.
    bool Load(const ObjtFile& file, size_t length = SIZE_MAX) {
        std::vector<uint8_t> bytes = file.w.bytes;
        bytes.resize(std::min(length, bytes.size()));
        m_image = std::make_unique<objt::GuardedImage>(bytes);
        g_pWADBaseAddress = m_image->base();
        g_pWADEndAddress = m_image->end();
        const auto chunkLength = static_cast<uint32_t>(std::min<size_t>(file.chunkLength, bytes.size() - file.chunk));
        testing::internal::CaptureStdout();
        const bool loaded = Object_Load(m_image->base() + file.chunk, chunkLength, m_image->base());
        m_output = testing::internal::GetCapturedStdout();
        return loaded;
    }

    static CEvent* Handler(int object, int type, int number) {
        return Object_Data(object)->GetEventRecursive(type, number);
    }

    std::unique_ptr<objt::GuardedImage> m_image;
    std::string m_output;
};

// ---- records ----

class ObjectRecordVersions : public ObjectTypes, public ::testing::WithParamInterface<int> {};

TEST_P(ObjectRecordVersions, ReadsFieldsPhysicsAndTheEventTableBehindThem) {
    g_wadVersion = GetParam();
    ObjectSpec crate{.name = "obj_crate",
                     .events = {{EVENT_STEP, 0, 5}},
                     .sprite = 0x80000007,
                     .visible = false,
                     .managed = true,
                     .solid = true,
                     .depth = -20,
                     .persistent = true,
                     .mask = 4,
                     .physics = true,
                     .points = {{1, 2}, {3, 4}}};
    ASSERT_TRUE(Load({crate, ObjectSpec{.name = "obj_tagged", .sprite = 0x10000003}}));

    const CObjectHox* type = Object_Data(0);
    EXPECT_STREQ(type->m_pName, "obj_crate");
    EXPECT_EQ(type->m_spriteIndex, 7);
    EXPECT_EQ(Object_Data(1)->m_spriteIndex, 0x10000003);
    EXPECT_EQ(type->m_flags, OBJECT_FLAG_SOLID | OBJECT_FLAG_PERSISTENT | OBJECT_FLAG_MANAGED | OBJECT_FLAG_DEFAULT |
                                 OBJECT_FLAG_COLLISIONS_EXPANDED);
    EXPECT_TRUE(g_fManagedObjectTypes);
    EXPECT_EQ(type->m_depth, -20);
    EXPECT_EQ(type->m_maskIndex, 4);
    const CEvent* step = Handler(0, EVENT_STEP, 0);
    ASSERT_NE(step, nullptr);
    EXPECT_NE(step->m_code, nullptr);
    EXPECT_EQ(step->m_owner, 0);

    if (GetParam() < 6) {
        EXPECT_FALSE(type->m_physicsObject);
        EXPECT_EQ(type->m_physicsShapePointCount, 0);
        EXPECT_EQ(type->m_physicsFriction, 0.0f);
        return;
    }
    EXPECT_TRUE(type->m_physicsObject);
    EXPECT_TRUE(type->m_physicsSensor);
    EXPECT_EQ(type->m_physicsShape, PHYSICS_SHAPE_POLYGON);
    EXPECT_EQ(type->m_physicsDensity, 0.5f);
    EXPECT_EQ(type->m_physicsGroup, 3);
    EXPECT_EQ(type->m_physicsAngularDamping, 0.75f);
    ASSERT_EQ(type->m_physicsShapePointCount, 2);
    EXPECT_EQ(type->m_physicsShapePoints[3], 4.0f);
    EXPECT_EQ(type->m_physicsFriction, GetParam() >= 9 ? 0.9f : 0.2f);
    EXPECT_EQ(type->m_physicsAwake, GetParam() < 9);
    EXPECT_EQ(type->m_physicsKinematic, GetParam() >= 9);
}

INSTANTIATE_TEST_SUITE_P(DataFileVersions, ObjectRecordVersions, ::testing::Values(5, 6, 8, 9));

TEST_F(ObjectTypes, EventsWithoutActionOrCodeHaveNoCode) {
    ASSERT_TRUE(
        Load({ObjectSpec{.name = "obj_a", .events = {{EVENT_ALARM, 0, objt::NO_ACTION}, {EVENT_ALARM, 1, -1}}}}));
    ASSERT_NE(Handler(0, EVENT_ALARM, 0), nullptr);
    EXPECT_EQ(Handler(0, EVENT_ALARM, 0)->m_code, nullptr);
    EXPECT_EQ(Handler(0, EVENT_ALARM, 1)->m_code, nullptr);
}

// ---- inheritance and collision expansion ----

TEST_F(ObjectTypes, ChildKeepsItsOwnHandlerAndOthersInheritTheNearestAncestors) {
    ASSERT_TRUE(Load({ObjectSpec{.name = "obj_enemy", .events = {{EVENT_STEP, 0, 1}, {EVENT_CREATE, 0, 2}}},
                      ObjectSpec{.name = "obj_boss", .parent = 0, .events = {{EVENT_STEP, 0, 3}}},
                      ObjectSpec{.name = "obj_minion", .parent = 0},
                      ObjectSpec{.name = "obj_boss_phase2", .parent = 1}}));
    EXPECT_EQ(Handler(1, EVENT_STEP, 0)->m_owner, 1);
    EXPECT_EQ(Handler(2, EVENT_STEP, 0), Handler(0, EVENT_STEP, 0));
    EXPECT_EQ(Handler(3, EVENT_STEP, 0), Handler(1, EVENT_STEP, 0));
    EXPECT_EQ(Handler(3, EVENT_CREATE, 0)->m_owner, 0);
    EXPECT_EQ(Object_Data(2)->GetEventDirect(EVENT_STEP, 0), nullptr);
    EXPECT_TRUE(Object_Data(2)->HasEventRecursive(EVENT_STEP, 0));
    EXPECT_FALSE(Object_Data(2)->HasEventRecursive(EVENT_DRAW, 0));

    Object_Data(3)->ClearParentEvents();
    EXPECT_EQ(Handler(3, EVENT_STEP, 0), nullptr);
    EXPECT_EQ(Object_Data(1)->m_children->m_numUsed, 1);
}

// A: collision with P (and, in the second case, its own with C2);
// P has children C1 and C2; C2 has child C3; A2 is a child of A.
enum { A = 0, P = 1, C1 = 2, C2 = 3, C3 = 4, A2 = 5 };

std::vector<std::optional<ObjectSpec>> CollisionFamily(bool ownC2Handler) {
    std::vector<EventSpec> events = {{EVENT_COLLISION, P, 10}};
    if (ownC2Handler) events.push_back({EVENT_COLLISION, C2, 11});
    return {ObjectSpec{.name = "obj_a", .events = events}, ObjectSpec{.name = "obj_p"},
            ObjectSpec{.name = "obj_c1", .parent = P},     ObjectSpec{.name = "obj_c2", .parent = P},
            ObjectSpec{.name = "obj_c3", .parent = C2},    ObjectSpec{.name = "obj_a2", .parent = A}};
}

TEST_F(ObjectTypes, CollisionWithAParentCoversEveryDescendant) {
    ASSERT_TRUE(Load(CollisionFamily(false)));
    CEvent* withP = Handler(A, EVENT_COLLISION, P);
    ASSERT_NE(withP, nullptr);
    for (int other : {C1, C2, C3}) {
        EXPECT_EQ(Handler(A, EVENT_COLLISION, other), withP) << other;
        EXPECT_EQ(Handler(A2, EVENT_COLLISION, other), withP) << other;
    }
    EXPECT_EQ(Handler(P, EVENT_COLLISION, A), nullptr);
}

TEST_F(ObjectTypes, OwnHandlerForAChildTypeGoesToThatChildsSubtree) {
    ASSERT_TRUE(Load(CollisionFamily(true)));
    CEvent* withP = Handler(A, EVENT_COLLISION, P);
    CEvent* withC2 = Handler(A, EVENT_COLLISION, C2);
    ASSERT_NE(withC2, withP);
    EXPECT_EQ(Handler(A, EVENT_COLLISION, C1), withP);
    EXPECT_EQ(Handler(A, EVENT_COLLISION, C3), withC2);
    EXPECT_EQ(Handler(A2, EVENT_COLLISION, C3), withC2);

    // The same walk in a fixed order: the handler for P meets C2 first.
    CObjectHox* probe = Object_Data(Object_Add());
    probe->m_eventsMap->Insert(EventKey(EVENT_COLLISION, C2), withC2);
    probe->AddEventForChildrenRecursively(withP, Object_Data(P), EVENT_COLLISION);
    EXPECT_EQ(probe->GetEventRecursive(EVENT_COLLISION, C1), withP);
    EXPECT_EQ(probe->GetEventRecursive(EVENT_COLLISION, C3), nullptr);
}

TEST_F(ObjectTypes, InCollisionMarksTheSubtreeAndStopsAtTypesWithCollisionEvents) {
    ASSERT_TRUE(Load(CollisionFamily(false)));
    Object_Data(C2)->m_flags |= OBJECT_FLAG_COLLISION_EVENTS;
    Object_Data(P)->SetInCollisionRecursive();
    EXPECT_NE(Object_Data(P)->m_flags & OBJECT_FLAG_IN_COLLISION, 0u);
    EXPECT_NE(Object_Data(C1)->m_flags & OBJECT_FLAG_IN_COLLISION, 0u);
    EXPECT_EQ(Object_Data(C2)->m_flags & OBJECT_FLAG_IN_COLLISION, 0u);
    EXPECT_EQ(Object_Data(C3)->m_flags & OBJECT_FLAG_IN_COLLISION, 0u);
}

// ---- registry ----

TEST_F(ObjectTypes, RegistryFindsListsAndNamesTypesAroundGapsAndTheInternalType) {
    ASSERT_TRUE(Load({ObjectSpec{.name = "obj_card"}, std::nullopt, ObjectSpec{.name = "obj_relic", .parent = 0}}));
    EXPECT_EQ(g_ObjectNumber, 4);
    EXPECT_EQ(g_DummyObjectIndex, 3);
    EXPECT_FALSE(Object_Exists(1));
    EXPECT_STREQ(Object_Name(1), "<undefined>");
    EXPECT_EQ(Object_Find("obj_relic"), 2);
    EXPECT_EQ(Object_Find("obj_missing"), -1);
    EXPECT_EQ(Object_Find("__ZubInternalObject__3"), 3);
    std::vector<int32_t> listed;
    Object_List(listed);
    EXPECT_EQ(listed, (std::vector<int32_t>{0, 2}));

    const CObjectHox* relic = Object_Data(2);
    EXPECT_TRUE(relic->IsDecendentOf(0));
    EXPECT_FALSE(relic->IsDecendentOf(2));
    EXPECT_FALSE(Object_Data(0)->IsDecendentOf(0));

    EXPECT_TRUE(Object_Delete(2));
    EXPECT_TRUE(Object_Delete(2));
    EXPECT_EQ(Object_Find("obj_relic"), -1);
}

TEST_F(ObjectTypes, InstancesJoinTheRecursiveListsOfEveryAncestor) {
    ASSERT_TRUE(Load({ObjectSpec{.name = "obj_base"}, ObjectSpec{.name = "obj_mid", .parent = 0},
                      ObjectSpec{.name = "obj_leaf", .parent = 1}}));
    CObjectHox* leaf = Object_Data(2);
    auto* first = reinterpret_cast<CInstance*>(0x1000);
    auto* second = reinterpret_cast<CInstance*>(0x2000);
    leaf->AddInstance(first);
    leaf->AddInstance(second);
    Object_Data(1)->AddInstance(first);
    EXPECT_EQ(leaf->m_instances.m_Count, 2);
    EXPECT_EQ(Object_Data(1)->m_instancesRecursive.m_Count, 3);
    EXPECT_EQ(Object_Data(0)->m_instancesRecursive.m_Count, 3);

    leaf->RemoveInstance(first);
    EXPECT_EQ(leaf->m_instances.m_pFirst->m_pObj, second);
    EXPECT_EQ(Object_Data(0)->m_instancesRecursive.m_Count, 2);
    EXPECT_EQ(Object_Data(1)->m_instances.m_Count, 1);

    Object_ClearAllInstanceInfo();
    EXPECT_EQ(Object_Data(0)->m_instancesRecursive.m_pFirst, nullptr);
    EXPECT_EQ(leaf->m_instances.m_Count, 0);
}

// ---- event lists and collision pairs ----

const std::vector<int32_t>& Listed(int type, int number) {
    static std::vector<int32_t> objects;
    const int32_t* first = obj_has_event[type][number].objects;
    objects.assign(first, first + obj_numb_event[type][number]);
    return objects;
}

TEST_F(ObjectTypes, EventListsHoldTypesWithCodeAndAlarmsEvenWithout) {
    ASSERT_TRUE(Load({ObjectSpec{.name = "obj_timer", .events = {{EVENT_ALARM, 11, -1}, {EVENT_STEP, 0, -1}}},
                      ObjectSpec{.name = "obj_mover", .events = {{EVENT_STEP, 0, 4}, {EVENT_COLLISION, 0, 5}}},
                      ObjectSpec{.name = "obj_mover_child", .parent = 1}}));
    Create_Object_Lists();
    EXPECT_EQ(Listed(EVENT_ALARM, 11), (std::vector<int32_t>{0}));
    EXPECT_EQ(Listed(EVENT_STEP, 0), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(obj_numb_event[EVENT_COLLISION][0], 0);

    Create_Object_Lists();
    EXPECT_EQ(Listed(EVENT_STEP, 0), (std::vector<int32_t>{1, 2}));
}

struct PairCase {
    const char* name;
    uint64_t classifications;
    bool managed;
    bool physics;
    bool pairs;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class CollisionPairs : public ObjectTypes, public ::testing::WithParamInterface<PairCase> {};

TEST_P(CollisionPairs, BothSidesAreMarkedAndPairsKeptOnlyWhenAsked) {
    const PairCase& c = GetParam();
    g_FunctionClassifications = c.classifications;
    ASSERT_TRUE(Load({ObjectSpec{.name = "obj_wall"}, ObjectSpec{.name = "obj_floor", .physics = c.physics},
                      ObjectSpec{.name = "obj_player", .events = {{EVENT_COLLISION, 0, 1}}, .managed = c.managed}}));
    Create_Object_Lists();
    for (int i : {0, 2}) EXPECT_NE(Object_Data(i)->m_flags & OBJECT_FLAG_COLLISION_EVENTS, 0u) << i;
    EXPECT_EQ(Object_Data(1)->m_flags & OBJECT_FLAG_COLLISION_EVENTS, 0u);
    if (c.pairs)
        EXPECT_EQ(g_col_pairs, (std::unordered_set<uint64_t>{(uint64_t{2} << 32) | 0}));
    else
        EXPECT_TRUE(g_col_pairs.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollisionPairs,
    ::testing::Values(PairCase{"Plain", 0, false, false, false},
                      PairCase{"OtherClassificationBits", ~(uint64_t{1} << 57), false, false, false},
                      PairCase{"Bit57", uint64_t{1} << 57, false, false, true},
                      PairCase{"ManagedType", 0, true, false, true}, PairCase{"PhysicsType", 0, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- malformed files ----

struct CorruptCase {
    const char* name;
    std::function<void(ObjtFile&)> corrupt;
    const char* message;
    size_t cutAt = SIZE_MAX;  // the file ends here
};

// Type 0 has events, type 1 shape points, type 2 nothing.
ObjtFile WellFormed() {
    return ObjtFile({ObjectSpec{.name = "obj_a", .events = {{EVENT_CREATE, 0, 1}, {EVENT_STEP, 0, 2}}},
                     ObjectSpec{.name = "obj_b", .parent = 0, .physics = true, .points = {{0, 0}, {4, 4}}},
                     ObjectSpec{.name = "obj_c", .events = {{EVENT_DRAW, 0, 3}}}},
                    9);
}

uint32_t Size(const ObjtFile& f) { return f.w.Here(); }

const CorruptCase kCorruptCases[] = {
    {"TableCountPastChunk", [](ObjtFile& f) { f.w.Patch(f.chunk, 1000); }, "does not hold its object table"},
    {"RecordPastEnd", [](ObjtFile& f) { f.w.Patch(f.chunk + 4, Size(f) + 64); }, "object 0: record at offset"},
    {"RecordCutByEnd", [](ObjtFile& f) { f.w.Patch(f.chunk + 8, Size(f) - 40); }, "object 1: record at offset"},
    {"NameOutsideFile", [](ObjtFile& f) { f.w.Patch(f.layout[2].record, Size(f)); }, "object 2: name at offset"},
    {"NameNeverEnds",
     [](ObjtFile& f) {
         f.w.Patch(f.layout[2].record, Size(f) - 4);
         f.w.Patch(Size(f) - 4, 0x41414141);
     },
     "object 2: name at offset"},
    {"ShapePointsPastEnd", [](ObjtFile& f) { f.w.Patch(f.layout[1].record + 68, 0x10000000); },
     "object 1: 268435456 physics shape points"},
    {"NegativeShapePoints", [](ObjtFile& f) { f.w.Patch(f.layout[1].record + 68, 0xFFFFFFFF); },
     "object 1: -1 physics shape points"},
    {"EventTypesPastEnd", [](ObjtFile& f) { f.w.Patch(f.layout[0].eventTable, 0x40000000); },
     "object 0: event table at offset"},
    {"EventListOffsetZero", [](ObjtFile& f) { f.w.Patch(f.layout[0].eventTable + 4, 0); },
     "object 0: list of event type 0"},
    {"EventListPastEnd", [](ObjtFile& f) { f.w.Patch(f.layout[0].eventTable + 8, Size(f) - 2); },
     "object 0: list of event type 1"},
    {"EventCountPastEnd", [](ObjtFile& f) { f.w.Patch(f.layout[0].eventLists[3], 0x3FFFFFFF); },
     "object 0: list of event type 3"},
    {"EventRecordPastEnd", [](ObjtFile& f) { f.w.Patch(f.layout[0].eventLists[0] + 4, Size(f) - 4); },
     "object 0: event record of type 0"},
    {"ActionPastEnd", [](ObjtFile& f) { f.w.Patch(f.layout[2].entries[0] + 8, Size(f) - 20); },
     "object 2: event record of type 8"},
    {"TruncatedEventTable", [](ObjtFile&) {}, "object 2: event table at offset", 0},
    {"ParentOutOfRange", [](ObjtFile& f) { f.w.Patch(f.layout[2].record + 28, 7); },
     "object 2 (obj_c): parent index 7 is out of range"},
    {"NegativeParent", [](ObjtFile& f) { f.w.Patch(f.layout[2].record + 28, 0xFFFFFFFD); },
     "object 2 (obj_c): parent index -3 is out of range"},
    {"OwnParent", [](ObjtFile& f) { f.w.Patch(f.layout[2].record + 28, 2); },
     "object 2 (obj_c): its chain of parents loops"},
    {"ParentLoop", [](ObjtFile& f) { f.w.Patch(f.layout[0].record + 28, 1); },
     "object 0 (obj_a): its chain of parents loops"},
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class MalformedObjt : public ObjectTypes, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(MalformedObjt, LoadFailsWithTheReasonAndReadsNothingOutsideTheFile) {
    const CorruptCase& c = GetParam();
    ObjtFile file = WellFormed();
    c.corrupt(file);
    const size_t length = c.cutAt == 0 ? file.layout[2].eventTable + 2 : c.cutAt;
    EXPECT_FALSE(Load(file, length));
    EXPECT_NE(m_output.find(c.message), std::string::npos) << m_output;
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedObjt, ::testing::ValuesIn(kCorruptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectTypes, WellFormedFileLoadsWhereEveryPartEndsAtTheLastByte) {
    EXPECT_TRUE(Load(WellFormed()));
    EXPECT_EQ(Object_Find("obj_c"), 2);
}

TEST_F(ObjectTypes, ChunkOutsideTheFileIsRefused) {
    ObjtFile file = WellFormed();
    m_image = std::make_unique<objt::GuardedImage>(file.w.bytes);
    g_pWADBaseAddress = m_image->base();
    g_pWADEndAddress = m_image->end();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Object_Load(m_image->base() + file.chunk, file.chunkLength + 4, m_image->base()));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("does not hold its object table"), std::string::npos);
}

}  // namespace
