// Calls of compiled code by callable index: built-ins, scripts, methods and
// extension functions, and the argument blocks of scripts.
#include <gtest/gtest.h>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/VM_ContextStack.h"
#include "Files/Script/Script_Main.h"
#include "KezTest.h"
#include "Scripts.h"

using namespace kez;
using kez_test::BuiltinIndex;
using kez_test::ErrorOf;
using kez_test::g_lastCall;
using kez_test::ScriptIndex;
using kez_test::Str;

KEZ_FN(script_execute);
KEZ_FN(record_call);

using namespace KEZ_UNIT_NS;

namespace {

ZubRValue ScriptRef(int index) {
    ZubRValue ref;
    ref.v64 = static_cast<int64_t>((static_cast<uint64_t>(REF_SCRIPT) << 32) | static_cast<uint32_t>(index));
    ref.kind = VALUE_REF;
    return ref;
}

class Calls : public KezTest {
protected:
    CInstance self{260000};
    CInstance other{260001};
    ZubRValue result;
};

}  // namespace

TEST_F(Calls, LegacyCallReleasesTheResultAndNamesTheBuiltinWhileItRuns) {
    result = Str("old result");
    RefString* old = result.pRefString;
    old->inc();
    RFunction* outside = &the_functions[0];
    g_pFunction = outside;
    ZubRValue a(1), b = Str("two");
    ZubRValue* args[] = {&a, &b};

    ZubKez_CallLegacyFunction(&self, &other, result, 2, BuiltinIndex("record_call"), args);
    EXPECT_EQ(g_lastCall.resultKind, VALUE_UNDEFINED);
    EXPECT_EQ(g_lastCall.function, "record_call");
    EXPECT_EQ(g_lastCall.self, &self);
    EXPECT_EQ(g_lastCall.other, &other);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(old->m_refCount, 1) << "the old result was released";
    EXPECT_EQ(b.pRefString->m_refCount, 1) << "arguments are not counted";
    EXPECT_EQ(g_pFunction, outside);
    old->dec();

    ZubRValue message = Str("failed");
    ZubRValue* failArgs[] = {&message};
    EXPECT_EQ(ErrorOf([&] { ZubKez_CallLegacyFunction(&self, &other, result, 1, BuiltinIndex("push_and_fail"), failArgs); }),
              "failed");
    EXPECT_EQ(g_pFunction, outside) << "restored when the built-in throws";
    g_pFunction = nullptr;
}

TEST_F(Calls, IndicesOutsideTheRegistryDispatchByRange) {
    ZubRValue n(21);
    ZubRValue* args[] = {&n};
    EXPECT_EQ(ErrorOf([&] { ZubKez_CallLegacyFunction(&self, &other, result, 1, -1, args); }),
              "attempting to call invalid function with script index -1");
    EXPECT_EQ(ErrorOf([&] { ZubKez_CallLegacyFunction(&self, &other, result, 1, the_numb, args); }),
              "attempting to call invalid function with script index " + std::to_string(the_numb));
    ZubKez_CallLegacyFunction(&self, &other, result, 1, ScriptIndex("kez_Script_scr_double"), args);
    EXPECT_EQ(result, 42);
    ZubKez_CallLegacyFunction(&self, &other, result, 1, CALLABLE_EXTENSION_BASE + 1, args);
    EXPECT_EQ(kez_test::g_extensionCalls, std::vector<int>{21});
}

TEST_F(Calls, ScriptByIndexAndIndicesThatNameNoScript) {
    ZubRValue n(5);
    ZubRValue* args[] = {&n};
    ZubKez_CallScriptFunction(&self, &other, result, 1, ScriptIndex("kez_Script_scr_double"), args);
    EXPECT_EQ(result, 10);
    ZubKez_CallScriptFunction(&self, &other, result, 1, ScriptIndex("kez_Script_scr_double") - CALLABLE_SCRIPT_BASE, args);
    EXPECT_EQ(result, 10) << "below 100000 the index is the position";
    for (int index : {CALLABLE_SCRIPT_BASE + Script_Number(), -1, 99999}) {
        result = Str("untouched");
        ZubKez_CallScriptFunction(&self, &other, result, 1, index, args);
        EXPECT_EQ(kez_test::Text(result), "untouched") << index;
    }
}

TEST(LocalArgs, CountIsTheLargerOfPassedAndDeclared) {
    ZubRValue s = Str("shared"), n(2);
    ZubRValue* two[] = {&s, &n};
    {
        ZubLocalArgs block(2, 4, two);
        ASSERT_EQ(block.count, 4);
        EXPECT_EQ(block[0].pRefString, s.pRefString);
        EXPECT_EQ(s.pRefString->m_refCount, 2) << "a counted copy";
        EXPECT_EQ(block[1], 2);
        EXPECT_EQ(block[2].Kind(), VALUE_UNDEFINED);
        EXPECT_EQ(block[3].Kind(), VALUE_UNDEFINED);
    }
    EXPECT_EQ(s.pRefString->m_refCount, 1) << "released with the block";
    ZubRValue* five[] = {&n, &n, &n, &n, &s};
    ZubLocalArgs block(5, 2, five);
    EXPECT_EQ(block.count, 5);
    EXPECT_EQ(block[4].pRefString, s.pRefString);
}

TEST(LocalsObject, HasTheSlotsAskedFor) {
    EXPECT_EQ(ZubAllocLocalStackNew(0), nullptr);
    const ZubObjectBase* locals = ZubAllocLocalStackNew(3);
    ASSERT_NE(locals, nullptr);
    EXPECT_STREQ(locals->m_pClassName, "Locals");
    EXPECT_EQ(locals->m_memberCount, 3u);
}

TEST(ContextStack, PopPastTheBottomLeavesItEmpty) {
    SetContextStackSize(0);
    PushContextStack(nullptr);
    PopContextStack(5);
    EXPECT_EQ(GetContextStackSize(), 0);
    EXPECT_EQ(GetContextStackTop(), nullptr);
}

TEST_F(Calls, MethodCallOfValuesThatCannotBeCalled) {
    const struct {
        ZubRValue callee;
        std::string error;
    } cases[] = {
        {ZubRValue(CALLABLE_EXTENSION_BASE), "attempting to call invalid function with script index 500000"},
        {ZubRValue(CALLABLE_EXTENSION_BASE + 2), "attempting to call invalid function with script index 500002"},
        {ZubRValue(-1), "attempting to call invalid function with script index -1"},
        {ZubRValue(CALLABLE_SCRIPT_BASE + Script_Number()),
         "attempting to call invalid function with script index " + std::to_string(CALLABLE_SCRIPT_BASE + Script_Number())},
        {Str("scr_double"), "argument is not a method, unable to call"},
        {ZubRValue(), "argument is not a method, unable to call"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf([&] { ZubKez_CallMethod(&self, &other, result, 0, c.callee, nullptr); }), c.error);
        EXPECT_FALSE(RValue_IsCallable(&c.callee));
    }
}

TEST_F(Calls, MethodCallOfIndicesKeepsTheCallersSelfAndOther) {
    ZubRValue text = Str("argument");
    ZubRValue* args[] = {&text};
    const ZubRValue builtin(BuiltinIndex("record_call"));
    ASSERT_TRUE(RValue_IsCallable(&builtin));
    ZubKez_CallMethod(&self, &other, result, 1, builtin, args);
    EXPECT_EQ(g_lastCall.self, &self);
    EXPECT_EQ(g_lastCall.other, &other);
    EXPECT_EQ(text.pRefString->m_refCount, 1) << "the counted copies are released";

    ZubRValue n(4);
    ZubRValue* number[] = {&n};
    const ZubRValue extension(CALLABLE_EXTENSION_BASE + 1);
    ZubKez_CallMethod(&self, &other, result, 1, extension, number);
    EXPECT_EQ(kez_test::g_extensionCalls, std::vector<int>{4}) << "extension function 1";
    EXPECT_EQ(result, 500);
    ZubKez_CallMethod(&self, &other, result, 1, ScriptRef(ScriptIndex("kez_Script_scr_double")), number);
    EXPECT_EQ(result, 8);
}

TEST_F(Calls, ExtensionCallReleasesItsCopies) {
    ZubRValue text = Str("argument");
    ZubRValue* args[] = {&text};
    ZubKez_CallExtensionFunction(&self, &other, result, 1, CALLABLE_EXTENSION_BASE, args);
    EXPECT_EQ(kez_test::g_extensionCalls.size(), 1u);
    EXPECT_EQ(text.pRefString->m_refCount, 1);
}

TEST_F(KezTest, ScriptExecuteRunsScriptsAndBuiltinsByIndex) {
    EXPECT_EQ(script_execute(scr_double, 21), 42);
    EXPECT_EQ(script_execute(ScriptRef(scr_double.index()), 2), 4);
    EXPECT_EQ(script_execute(record_call.index(), 1, 2, 3), 3);
    EXPECT_EQ(g_ArgumentCount, 0);
    EXPECT_EQ(g_ZubCConstructorCalledFromNew, 0);
    for (int missing : {CALLABLE_SCRIPT_BASE + Script_Number(), CALLABLE_SCRIPT_BASE - 1, -1})
        EXPECT_EQ(ErrorOf([&] { script_execute(missing); }), "Trying to execute non-existing script.") << missing;
    EXPECT_EQ(ErrorOf([&] { script_execute(); }), "Trying to execute non-existing script.");
}
