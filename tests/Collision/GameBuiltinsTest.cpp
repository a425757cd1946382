#include "CollisionStageFixture.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Function/Function_Instance.h"
#include "Files/Function/Function_Sprite.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Support/DS_List.h"

namespace collision {
namespace {

using rooms::g_log;
using Builtin = void (*)(RValue&, CInstance*, CInstance*, int, RValue*);

RValue Real(double value) {
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = value;
    return v;
}

RValue Ref(uint32_t code, int32_t index) {
    RValue v{};
    v.kind = VALUE_REF;
    v.v64 = static_cast<int64_t>((static_cast<uint64_t>(code) << 32) | static_cast<uint32_t>(index));
    return v;
}

int32_t RefId(const RValue& value) {
    EXPECT_EQ(value.Kind(), static_cast<uint32_t>(VALUE_REF));
    return static_cast<int32_t>(value.v64 & 0xFFFFFFFF);
}

class GameBuiltins : public CollisionStage {
protected:
    RValue Call(Builtin f, std::vector<RValue> args, CInstance* self = nullptr, CInstance* other = nullptr) {
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        f(result, self, other, static_cast<int>(args.size()), args.data());
        m_lastArgs = args;
        return result;
    }
    std::vector<RValue> m_lastArgs;
};

TEST_F(GameBuiltins, FindSkipsMarkedInstancesAndExistsAcceptsOnlyInstances) {
    const int type = BoxType({});
    BuildEventLists();
    CInstance* marked = Place(type, 0, 0);
    CInstance* live = Place(type, 50, 0);
    marked->i_flags |= INSTANCE_MARKED;
    EXPECT_EQ(RefId(Call(F_InstanceFind, {Real(type), Real(0)})), live->i_id);
    EXPECT_EQ(RefId(Call(F_InstanceFind, {Real(type), Real(1)})), TARGET_NOONE);
    EXPECT_EQ(Call(F_InstanceExists, {Real(live->i_id)}).val, 1.0);
    EXPECT_EQ(Call(F_InstanceExists, {Real(marked->i_id)}).val, 0.0);
    EXPECT_EQ(Call(F_InstanceExists, {Ref(REF_INSTANCE, live->i_id)}).val, 1.0);
    ZubObjectBase* notInstance = ZubObjectBase::Alloc(0, VALUE_UNDEFINED, OBJECT_KIND_ZUBOBJECTBASE);
    RValue structValue{};
    structValue.kind = VALUE_OBJECT;
    structValue.pObj = notInstance;
    RValue undefined{};
    undefined.kind = VALUE_UNDEFINED;
    for (const RValue& value : {structValue, Ref(REF_SPRITE, 0), undefined})
        EXPECT_EQ(Call(F_InstanceExists, {value}).val, 0.0) << value.kind;
    EXPECT_EQ(Call(F_InstanceNumber, {Real(TARGET_OTHER)}).val, 0.0) << "no other instance";
    EXPECT_EQ(Call(F_InstanceNumber, {Real(type)}).val, 1.0);
}

TEST_F(GameBuiltins, CreationResultsWhenNothingIsCreated) {
    EXPECT_EQ(ErrorOf([&] { Call(F_InstanceCreateDepth, {Real(0), Real(0), Real(0)}); }),
              "Insufficient arguments for instance_create_depth");
    g_fSuppressErrors = 1;
    EXPECT_EQ(RefId(Call(F_InstanceCreateDepth, {Real(0), Real(0), Real(0), Real(999)})), -1);
    EXPECT_EQ(RefId(Call(F_InstanceCreateLayer, {Real(0), Real(0), Real(0), Real(999)})), TARGET_NOONE);
    g_fSuppressErrors = 0;
    const int type = BoxType({{EVENT_CREATE, 0}});
    BuildEventLists();
    const RValue created = Call(F_InstanceCreateDepth, {Real(5), Real(6), Real(-10), Real(type)});
    CInstance* instance = CInstance::Find(RefId(created));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->i_depth, -10.0f);
    EXPECT_EQ(g_log, std::vector<std::string>{"Create " + Id(instance)});
}

TEST_F(GameBuiltins, DestroyWithoutEventRunsOnlyCleanUpOnce) {
    const int type = BoxType({{EVENT_DESTROY, 0}, {EVENT_CLEANUP, 0}});
    BuildEventLists();
    CInstance* instance = Place(type, 0, 0);
    Call(F_InstanceDestroy, {Real(instance->i_id), Real(0)});
    Call(F_InstanceDestroy, {Real(instance->i_id), Real(0)});
    EXPECT_EQ(g_log, std::vector<std::string>{"12.0 " + Id(instance)});
    CInstance* second = Place(type, 0, 0);
    g_log.clear();
    Call(F_InstanceDestroy, {}, second);
    EXPECT_EQ(g_log, (std::vector<std::string>{"1.0 " + Id(second), "12.0 " + Id(second)})) << "self, with events";
}

TEST_F(GameBuiltins, PlaceQueriesAnswerReferencesAndSubstituteSelf) {
    const int wall = BoxType({});
    const int probeType = BoxType({});
    BuildEventLists();
    CInstance* w = Place(wall, 100, 100);
    CInstance* probe = Place(probeType, 0, 0);
    const RValue none = Call(F_InstancePlace, {Real(300), Real(300), Real(wall)}, probe);
    EXPECT_EQ(RefId(none), TARGET_NOONE) << "the noone reference, not the number -4";
    EXPECT_EQ(RefId(Call(F_InstancePlace, {Real(100), Real(100), Real(wall)}, probe)), w->i_id);
    EXPECT_EQ(Call(F_PlaceMeeting, {Real(100), Real(100), Ref(REF_OBJECT, wall)}, probe).val, 1.0);
    Call(F_PlaceMeeting, {Real(0), Real(0), Real(TARGET_SELF)}, probe);
    EXPECT_EQ(m_lastArgs[2].val, probe->i_id) << "-1 is written back as self's id";
    EXPECT_EQ(Call(F_PlaceMeeting, {Real(300), Real(300), Real(TARGET_ALL)}, probe).val, 0.0);
}

TEST_F(GameBuiltins, RectangleListOrdersByInstancePositionFromTheCentre) {
    const int type = BoxType({});
    BuildEventLists();
    CInstance* far = Place(type, 180, 100);
    CInstance* near = Place(type, 110, 100);
    CInstance* middle = Place(type, 150, 100);
    const int32_t handle = DS_ListCreate();
    CDS_List* list = F_DsListGetCDS(handle);
    const RValue count = Call(F_CollisionRectangleList, {Real(20), Real(90), Real(200), Real(140), Real(type), Real(0),
                                                         Real(0), Real(handle), Real(1)});
    EXPECT_EQ(count.val, 3.0);
    ASSERT_EQ(list->Size(), 3);
    const std::vector<int32_t> expected{near->i_id, middle->i_id, far->i_id};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RefId(*list->GetValue(i)), expected[static_cast<size_t>(i)]) << i;
    DS_ListDestroy(handle);
}

TEST_F(GameBuiltins, HandleOfAnotherKindIsReported) {
    EXPECT_EQ(ErrorOf([&] {
                  Call(F_CollisionRectangle,
                       {Real(0), Real(0), Real(10), Real(10), Ref(REF_SPRITE, 0), Real(0), Real(0)});
              }),
              "collision_rectangle being called with handle that isn't a tilemap, instance or object " +
                  std::to_string(REF_SPRITE) + "\n");
}

}  // namespace
}  // namespace collision
