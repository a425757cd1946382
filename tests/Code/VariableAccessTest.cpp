#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Main.h"
#include "ValueTestUtil.h"
#include "VariableFixture.h"

namespace {

using valuetest::ErrorOf;
using valuetest::OfKind;
using valuetest::Ref;
using valuetest::Str;

constexpr int kNoIndex = ARRAY_INDEX_NO_INDEX;

class VariableAccess : public VariableFixture {
protected:
    int hp = -1;

    void SetUp() override {
        VariableFixture::SetUp();
        hp = Slot("hp");
    }

    void TearDown() override {
        Run_Room = nullptr;
        g_InstanceActivateDeactive.clear();
        g_InstanceChangeArray = {};
        g_enableManagedObjects = false;
        g_nManagedObjectGuard = 0;
        for (int type : m_types) Object_Delete(type);
        VariableFixture::TearDown();
    }

    // A new object type; its instances leave its lists when destroyed.
    CObjectHox* NewType(const char* name, int parent = -1) {
        const int index = Object_Add();
        m_types.push_back(index);
        CObjectHox* type = Object_Data(index);
        type->SetName(name);
        type->m_parentObjectIndex = parent;
        type->m_pParent = Object_Data(parent);
        return type;
    }

    static ZubRValue ObjectValue(ZubObjectBase* object) {
        ZubRValue value = OfKind(VALUE_OBJECT);
        value.pObj = object;
        return value;
    }

    // The member read back through the integer target, as a number.
    double ReadNumber(int target, int slot) {
        ZubRValue out;
        EXPECT_TRUE(ZubKez_Variable_GetValue(target, slot, kNoIndex, &out)) << target;
        return out.Kind() == VALUE_REAL ? out.val : -999.0;
    }

    static double Member(ZubObjectBase* object, int slot) {
        const RValue* cell = object->InternalReadZubVar(slot);
        return cell != nullptr && cell->Kind() == VALUE_REAL ? cell->val : -999.0;
    }

private:
    std::vector<int> m_types;
};

// ---------------------------------------------------------------- one object

TEST_F(VariableAccess, InstanceMembersAndBuiltInsOfSelf) {
    CInstance self(100001);
    ZubRValue seven = 7.0;
    ZubRValue out;
    EXPECT_TRUE(Variable_SetValue_Direct(&self, hp, kNoIndex, &seven));
    EXPECT_TRUE(Variable_GetValue_Direct(&self, hp, kNoIndex, &out));
    EXPECT_EQ(out.val, 7.0);

    EXPECT_TRUE(Variable_GetValue_Direct(&self, m_x, kNoIndex, &out));
    EXPECT_EQ(out.val, 100001.5);
    EXPECT_TRUE(Variable_SetValue_Direct(&self, m_x, kNoIndex, &seven));
    EXPECT_EQ(s_lastSelf, &self);
    EXPECT_EQ(s_lastX, 7.0);
    EXPECT_EQ(self.InternalReadZubVar(m_x), nullptr);

    EXPECT_FALSE(Variable_GetValue_Direct(&self, Slot("mp"), kNoIndex, &out));
    EXPECT_EQ(out.Kind(), VALUE_UNSET);
}

TEST_F(VariableAccess, WritingAReadOnlyBuiltInIsReported) {
    CInstance self(100001);
    ZubRValue value = 3.0;
    EXPECT_EQ(ErrorOf([&] { Variable_SetValue_Direct(&self, m_id, kNoIndex, &value); }),
              "unable to set built in variable id\n");
    EXPECT_EQ(ErrorOf([&] { Variable_SetBuiltIn_Direct(&self, m_id, kNoIndex, &value); }),
              "unable to set built in variable id\n");
    g_fSuppressErrors = 1;
    EXPECT_FALSE(Variable_SetValue_Direct(&self, m_id, kNoIndex, &value));
}

TEST_F(VariableAccess, DirectBuiltInAccess) {
    CInstance self(100004);
    ZubRValue out = Str("old");
    EXPECT_TRUE(Variable_GetBuiltIn_Direct(&self, m_score, kNoIndex, &out));
    EXPECT_EQ(out.val, 100004.5);
    ZubRValue value = 2.0;
    EXPECT_TRUE(Variable_SetBuiltIn_Direct(&self, m_x, kNoIndex, &value));
    EXPECT_EQ(s_lastX, 2.0);

    for (int id : {10000, -1, builtin_numb}) {
        out = 1.0;
        EXPECT_FALSE(Variable_GetBuiltIn_Direct(&self, id, kNoIndex, &out)) << id;
        EXPECT_EQ(out.Kind(), VALUE_UNSET) << id;
        EXPECT_FALSE(Variable_SetBuiltIn_Direct(&self, id, kNoIndex, &value)) << id;
    }
}

// A struct has no instance fields: "x" is an ordinary member there.
TEST_F(VariableAccess, StructMembersNamedLikeInstanceBuiltInsAreOrdinary) {
    ZubObjectBase* object = NewStruct();
    ZubRValue value = 9.0;
    ZubRValue out;
    EXPECT_TRUE(Variable_SetValue_Direct(object, m_x, kNoIndex, &value));
    EXPECT_TRUE(Variable_GetValue_Direct(object, m_x, kNoIndex, &out));
    EXPECT_EQ(out.val, 9.0);
    value = 4.0;
    EXPECT_TRUE(Variable_SetBuiltIn_Direct(object, m_x, kNoIndex, &value));
    EXPECT_TRUE(Variable_GetBuiltIn_Direct(object, m_x, kNoIndex, &out));
    EXPECT_EQ(out.val, 4.0);
    EXPECT_EQ(s_getterCalls, 0);
    EXPECT_EQ(s_lastSelf, nullptr);
}

TEST_F(VariableAccess, ReadsFollowPrototypesAndPrepareArraysOnTheObjectItself) {
    ZubObjectBase* proto = NewStruct();
    ZubObjectBase* object = NewStruct();
    object->m_pProto = proto;
    ZubRValue three = 3.0;
    Variable_SetValue_Direct(proto, hp, kNoIndex, &three);

    ZubRValue out;
    EXPECT_TRUE(Variable_GetValue_Direct(object, hp, kNoIndex, &out));
    EXPECT_EQ(out.val, 3.0);
    EXPECT_EQ(object->InternalReadZubVar(hp), nullptr);

    const int list = Slot("list");
    EXPECT_TRUE(Variable_GetValue_Direct(object, list, 2, &out, true, true));
    EXPECT_EQ(out.Kind(), VALUE_PTR);
    const RValue* created = object->InternalReadZubVar(list);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(ArrayGetLength(created), 3);
    EXPECT_EQ(proto->InternalReadZubVar(list), nullptr);
}

// ---------------------------------------------------------------- targets

TEST_F(VariableAccess, ReadsAndWritesByTarget) {
    CInstance instance(100002);
    ZubObjectBase* object = NewStruct();
    const struct {
        const char* what;
        ZubRValue target;
        ZubObjectBase* holder;
    } cases[] = {
        {"global", ZubRValue(TARGET_GLOBAL), g_pGlobal},
        {"struct", ObjectValue(object), object},
        {"instance id", ZubRValue(100002), &instance},
        {"instance value", ObjectValue(&instance), &instance},
        {"instance ref", Ref(REF_INSTANCE, 100002), &instance},
    };
    double next = 1.0;
    for (const auto& c : cases) {
        ZubRValue value = next;
        ZubRValue out;
        EXPECT_TRUE(ZubKez_Variable_SetValue(c.target, hp, kNoIndex, &value)) << c.what;
        EXPECT_EQ(Member(c.holder, hp), next) << c.what;
        EXPECT_TRUE(ZubKez_Variable_GetValue(c.target, hp, kNoIndex, &out)) << c.what;
        EXPECT_EQ(out.val, next) << c.what;
        value = next + 0.5;
        EXPECT_TRUE(Variable_SetValue(c.target, hp, kNoIndex, &value)) << c.what;
        EXPECT_EQ(Member(c.holder, hp), next + 0.5) << c.what;
        next += 1.0;
    }
    ZubRValue value = 5.0;
    EXPECT_TRUE(Variable_SetValue(100002, m_x, kNoIndex, &value));
    EXPECT_EQ(s_lastX, 5.0);
    EXPECT_FALSE(Variable_SetValue(Str("abc"), hp, kNoIndex, &value));
}

TEST_F(VariableAccess, NooneReadsUndefinedWithoutAReport) {
    ZubRValue out = Str("kept?");
    EXPECT_TRUE(ZubKez_Variable_GetValue(TARGET_NOONE, hp, kNoIndex, &out));
    EXPECT_EQ(out.Kind(), VALUE_UNDEFINED);
}

TEST_F(VariableAccess, AnInstanceIdWithoutALiveInstance) {
    CInstance dead(100003);
    dead.i_flags = INSTANCE_MARKED;
    ZubRValue value = 1.0;
    for (int id : {100003, 100123}) {
        ZubRValue out = 5.0;
        EXPECT_TRUE(ZubKez_Variable_GetValue(id, hp, kNoIndex, &out)) << id;
        EXPECT_EQ(out.val, 5.0) << id;
        EXPECT_TRUE(ZubKez_Variable_SetValue(id, hp, kNoIndex, &value)) << id;
        EXPECT_EQ(ErrorOf([&] { Variable_SetValue(id, hp, kNoIndex, &value); }),
                  "Unable to find any instance for object index '" + std::to_string(id) + "'");
    }
    EXPECT_EQ(dead.InternalReadZubVar(hp), nullptr);
}

TEST_F(VariableAccess, AnObjectIndexWithoutATypeIsReportedByTheCheckedPathsOnly) {
    ZubRValue value = 1.0;
    const std::string report = "Unable to find any instance for object index '4321' name '(null)'";
    EXPECT_EQ(ErrorOf([&] { Variable_SetValue(4321, hp, kNoIndex, &value); }), report);
    EXPECT_TRUE(ZubKez_Variable_SetValue(4321, hp, kNoIndex, &value));
    ZubRValue out;
    EXPECT_EQ(ErrorOf([&] { ZubKez_Variable_GetValue(4321, hp, kNoIndex, &out); }), report);
    g_fSuppressErrors = 1;
    EXPECT_FALSE(Variable_SetValue(4321, hp, kNoIndex, &value));
}

TEST_F(VariableAccess, AnObjectIndexServesItsActiveInstancesAndThoseOfDescendants) {
    CObjectHox* enemy = NewType("obj_enemy");
    CObjectHox* boss = NewType("obj_boss", enemy->m_index);
    CInstance sleeping(100001), grunt(100002), chief(100003);
    sleeping.SetObjectIndex(enemy->m_index, true);
    grunt.SetObjectIndex(enemy->m_index, true);
    chief.SetObjectIndex(boss->m_index, true);
    sleeping.i_flags = INSTANCE_DEACTIVATED;

    ZubRValue value = 4.0;
    EXPECT_TRUE(ZubKez_Variable_SetValue(enemy->m_index, hp, kNoIndex, &value));
    EXPECT_EQ(Member(&grunt, hp), 4.0);
    EXPECT_EQ(Member(&chief, hp), 4.0);
    EXPECT_EQ(sleeping.InternalReadZubVar(hp), nullptr);
    value = 6.0;
    EXPECT_TRUE(Variable_SetValue(boss->m_index, hp, kNoIndex, &value));
    EXPECT_EQ(Member(&chief, hp), 6.0);
    EXPECT_EQ(Member(&grunt, hp), 4.0);

    EXPECT_EQ(ReadNumber(enemy->m_index, hp), 4.0);
    EXPECT_EQ(ReadNumber(enemy->m_index, m_x), 100002.5);
    EXPECT_EQ(ZubKez_FindInstance(enemy->m_index), &grunt);
    EXPECT_EQ(ZubKez_FindInstance(100001), &sleeping);
}

TEST_F(VariableAccess, AnObjectIndexWhoseInstancesAreAllDeactivatedIsReported) {
    CObjectHox* enemy = NewType("obj_enemy");
    CInstance a(100001), b(100002);
    for (CInstance* instance : {&a, &b}) {
        instance->SetObjectIndex(enemy->m_index, true);
        instance->i_flags = INSTANCE_DEACTIVATED;
    }
    ZubRValue out;
    const std::string report =
        "Unable to find any instance for object index '" + std::to_string(enemy->m_index) + "' name 'obj_enemy'";
    EXPECT_EQ(ErrorOf([&] { ZubKez_Variable_GetValue(enemy->m_index, hp, kNoIndex, &out); }), report);
    EXPECT_FALSE(Variable_GetValue(enemy->m_index, hp, kNoIndex, &out));
    EXPECT_TRUE(g_fInstanceNotFound);
    EXPECT_EQ(ErrorOf([&] { ZubKez_FindInstance(enemy->m_index); }), report);
}

// An instance changing its type to a descendant is found through the
// changing-instances array before the type lists are relinked.
TEST_F(VariableAccess, ChangingInstancesCountForTheirNewType) {
    CObjectHox* enemy = NewType("obj_enemy");
    CObjectHox* boss = NewType("obj_boss", enemy->m_index);
    CInstance changing(100001);
    changing.SetObjectIndex(boss->m_index, false);
    CInstance* items[] = {&changing};
    g_InstanceChangeArray = {items, 1, 1};

    ZubRValue value = 8.0;
    EXPECT_TRUE(Variable_SetValue(enemy->m_index, hp, kNoIndex, &value));
    EXPECT_EQ(ReadNumber(enemy->m_index, hp), 8.0);

    changing.i_flags = INSTANCE_DEACTIVATED;
    g_fSuppressErrors = 1;
    Code_Error_Occured = 0;
    EXPECT_FALSE(Variable_SetValue(enemy->m_index, hp, kNoIndex, &value));
    EXPECT_FALSE(Code_Error_Occured);
}

TEST_F(VariableAccess, AllMeansTheActiveInstancesOfTheRoom) {
    ZubRValue out;
    ZubRValue value = 2.0;
    EXPECT_FALSE(ZubKez_Variable_GetValue(TARGET_ALL, hp, kNoIndex, &out));
    EXPECT_FALSE(Variable_SetValue(TARGET_ALL, hp, kNoIndex, &value));

    CRoom room;
    Run_Room = &room;
    CInstance asleep(100001), awake(100002);
    asleep.i_flags = INSTANCE_DEACTIVATED;
    room.m_Active.Append(&asleep);
    EXPECT_EQ(ErrorOf([&] { Variable_SetValue(TARGET_ALL, hp, kNoIndex, &value); }),
              "Unable to find any instance for object index '-3'");
    room.m_Active.Append(&awake);
    EXPECT_TRUE(ZubKez_Variable_SetValue(TARGET_ALL, hp, kNoIndex, &value));
    EXPECT_EQ(Member(&awake, hp), 2.0);
    EXPECT_EQ(asleep.InternalReadZubVar(hp), nullptr);
    EXPECT_EQ(ReadNumber(TARGET_ALL, hp), 2.0);
}

TEST_F(VariableAccess, FailedReadsNameTheirCause) {
    ZubObjectBase* object = NewStruct();
    ZubRValue out;
    char expected[128];
    std::snprintf(expected, sizeof expected, "Unable to get variable mp from object %p\n", static_cast<void*>(object));
    const int mp = Slot("mp");
    EXPECT_EQ(ErrorOf([&] { ZubKez_Variable_GetValue(ObjectValue(object), mp, kNoIndex, &out); }), expected);
    EXPECT_EQ(ErrorOf([&] { ZubKez_Variable_GetValue(ObjectValue(nullptr), hp, kNoIndex, &out); }),
              "Unable to get variable hp from object (nil)\n");
    EXPECT_EQ(ErrorOf([&] { ZubKez_Variable_GetValue(-7, hp, kNoIndex, &out); }),
              "Variable Get -7 (100000, -2147483648)");

    ZubRValue one = 1.0;
    Variable_SetValue(TARGET_GLOBAL, hp, 0, &one);
    EXPECT_EQ(ErrorOf([&] { ZubKez_Variable_GetValue(TARGET_GLOBAL, hp, 5, &out); }),
              "Variable Index [5] out of range [1] - -5.100000(100000,5)");
    EXPECT_EQ(g_fIndexOutOfRange, 0);
    EXPECT_FALSE(ZubKez_Variable_SetValue(-7, hp, kNoIndex, &one));
}

TEST_F(VariableAccess, CheckedReadsResolveSelfAndOther) {
    CInstance self(100001), other(100002);
    ZubRValue value = 1.0;
    Variable_SetValue_Direct(&self, hp, kNoIndex, &value);
    value = 2.0;
    Variable_SetValue_Direct(&other, hp, kNoIndex, &value);

    ZubRValue out;
    EXPECT_TRUE(ZubKez_ErrCheck_Variable_GetValue(ZubRValue(TARGET_SELF), hp, kNoIndex, &out, &self, &other));
    EXPECT_EQ(out.val, 1.0);
    EXPECT_TRUE(ZubKez_ErrCheck_Variable_GetValue(ZubRValue(TARGET_OTHER), hp, kNoIndex, &out, &self, &other));
    EXPECT_EQ(out.val, 2.0);
    EXPECT_FALSE(ZubKez_ErrCheck_Variable_GetValue(Str("a"), hp, kNoIndex, &out, &self, &other));
    EXPECT_EQ(ErrorOf([&] { ZubKez_ErrCheck_Variable_GetValue(100999, hp, kNoIndex, &out); }),
              "Unable to find any instance for object index '100999' name '(null)'");
    EXPECT_EQ(ErrorOf([&] { ZubKez_ErrCheck_Variable_GetValue(TARGET_SELF, hp, kNoIndex, &out); }),
              "Unable to find any instance for object index '-1' name '(null)'");
    const int mp = Slot("mp");
    EXPECT_EQ(ErrorOf([&] { ZubKez_ErrCheck_Variable_GetValue(100001, mp, 0, &out); }),
              "Variable Get 100001 (" + std::to_string(mp) + ", 0)");
}

TEST_F(VariableAccess, ManagedInstancesRefuseGuardedWritesAndUnmanagedReferences) {
    CObjectHox* player = NewType("obj_player");
    player->m_flags |= OBJECT_FLAG_MANAGED;
    CInstance managed(100001), loose(100002);
    managed.SetObjectIndex(player->m_index, true);
    ZubRValue value = 1.0;
    Variable_SetValue_Direct(&managed, hp, kNoIndex, &value);
    g_enableManagedObjects = true;

    g_nManagedObjectGuard = 1;
    g_managedObjectGuardError = "Simulating frames";
    EXPECT_EQ(ErrorOf([&] { Variable_SetValue_Direct(&managed, hp, kNoIndex, &value); }),
              "Writing to variable 'hp' in managed object 'obj_player' which is read-only. Simulating frames");
    g_nManagedObjectGuard = 0;
    ZubRValue looseRef = Ref(REF_INSTANCE, 100002);
    EXPECT_EQ(ErrorOf([&] { Variable_SetValue_Direct(&managed, hp, kNoIndex, &looseRef); }),
              "Writing reference to unmanaged object '(null)' to variable 'hp' in managed object 'obj_player'.");

    g_fSuppressErrors = 1;
    EXPECT_TRUE(Variable_SetValue_Direct(&managed, hp, kNoIndex, &looseRef));
    EXPECT_EQ(Member(&managed, hp), 1.0);
    ZubRValue selfRef = Ref(REF_INSTANCE, 100001);
    EXPECT_TRUE(Variable_SetValue_Direct(&managed, hp, kNoIndex, &selfRef));
    EXPECT_EQ(managed.InternalReadZubVar(hp)->Kind(), VALUE_REF);
    EXPECT_TRUE(Variable_SetValue_Direct(&loose, hp, kNoIndex, &looseRef));
}

TEST_F(VariableAccess, FindInstanceReportsNumbersThatNameNothing) {
    EXPECT_EQ(ErrorOf([] { ZubKez_FindInstance(77); }),
              "Unable to find any instance for object index '77' name '(null)'");
    EXPECT_EQ(ErrorOf([] { ZubKez_FindInstance(100555); }),
              "Unable to find any instance for object index '100555' name '(null)'");
    g_fSuppressErrors = 1;
    EXPECT_EQ(ZubKez_FindInstance(-4), nullptr);
}

// ---------------------------------------------------------------- names and traces

TEST_F(VariableAccess, ObjectNamesForMessages) {
    CObjectHox* card = NewType("obj_card");
    CInstance instance(100001);
    instance.SetObjectIndex(card->m_index, true);
    ZubObjectBase* literal = NewStruct();
    literal->m_pClassName = "___struct___17";
    ZubObjectBase* constructed = NewStruct();
    constructed->m_pClassName = "kez_Script_Deck";
    ZubObjectBase* method = NewStruct();
    method->m_kind = OBJECT_KIND_SCRIPTREF;
    auto asSelf = [](ZubObjectBase* object) { return reinterpret_cast<CInstance*>(object); };

    EXPECT_STREQ(Variable_GetObjectName(&instance, nullptr, TARGET_SELF, hp), "obj_card");
    EXPECT_STREQ(Variable_GetObjectName(nullptr, &instance, TARGET_OTHER, hp), "obj_card");
    EXPECT_STREQ(Variable_GetObjectName(nullptr, nullptr, card->m_index, hp), "obj_card");
    EXPECT_STREQ(Variable_GetObjectName(nullptr, nullptr, 100001, hp), "obj_card");
    EXPECT_STREQ(Variable_GetObjectName(asSelf(literal), nullptr, TARGET_SELF, hp), "struct");
    EXPECT_STREQ(Variable_GetObjectName(asSelf(constructed), nullptr, -6, hp), "Deck");
    EXPECT_STREQ(Variable_GetObjectName(asSelf(method), nullptr, TARGET_SELF, hp), "function");
    method->m_kind = OBJECT_KIND_ZUBOBJECTBASE;
    EXPECT_FALSE(g_fInstanceNotFound);
    EXPECT_STREQ(Variable_GetObjectName(asSelf(literal), nullptr, -8, m_score), "<unknown_object>");
    EXPECT_TRUE(g_fInstanceNotFound);
}

TEST_F(VariableAccess, OutputValuePrintsEachKind) {
    ZubRValue pair;
    CreateArray(&pair, 2, 1.0, 2.5);
    ZubRValue nested;
    const RValue* element = &pair;
    ZubKez_CreateConstantArray(nested, nullptr, 2, element, element);
    ZubRValue many;
    CreateArray(&many, 0);
    for (int i = 0; i < 32; ++i) {
        ZubRValue element = i;
        AddRValueToArray(&many, &element);
    }
    ZubObjectBase* object = NewStruct();
    char objectText[64];
    std::snprintf(objectText, sizeof objectText, "[[Object %p unknown class]]", static_cast<void*>(object));

    const struct {
        ZubRValue value;
        std::string text;
    } cases[] = {
        {ZubRValue(3), "3"},
        {ZubRValue(2.5), "2.500000"},
        {Str("hi"), "\"hi\""},
        {OfKind(VALUE_UNDEFINED), "undefined"},
        {ZubRValue(), "unset"},
        {ZubRValue(true), "true"},
        {ZubInt32Value(-4), "-4"},
        {ZubInt64Value(1LL << 40), "1099511627776"},
        {OfKind(VALUE_ITERATOR), "iterator"},
        {OfKind(VALUE_NULL), "UNKNOWN TYPE!!!"},
        {pair, "{ 1 ,2.500000 }"},
        {nested, "{ { 1 ,2.500000 } ,{ 1 ,2.500000 } }"},
        {ObjectValue(object), objectText},
    };
    for (const auto& c : cases) {
        TErrStreamConsole console;
        OutputValue(&console, &c.value);
        EXPECT_EQ(console.m_pText, c.text);
    }
    TErrStreamConsole console;
    OutputValue(&console, &many);
    const std::string text = console.m_pText;
    EXPECT_EQ(text.substr(0, 8), "{ 0 ,1 ,");
    EXPECT_EQ(text.substr(text.size() - 11), " ,29 ...  }");
}

}  // namespace
