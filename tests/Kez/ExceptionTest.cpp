// Script exceptions: engine errors as exceptions, the handler of exceptions
// nothing caught, and the end of the process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

#include "Files/Code/Code_Error.h"
#include "Files/Code/VM_ContextStack.h"
#include "KezTest.h"

using namespace kez;
using kez_test::ErrorOf;
using kez_test::Str;
using kez_test::Text;

KEZ_VAR(message);
KEZ_VAR(longMessage);
KEZ_VAR(script);
KEZ_VAR(line);
KEZ_VAR(stacktrace);
KEZ_FN(push_and_fail);
KEZ_FN(exception_unhandled_handler);
KEZ_FN(return_three);

KEZ_DECL_SCRIPT(scr_broken);

constexpr int BROKEN_LINE = __LINE__ + 2;
KEZ_SCRIPT(scr_broken) {
    push_and_fail("broken"_kz);
    return undefined;
}

constexpr int CALLER_LINE = __LINE__ + 2;
KEZ_SCRIPT(scr_calls_broken) {
    return scr_broken();
}

using namespace KEZ_UNIT_NS;

namespace {

const std::string RULE(92, '#');
const std::string HEAD = "ERROR in action number 1\nof Create Event for object <undefined>:\n";

// The engine error scr_calls_broken raises.
ZubErrorException BrokenError() {
    try {
        ZubRValue result;
        kez_Script_scr_calls_broken(nullptr, nullptr, result, 0, nullptr);
    } catch (const ZubErrorException& e) {
        return e;
    }
    throw std::logic_error("no error raised");
}

// Death tests see standard error only: the debug console goes there too.
void ConsoleToStderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

}  // namespace

TEST_F(KezTest, EngineErrorIsAnExceptionCarryingTheErrorStruct) {
    const ZubErrorException e = BrokenError();
    EXPECT_STREQ(e.what(), "broken");
    const Value error = e;
    ASSERT_EQ(error.Kind(), VALUE_OBJECT);
    EXPECT_STREQ(error.pObj->m_pClassName, "ZubKezException");
    EXPECT_STREQ(error.pObj->m_pProto->m_pClassName, "[[ZubKezException]]");
    EXPECT_EQ(Text(error[message]), "broken");
    EXPECT_EQ(Text(error[longMessage]), HEAD + "broken");
    EXPECT_EQ(Text(error[script]), "kez_Script_scr_broken");
    EXPECT_EQ(error[line], 0);
    const Value frames = error[stacktrace];
    ASSERT_EQ(ArrayGetLength(&frames), 2);
    EXPECT_EQ(Text(frames[0]), "kez_Script_scr_broken (line " + std::to_string(BROKEN_LINE - 1) + ")");
    EXPECT_EQ(Text(frames[1]).rfind("kez_Script_scr_calls_broken (line ", 0), 0u);
}

TEST_F(KezTest, ThrownValueIsReleasedWithTheException) {
    ZubRValue text = Str("thrown");
    try {
        throw ZubKezException(text);
    } catch (const ZubKezException& e) {
        EXPECT_EQ(e.GetExceptionObject()->pRefString, text.pRefString);
        EXPECT_EQ(text.pRefString->m_refCount, 2);
    }
    EXPECT_EQ(text.pRefString->m_refCount, 1);
}

TEST_F(KezTest, UncaughtReportOfAnEngineErrorAndOfAValue) {
    EXPECT_EQ(ZubUncaughtExceptionText(*BrokenError().GetExceptionObject()),
              RULE + "\n" + HEAD + "broken\n" + RULE + "\nkez_Script_scr_broken (line " +
                  std::to_string(BROKEN_LINE - 1) + ")\nkez_Script_scr_calls_broken (line " +
                  std::to_string(CALLER_LINE - 1) + ")\n");
    EXPECT_EQ(ZubUncaughtExceptionText(ZubRValue(5.0)), "5\n");
    EXPECT_EQ(ZubUncaughtExceptionText(Str("oops")), "oops\n");
}

TEST_F(KezTest, UnhandledHandlerIsReplacedAndRemoved) {
    EXPECT_EQ(exception_unhandled_handler(return_three.index()), undefined);
    EXPECT_EQ(exception_unhandled_handler(undefined), return_three.index()) << "the previous handler";
    EXPECT_EQ(g_unhandledException.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(ErrorOf([] { exception_unhandled_handler(99999); }),
              "attempting to call invalid function with script index 99999");
    EXPECT_EQ(ErrorOf([] { exception_unhandled_handler("handler"_kz); }), "argument needs to be callable");
}

TEST_F(KezTest, UnhandledNativeExceptionIsReportedWithTheScriptStackAndRethrown) {
    SZubStackTrace frame("kez_Script_scr_outer", 4);
    testing::internal::CaptureStdout();
    EXPECT_THROW(
        try { throw std::out_of_range("native"); } catch (...) { ZubCatchUnhandledCPUException(); },
        std::out_of_range);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "A native exception was not handled\nKez Callstack is :-\nkez_Script_scr_outer (line 4)\n");
}

using KezDeathTest = KezTest;

TEST_F(KezDeathTest, UncaughtNumberShowsItsTextAndExitsWithStatus1) {
    EXPECT_EXIT(
        {
            ConsoleToStderr();
            ZubCatchKezException(ZubKezException(ZubRValue(5.0)));
        },
        testing::ExitedWithCode(1), "ERROR!!! :: 5\n");
}

TEST_F(KezDeathTest, UncaughtEngineErrorShowsTheReportAndExitsWithStatus1) {
    EXPECT_EXIT(
        {
            ConsoleToStderr();
            ZubCatchKezException(BrokenError());
        },
        testing::ExitedWithCode(1), "ERROR!!! :: #{92}\nERROR in action number 1\n.*broken\n#{92}\nkez_Script_scr_broken");
}

TEST_F(KezDeathTest, HandlerResultIsTheExitStatusWithNoForm) {
    exception_unhandled_handler(return_three.index());
    EXPECT_EXIT(
        {
            ConsoleToStderr();
            ZubCatchKezException(BrokenError());
        },
        testing::ExitedWithCode(3), "^$");
}

TEST_F(KezDeathTest, JsonErrorsWriteTheValueOnStandardError) {
    g_fJSONErrors = true;
    EXPECT_EXIT(ZubCatchKezException(ZubKezException(Str("bad \"input\""))), testing::ExitedWithCode(1),
                "^FATAL ERROR:\n\"bad \\\\\"input\\\\\"\"\n$");
}
