#include "CollisionStageFixture.h"
#include "Files/Function/Function_Activation.h"

namespace collision {
namespace {

using Builtin = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);

void Call(Builtin f, std::vector<double> values, CInstance* self = nullptr) {
    std::vector<RValue> args;
    for (double value : values) {
        RValue v{};
        v.kind = VALUE_REAL;
        v.val = value;
        args.push_back(v);
    }
    RValue result{};
    f(result, self, nullptr, static_cast<int>(args.size()), args.data());
}

bool Active(const CInstance* instance) { return (instance->i_flags & INSTANCE_DEACTIVATED) == 0; }

using Activation = CollisionStage;

TEST_F(Activation, DeactivateAllButSelf) {
    const int type = BoxType({});
    BuildEventLists();
    CInstance* self = Place(type, 0, 0);
    CInstance* a = Place(type, 50, 0);
    CInstance* b = Place(type, 100, 0);
    Call(F_InstanceDeactivateAll, {1}, self);
    EXPECT_TRUE(Active(self));
    EXPECT_FALSE(Active(a));
    EXPECT_FALSE(Active(b));
    EXPECT_TRUE(ZubKez_instance_waiting_for_activation(type)) << "self waits in the activation set";
    Call(F_InstanceActivateObject, {double(a->i_id)}, self);
    EXPECT_TRUE(Active(a));
    Call(F_InstanceActivateAll, {}, self);
    EXPECT_TRUE(Active(b));
}

TEST_F(Activation, RegionEdgesCountAsInside) {
    const int type = BoxType({});
    BuildEventLists();
    CInstance* touching = Place(type, 100, 0);  // box from x = 100
    CInstance* beyond = Place(type, 101, 0);
    CInstance* inside = Place(type, 10, 10);
    Call(F_InstanceDeactivateRegion, {0, 0, 100, 100, 1, 0});
    EXPECT_FALSE(Active(touching));
    EXPECT_TRUE(Active(beyond));
    EXPECT_FALSE(Active(inside));
    Call(F_InstanceActivateRegion, {0, 0, 50, 50, 1});
    EXPECT_TRUE(Active(inside));
    EXPECT_FALSE(Active(touching));
    Call(F_InstanceDeactivateObject, {double(type), 2});
    EXPECT_TRUE(Active(beyond)) << "another domain";
    Call(F_InstanceDeactivateObject, {double(type), 3});
    EXPECT_FALSE(Active(beyond)) << "domain 3 is every domain";
}

}  // namespace
}  // namespace collision
