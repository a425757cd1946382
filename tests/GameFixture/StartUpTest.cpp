// The runner starts the fixture game from its data file: the start-up passes
// join its compiled code and run its script-file body.
#include <gtest/gtest.h>

#include <string>

#include "Files/Code/Kez.h"
#include "Files/Runner/Runner_Main.h"

KEZ_VAR(fixture_ready);

namespace {

using namespace KEZ_UNIT_NS;

TEST(FixtureStartUp, RunsTheScriptFileBodyOfTheGlobList) {
    const std::string commandLine = std::string("-game ") + FIXTURE_IOS + " -headless";
    ProcessCommandLine(commandLine.c_str());
    ASSERT_TRUE(Init());
    BeginToEnd();
    ASSERT_TRUE(g_fGameLoaded);
    BeginToEnd();
    const kez::Value ready = kez::global[fixture_ready];
    EXPECT_EQ(ready.kind, VALUE_REAL);
    EXPECT_EQ(ready.val, 1.0);
}

}  // namespace
