// Method values: making them with method(), the cache, calls through them,
// method_call's element ranges, the inspection built-ins and the text form.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "MethodFixture.h"
#include "Platform/MemoryManager.h"

namespace {

class MethodTest : public MethodFixture {
protected:
    static RValue Undefined() {
        RValue v{};
        v.kind = VALUE_UNDEFINED;
        return v;
    }

    static std::string TextOf(const RValue& value) {
        int capacity = 0;
        char* buffer = nullptr;
        char* cursor = nullptr;
        STRING_RValue(&cursor, &buffer, &capacity, &value);
        std::string text = buffer != nullptr ? buffer : "";
        MemoryManager::Free(buffer, false);
        return text;
    }

    // method_call(method, [10, 20, 30], extra...).
    std::vector<double> PassedElements(std::initializer_list<double> extra) {
        ZubRValue method = Method(Undefined(), Number(m_record));
        ZubRValue array;
        RValue elements[3] = {Number(10), Number(20), Number(30)};
        ZubKez_CreateConstantArray(array, nullptr, 3, &elements[0], &elements[1], &elements[2]);
        std::vector<RValue> args = {method, array};
        for (double value : extra) args.push_back(Number(value));
        ZubRValue result;
        s_call = {};
        F_MethodCall(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        return s_call.args;
    }
};

TEST_F(MethodTest, AnUnboundMethodOfAnIndexIsMadeOnceAndABoundOneEachTime) {
    ZubRValue first = Method(Undefined(), Number(m_record));
    ZubRValue second = Method(Undefined(), Number(m_record));
    ASSERT_NE(AsMethod(first), nullptr);
    EXPECT_EQ(first.pObj, second.pObj);
    EXPECT_FALSE(AsMethod(first)->IsBound());

    ZubObjectBase* s = NewStruct();
    ZubRValue bound = Method(ObjectValue(s), Number(m_record));
    EXPECT_NE(bound.pObj, first.pObj);
    EXPECT_EQ(AsMethod(bound)->m_boundSelf.pObj, s);
    EXPECT_STREQ(bound.pObj->m_pClassName, "method");
}

TEST_F(MethodTest, AMethodOfABuiltinPassedAsTheFunctionIsReturnedUnbound) {
    int index = -1;
    ASSERT_TRUE(Code_Function_Find("return_three", &index));
    ZubRValue builtin = Method(Undefined(), Number(index));
    ASSERT_NE(AsMethod(builtin), nullptr);

    ZubRValue again = Method(ObjectValue(NewStruct()), builtin);
    EXPECT_EQ(again.pObj, builtin.pObj);
    EXPECT_FALSE(AsMethod(again)->IsBound());
}

TEST_F(MethodTest, IndicesWithoutAFunctionGiveANullObjectOrNothing) {
    ZubRValue null = Method(Undefined(), Number(CALLABLE_EXTENSION_BASE));
    EXPECT_EQ(null.Kind(), VALUE_OBJECT);
    EXPECT_EQ(null.pObj, nullptr);
    EXPECT_EQ(null.flags, ERV_Enumerable);

    for (int index : {-1, 0x1000000 | 777}) EXPECT_EQ(Method(Undefined(), Number(index)).Kind(), VALUE_UNDEFINED) << index;
}

TEST_F(MethodTest, IndexAbove500000IsTheExtensionFunction) {
    ZubRValue method = Method(Undefined(), Number(CALLABLE_EXTENSION_BASE + 1));
    ASSERT_NE(AsMethod(method), nullptr);
    EXPECT_EQ(AsMethod(method)->m_extFunction, 1);
    EXPECT_EQ(TextOf(method), "function ext_one");

    ZubRValue argument(7);
    ZubRValue* args[] = {&argument};
    ZubRValue result;
    ZubKez_CallMethod(nullptr, nullptr, result, 1, method, args);
    EXPECT_EQ(s_call.args, std::vector<double>{7});
}

TEST_F(MethodTest, MethodCallPassesTheChosenElementsInOrder) {
    struct Case {
        std::initializer_list<double> extra;
        std::vector<double> passed;
    };
    const Case cases[] = {
        {{}, {10, 20, 30}},
        {{-1}, {30}},
        {{2, -2}, {30, 20}},
        {{1, 10}, {20, 30}},
        {{2, -10}, {30, 20, 10}},
        {{3, -1}, {30}},   // an offset at the end walks back from the last element
        {{-5}, {}},        // still negative after adding the length: no element
        {{-5, -1}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(PassedElements(c.extra), c.passed) << c.extra.size();
}

TEST_F(MethodTest, MethodCallReportsMissingArgumentsAndNonArrays) {
    ZubRValue result;
    EXPECT_EQ(ErrorOf([&] { F_MethodCall(result, nullptr, nullptr, 0, nullptr); }),
              "method_call : wrong number of arguments");
    RValue args[2] = {Method(Undefined(), Number(m_record)), Number(1)};
    EXPECT_EQ(ErrorOf([&] { F_MethodCall(result, nullptr, nullptr, 2, args); }),
              "method_call : argument 1 must be an array");
    s_call = {};
    F_MethodCall(result, nullptr, nullptr, 1, args);
    EXPECT_TRUE(s_call.args.empty());
    EXPECT_EQ(result, 0);
}

TEST_F(MethodTest, TheTextFormIsFunctionAndTheName) {
    ZubRValue unnamed;
    ZubSetScriptRef(&unnamed);
    EXPECT_EQ(TextOf(unnamed), "function");
    EXPECT_EQ(TextOf(Method(Undefined(), Number(m_record))), "function kez_Script_scr_record");
}

TEST_F(MethodTest, ABoundMethodRunsOnItsObjectWithTheCallersSelfAsOther) {
    CInstance caller(100001);
    ZubObjectBase* s = NewStruct();
    RValue bound = Method(ObjectValue(s), Number(m_record));
    RValue argument = Number(5);
    RValue result = Undefined();

    EXPECT_EQ(Call_RValue(&caller, &result, &bound, 1, &argument), 0);
    EXPECT_EQ(reinterpret_cast<ZubObjectBase*>(s_call.self), s);
    EXPECT_EQ(s_call.other, &caller);
    EXPECT_EQ(s_call.args, std::vector<double>{5});

    RValue unbound = Method(Undefined(), Number(m_record));
    CInstance other(100002);
    EXPECT_EQ(CALL_RValue(&caller, &other, &result, &unbound, 0, nullptr), 0);
    EXPECT_EQ(s_call.self, &caller);
    EXPECT_EQ(s_call.other, &other);

    RValue notAMethod = Number(m_record);
    EXPECT_EQ(Call_RValue(&caller, &result, &notAMethod, 0, nullptr), 1);
}

TEST_F(MethodTest, AnInstanceIdContextBindsTheInstanceOrIsReported) {
    CInstance instance(100007);
    ZubRValue bound = Method(Number(100007), Number(m_record));
    ASSERT_NE(AsMethod(bound), nullptr);
    EXPECT_EQ(AsMethod(bound)->m_boundSelf.pObj, &instance);

    EXPECT_EQ(ErrorOf([&] { Method(Number(100099), Number(m_record)); }), "Unable to find instance for id 100099");
}

TEST_F(MethodTest, IndexAndSelfOfAMethodAreReadBack) {
    CInstance instance(100003);
    ZubObjectBase* s = NewStruct();
    RValue args[1];
    ZubRValue result;

    args[0] = Method(ObjectValue(&instance), Number(m_record));
    F_MethodGetIndex(result, nullptr, nullptr, 1, args);
    EXPECT_EQ(result.Kind(), VALUE_REF);
    EXPECT_EQ(static_cast<uint64_t>(result.v64), (static_cast<uint64_t>(REF_SCRIPT) << 32) | m_record);
    F_MethodGetObject(result, nullptr, nullptr, 1, args);
    EXPECT_EQ(static_cast<uint64_t>(result.v64), (static_cast<uint64_t>(REF_INSTANCE) << 32) | 100003u);

    int builtin = -1;
    Code_Function_Find("return_three", &builtin);
    args[0] = Method(ObjectValue(s), Number(builtin));
    F_MethodGetIndex(result, nullptr, nullptr, 1, args);
    EXPECT_EQ(result.v32, builtin);
    F_MethodGetObject(result, nullptr, nullptr, 1, args);
    EXPECT_EQ(result.Kind(), VALUE_OBJECT);
    EXPECT_EQ(result.pObj, s);

    args[0] = Method(Undefined(), Number(m_record));
    ZubRValue untouched;
    untouched.kind = VALUE_UNDEFINED;
    F_MethodGetObject(untouched, nullptr, nullptr, 1, args);
    EXPECT_EQ(untouched.Kind(), VALUE_UNDEFINED);
}

}  // namespace
