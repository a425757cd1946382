// The scripts of these tests are the game: the test program provides
// InitLLVM and a small loader that links them like the real one.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Files/Code/Code_Link.h"
#include "Files/Code/Kez.h"

namespace kez_test {

// What the fake built-in "record_call" saw.
struct RecordedCall {
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    int argc = -1;
    std::string function;        // the g_pFunction entry's name during the call
    uint32_t resultKind = 0;     // the result's kind when the handler started
};
extern RecordedCall g_lastCall;
// Calls of extension functions: their first arguments in order.
extern std::vector<int> g_extensionCalls;
// The built-in variable "x" of instances, by instance.
extern std::map<CInstance*, double> g_x;

// Registers the fake built-ins and extension functions, fills the link
// record from the test scripts, puts every compiled script into the script
// table under its compiled name and joins. Returns the link record.
SLLVMVars& LoadGame();

// The registry index of a fake built-in.
int BuiltinIndex(const char* name);
// 100000 + the script table position of a compiled script.
int ScriptIndex(const char* compiledName);

// A string value made from text (not constant).
ZubRValue Str(const char* text);
// The text of a string value.
std::string Text(const RValue& value);
// The message of the script exception the action raises, "" when none.
std::string ErrorOf(const std::function<void()>& action);

}  // namespace kez_test

// Every test starts from a freshly linked game and a clean error state.
class KezTest : public ::testing::Test {
protected:
    void SetUp() override { m_pVars = &kez_test::LoadGame(); }
    SLLVMVars* m_pVars = nullptr;
};
