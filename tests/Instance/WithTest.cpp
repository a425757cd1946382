// With-loops and the engine's instance cursor: targets, order, the step's
// changes and activations, and clean-up.
#include <stdexcept>

#include "Files/Code/Code_Variable.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Code/VM_With.h"
#include "InstanceFixture.h"
#include "Platform/MemoryManager.h"

namespace {

struct Visit {
    ZubObjectBase* self;
    ZubObjectBase* other;
    bool operator==(const Visit&) const = default;
};

RValue Number(double value) {
    RValue v{};
    v.val = value;
    v.kind = VALUE_REAL;
    return v;
}

RValue OfKind(uint32_t kind) {
    RValue v{};
    v.kind = kind;
    return v;
}

RValue ObjectValue(ZubObjectBase* object) {
    RValue v = OfKind(VALUE_OBJECT);
    v.pObj = object;
    return v;
}

class With : public InstanceFixture {
protected:
    CInstance* m_self = nullptr;
    CInstance* m_other = nullptr;

    void SetUp() override {
        InstanceFixture::SetUp();
        m_self = Create(nullptr, 150001);
        m_other = Create(nullptr, 150002);
    }

    // Runs a loop as compiled code does and lists (self, other) of each pass;
    // self and other are back afterwards.
    std::vector<Visit> Run(const RValue& target) {
        std::vector<Visit> visits;
        CInstance* self = m_self;
        CInstance* other = m_other;
        SWithIterator it;
        if (ZubKez_NewWithIterator(&it, &self, &other, target) > 0) {
            do visits.push_back({self, other});
            while (ZubKez_WithIteratorNext(&it, &self));
        }
        ZubKez_DeleteWithIterator(&it, &self, &other);
        EXPECT_EQ(self, m_self);
        EXPECT_EQ(other, m_other);
        return visits;
    }

    std::vector<ZubObjectBase*> Selves(const RValue& target) {
        std::vector<ZubObjectBase*> selves;
        for (const Visit& visit : Run(target)) {
            EXPECT_EQ(visit.other, m_self);
            selves.push_back(visit.self);
        }
        return selves;
    }

    static std::vector<ZubObjectBase*> Cursor(int target, ZubObjectBase* self, ZubObjectBase* other,
                                              bool includeDeactivated) {
        std::vector<ZubObjectBase*> seen;
        for (WithObjIterator it(target, self, other, includeDeactivated); *it != nullptr; it.Next())
            seen.push_back(*it);
        return seen;
    }
};

TEST_F(With, SelfAndOtherRunOnce) {
    EXPECT_EQ(Run(Number(TARGET_OTHER)), std::vector<Visit>({{m_other, m_self}}));
    EXPECT_EQ(Run(Number(TARGET_SELF)), std::vector<Visit>({{m_self, m_self}}));
    EXPECT_EQ(Run(Number(TARGET_WITH_SELF)), std::vector<Visit>({{m_self, m_self}}));
}

TEST_F(With, TargetsThatNameNothingRunZeroTimes) {
    for (double target : {-4.0, -5.0, -7.0, -8.0, -9.0, -10.0, 100999.0}) EXPECT_TRUE(Run(Number(target)).empty()) << target;
    EXPECT_TRUE(Run(OfKind(VALUE_UNDEFINED)).empty());
    CInstance* self = m_self;
    CInstance* other = m_other;
    SWithIterator it;
    EXPECT_EQ(ZubKez_NewWithIterator(&it, &self, &other, Number(TARGET_NOONE)), -1);
    EXPECT_EQ(ZubKez_NewWithIterator(&it, &self, &other, Number(TARGET_NONE)), 0);
}

TEST_F(With, InstanceIdAndObjectValuesAreSingleTargets) {
    CInstance* target = Create(nullptr, 150003);
    EXPECT_EQ(Selves(Number(150003)), std::vector<ZubObjectBase*>{target});
    RValue asInt = OfKind(VALUE_INT64);
    asInt.v64 = 150003;
    EXPECT_EQ(Selves(asInt), std::vector<ZubObjectBase*>{target});
    EXPECT_EQ(Selves(ObjectValue(g_pGlobal != nullptr ? g_pGlobal : target)).size(), 1u);
    target->i_flags |= INSTANCE_MARKED;
    EXPECT_TRUE(Run(Number(150003)).empty()) << "a destroyed instance is no target";
}

TEST_F(With, UnusableKindRaises) {
    for (uint32_t kind : {VALUE_PTR, VALUE_VEC3, VALUE_ACCESSOR, VALUE_NULL, VALUE_ITERATOR})
        EXPECT_EQ(ErrorOf([&] { Run(OfKind(kind)); }), "invalid with reference") << kind;
}

TEST_F(With, ObjectIndexVisitsTypeAndChildrenFromTheLastCollected) {
    CObjectHox* enemy = NewType("obj_enemy");
    CObjectHox* bat = NewType("obj_bat", enemy->m_index);
    CObjectHox* rock = NewType("obj_rock");
    CInstance* e1 = Create(enemy, 100001);
    CInstance* b1 = Create(bat, 100002);
    Create(rock, 100003);
    CInstance* e2 = Create(enemy, 100004);
    CInstance* dead = Create(bat, 100005);
    dead->i_flags |= INSTANCE_MARKED;
    CInstance* unborn = Create(enemy, 100006);
    unborn->i_flags &= ~INSTANCE_CREATED;

    EXPECT_EQ(Selves(Number(enemy->m_index)), (std::vector<ZubObjectBase*>{e2, b1, e1}));
    EXPECT_EQ(Selves(Number(bat->m_index)), (std::vector<ZubObjectBase*>{b1}));
    EXPECT_TRUE(Run(Number(4000)).empty()) << "no such type";
    CObjectHox* ghost = NewType("obj_ghost");
    Create(ghost, 100007)->i_flags |= INSTANCE_MARKED;
    EXPECT_TRUE(Run(Number(ghost->m_index)).empty()) << "only ineligible instances";
}

TEST_F(With, ObjectIndexFollowsTheStepsChangesAndActivations) {
    CObjectHox* enemy = NewType("obj_enemy");
    CObjectHox* rock = NewType("obj_rock");
    CInstance* stays = Create(enemy, 100001);
    CInstance* sleeper = Create(enemy, 100002);
    CInstance* waking = Create(enemy, 100003);
    CInstance* turned = Create(rock, 100004);
    waking->Deactivate();
    UpdateActiveLists();  // an earlier step put it to sleep

    sleeper->Deactivate();
    waking->Activate();
    turned->ChangeObjectIndex(enemy->m_index);
    stays->ChangeObjectIndex(enemy->m_index);

    const std::vector<ZubObjectBase*> selves = Selves(Number(enemy->m_index));
    EXPECT_EQ(selves, (std::vector<ZubObjectBase*>{waking, stays, turned})) << "a repeated one moves to the end";
    EXPECT_EQ(CountInstances(), 0) << "the handled list is emptied";
}

TEST_F(With, AllVisitsTheRoomFromTheLast) {
    CInstance* third = Create(nullptr, 150003);
    CInstance* asleep = Create(nullptr, 150004);
    asleep->i_flags |= INSTANCE_DEACTIVATED;
    EXPECT_EQ(Selves(Number(TARGET_ALL)), (std::vector<ZubObjectBase*>{third, m_other, m_self}));
    Run_Room = nullptr;
    EXPECT_TRUE(Run(Number(TARGET_ALL)).empty());
}

TEST_F(With, ExceptionLeavingTheBodyFreesTheTargets) {
    CObjectHox* swarm = NewType("obj_swarm");
    for (int i = 0; i < 2100; ++i) Create(swarm, 200000 + i);  // an array beyond the small pools
    const int64_t before = MemoryManager::m_InUse;
    CInstance* self = m_self;
    CInstance* other = m_other;
    try {
        SWithIterator it;
        ASSERT_EQ(ZubKez_NewWithIterator(&it, &self, &other, Number(swarm->m_index)), 2100);
        EXPECT_GT(MemoryManager::m_InUse, before);
        throw std::runtime_error("boom");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(MemoryManager::m_InUse, before);
}

TEST_F(With, BodyChangesDoNotAlterTheTargets) {
    CObjectHox* type = NewType("obj_card");
    CInstance* a = Create(type, 100001);
    CInstance* b = Create(type, 100002);
    CInstance* self = m_self;
    CInstance* other = m_other;
    SWithIterator it;
    std::vector<CInstance*> seen;
    if (ZubKez_NewWithIterator(&it, &self, &other, Number(type->m_index)) > 0) {
        do {
            seen.push_back(self);
            Create(type, 100010 + static_cast<int>(seen.size()));
        } while (ZubKez_WithIteratorNext(&it, &self));
    }
    ZubKez_DeleteWithIterator(&it, &self, &other);
    EXPECT_EQ(seen, (std::vector<CInstance*>{b, a}));
}

TEST_F(With, HandledListKeepsOneEntryPerInstance) {
    CInstance* a = Create(nullptr, 100001);
    CInstance* b = Create(nullptr, 100002);
    ClearHandledContainer();
    EXPECT_FALSE(InstanceHandled(a));
    HandleInstance(b);
    EXPECT_TRUE(InstanceHandled(a));
    EXPECT_EQ(CountInstances(), 2);
    ZubObjectBase* out[3] = {};
    CInstance* self = nullptr;
    EXPECT_EQ(IterateInstances(out, &self), out + 2);
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(out[1], b);
    EXPECT_EQ(self, a);
    EXPECT_EQ(CountInstances(), 0);
    EXPECT_EQ(a->i_withnode.m_pList, nullptr);
    EXPECT_EQ(a->i_withnode.m_pNext, a);
}

TEST_F(With, CursorVisitsTypeChangedActivatedAndOnRequestDeactivated) {
    CObjectHox* enemy = NewType("obj_enemy");
    CObjectHox* bat = NewType("obj_bat", enemy->m_index);
    CObjectHox* rock = NewType("obj_rock");
    CInstance* e1 = Create(enemy, 100001);
    CInstance* b1 = Create(bat, 100002);
    CInstance* waking = Create(bat, 100003);
    CInstance* sleeping = Create(enemy, 100004);
    CInstance* turned = Create(rock, 100005);
    Create(rock, 100006);
    waking->Deactivate();
    sleeping->Deactivate();
    UpdateActiveLists();
    waking->Activate();
    turned->ChangeObjectIndex(bat->m_index);

    EXPECT_EQ(Cursor(enemy->m_index, nullptr, nullptr, false),
              (std::vector<ZubObjectBase*>{e1, b1, turned, waking}));
    EXPECT_EQ(Cursor(enemy->m_index, nullptr, nullptr, true),
              (std::vector<ZubObjectBase*>{e1, b1, turned, waking, waking, sleeping}));
    EXPECT_EQ(Cursor(rock->m_index, nullptr, nullptr, false).size(), 2u) << "turned stays listed until relinked";
}

TEST_F(With, CursorSingleTargetsAndRoom) {
    CInstance* third = Create(nullptr, 150003);
    EXPECT_EQ(Cursor(TARGET_SELF, m_self, m_other, false), std::vector<ZubObjectBase*>{m_self});
    EXPECT_EQ(Cursor(TARGET_OTHER, m_self, m_other, false), std::vector<ZubObjectBase*>{m_other});
    EXPECT_EQ(Cursor(150003, m_self, m_other, false), std::vector<ZubObjectBase*>{third});
    EXPECT_TRUE(Cursor(150999, m_self, m_other, false).empty());
    EXPECT_TRUE(Cursor(TARGET_WITH_SELF, m_self, m_other, false).empty());
    EXPECT_TRUE(Cursor(4000, m_self, m_other, false).empty());
    EXPECT_EQ(Cursor(TARGET_ALL, m_self, m_other, false), (std::vector<ZubObjectBase*>{m_self, m_other, third}));
}

}  // namespace
