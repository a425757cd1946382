// The property model: definitions and their refusals, puts through
// inherited accessors and data values, deletion and arguments objects.
#include <gtest/gtest.h>

#include "Files/Code/Javascript_Core.h"
#include "MethodFixture.h"

namespace {

class PropertyTest : public MethodFixture {
protected:
    static ZubObjectBase* NewStandardStruct() {
        ZubRValue value;
        JS_StandardBuiltInObjectConstructor(value, nullptr, nullptr, 0, nullptr);
        return value.pObj;
    }

    static RValue WithFlags(RValue value, uint32_t flags) {
        value.flags = flags;
        return value;
    }

    static RValue Own(ZubObjectBase* object, const char* name) {
        RValue out;
        JS_GetOwnProperty(object, &out, name);
        return out;
    }

    // An accessor pair whose getter and setter record their calls.
    static RValue RecordingAccessor() {
        RValue args[2] = {ObjectValue(JS_SetupFunction(RecordBuiltin, 1, false)),
                          ObjectValue(JS_SetupFunction(RecordBuiltin, 0, false))};
        RValue pair{};
        F_JSNewProperty(pair, nullptr, nullptr, 2, args);
        return pair;
    }
};

TEST_F(PropertyTest, DefiningOverAnUndefinedMemberOfANonExtensibleObjectIsRefused) {
    ZubObjectBase* s = NewStandardStruct();
    s->Add("a", Undefined(), PROPERTY_FLAGS_DEFAULT);
    s->m_objFlags &= ~OBJ_FLAG_EXTENSIBLE;
    RValue one = WithFlags(Number(1), PROPERTY_FLAGS_DEFAULT);

    EXPECT_EQ(JS_DefineOwnProperty_Internal(s, "a", &one, false), 0);
    EXPECT_EQ(JS_DefineOwnProperty_Internal(s, "b", &one, true), 2);
    EXPECT_EQ(Own(s, "a").Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Own(s, "b").Kind(), VALUE_UNSET);
}

struct Redefinition {
    const char* name;
    uint32_t currentFlags;
    double value;
    uint32_t flags;
    int expected;
};

class RedefinitionTest : public PropertyTest, public ::testing::WithParamInterface<Redefinition> {};

TEST_P(RedefinitionTest, ANonConfigurablePropertyAcceptsOnlyHarmlessRedefinitions) {
    const Redefinition& c = GetParam();
    ZubObjectBase* s = NewStandardStruct();
    RValue current = WithFlags(Number(5), c.currentFlags);
    ASSERT_EQ(JS_DefineOwnProperty_Internal(s, "k", &current, false), 1);
    RValue descriptor = WithFlags(Number(c.value), c.flags);

    EXPECT_EQ(JS_DefineOwnProperty_Internal(s, "k", &descriptor, false), c.expected);
    const RValue after = Own(s, "k");
    EXPECT_EQ(after.val, c.expected == 1 ? c.value : 5.0);
    EXPECT_EQ(after.flags, c.expected == 1 ? c.flags : c.currentFlags);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RedefinitionTest,
    ::testing::Values(Redefinition{"SameValueAndFlags", ERV_Enumerable, 5, ERV_Enumerable, 1},
                      Redefinition{"OtherValue", ERV_Enumerable, 6, ERV_Enumerable, 0},
                      Redefinition{"MadeWritable", ERV_Enumerable, 5, ERV_Enumerable | ERV_Writable, 0},
                      Redefinition{"MadeConfigurable", ERV_Enumerable, 5, ERV_Enumerable | ERV_Configurable, 0},
                      Redefinition{"MadeEnumerable", 0, 5, ERV_Enumerable, 0},
                      Redefinition{"MadeNonEnumerable", ERV_Enumerable, 5, 0, 1},
                      Redefinition{"WritableTakesAnotherValue", ERV_Writable, 6, ERV_Writable, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropertyTest, APutThroughAnInheritedAccessorRunsItsSetterOnTheWrittenObject) {
    ZubObjectBase* parent = NewStandardStruct();
    parent->Add("hp", RecordingAccessor(), ERV_Configurable);
    ZubObjectBase* child = NewStandardStruct();
    child->m_pProto = parent;

    const RValue value = Number(42);
    JS_Object_Put(child, &value, "hp", true);

    EXPECT_EQ(s_call.self, reinterpret_cast<CInstance*>(child));
    EXPECT_EQ(s_call.args, std::vector<double>{42});
    EXPECT_EQ(Own(child, "hp").Kind(), VALUE_UNSET);

    s_call = {};
    ZubRValue read;
    F_JS_Object_Get(child, &read, "hp");
    EXPECT_EQ(s_call.self, reinterpret_cast<CInstance*>(child));
    EXPECT_EQ(read.val, 0.0);
}

TEST_F(PropertyTest, APutOverAnInheritedDataValueMakesAnOwnMemberWithAllFlags) {
    ZubObjectBase* parent = NewStandardStruct();
    parent->Add("hp", 1.0, ERV_Writable);
    ZubObjectBase* child = NewStandardStruct();
    child->m_pProto = parent;

    const RValue value = Number(7);
    JS_Object_Put(child, &value, "hp", true);

    EXPECT_EQ(Own(child, "hp").val, 7.0);
    EXPECT_EQ(Own(child, "hp").flags, PROPERTY_FLAGS_DEFAULT);
    EXPECT_EQ(Own(parent, "hp").val, 1.0);
}

TEST_F(PropertyTest, APutToAReadOnlyMemberIsRefusedAndReportedWhenAsked) {
    ZubObjectBase* s = NewStandardStruct();
    s->Add("k", 1.0, ERV_Enumerable);
    const RValue value = Number(2);
    JS_Object_Put(s, &value, "k", false);
    EXPECT_EQ(Own(s, "k").val, 1.0);
    EXPECT_EQ(ErrorOf([&] { JS_Object_Put(s, &value, "k", true); }), "NoMessage");
}

TEST_F(PropertyTest, DeletionRemovesConfigurableMembersAndRefusesOthers) {
    ZubObjectBase* s = NewStandardStruct();
    s->Add("gone", "text", PROPERTY_FLAGS_DEFAULT);
    s->Add("kept", 1.0, ERV_Enumerable);
    RValue answer{};

    JS_DeleteProperty(s, &answer, "gone", true);
    EXPECT_EQ(answer.Kind(), VALUE_BOOL);
    EXPECT_EQ(answer.val, 1.0);
    EXPECT_EQ(Own(s, "gone").Kind(), VALUE_UNSET);

    JS_DeleteProperty(s, &answer, "kept", false);
    EXPECT_EQ(answer.val, 0.0);
    EXPECT_EQ(ErrorOf([&] { JS_DeleteProperty(s, &answer, "kept", true); }),
              "Trying to delete a non-configurable variable in a strict mode script.");
    EXPECT_EQ(answer.val, 0.0);
    EXPECT_EQ(Own(s, "kept").val, 1.0);

    JS_DeleteProperty(s, &answer, "never_named_anywhere", true);
    EXPECT_EQ(answer.val, 1.0);
}

class ArgumentsTest : public PropertyTest {
protected:
    void SetUp() override {
        PropertyTest::SetUp();
        const RValue values[2] = {Number(10), Number(20)};
        CreateArgumentsObject(&m_arguments, nullptr, 2, values, false);
    }

    ZubRValue m_arguments;
};

TEST_F(ArgumentsTest, DigitNamesReadArgumentsAndLargerOnesFallBackToOwnMembers) {
    ZubObjectBase* arguments = m_arguments.pObj;
    EXPECT_STREQ(arguments->m_pClassName, "Arguments");
    EXPECT_EQ(Own(arguments, "1").val, 20.0);
    EXPECT_EQ(Own(arguments, "").val, 10.0);
    EXPECT_EQ(Own(arguments, "5").Kind(), VALUE_UNSET);
    EXPECT_EQ(Own(arguments, "length").val, 2.0);
    EXPECT_EQ(Own(arguments, "length").flags, ERV_Configurable | ERV_Writable);
}

TEST_F(ArgumentsTest, PutsAndDeletesOfDigitNamesReachTheArgumentStore) {
    ZubObjectBase* arguments = m_arguments.pObj;
    const RValue value = Number(99);
    JS_Object_Put(arguments, &value, "1", true);
    EXPECT_EQ(Own(arguments, "1").val, 99.0);

    RValue answer{};
    JS_DeleteProperty(arguments, &answer, "0", true);
    EXPECT_EQ(answer.val, 1.0);
    EXPECT_EQ(Own(arguments, "0").Kind(), VALUE_UNDEFINED);
    JS_DeleteProperty(arguments, &answer, "2", true);
    EXPECT_EQ(answer.val, 0.0);
}

}  // namespace
