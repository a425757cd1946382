// The runner starts the fixture game from its data file: the start-up passes
// join its compiled code and run its script-file body, the first room makes
// the placed instance, and frames run its Step event.
#include <gtest/gtest.h>

#include <string>

#include "Files/Code/Kez.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Run/Run_Main.h"
#include "Files/Runner/Runner_Main.h"
#include "GameAssets.h"
#include "Platform/Platform_GL.h"

KEZ_VAR(fixture_ready);
KEZ_VAR(steps);

namespace {

using namespace KEZ_UNIT_NS;

TEST(FixtureStartUp, RunsTheScriptFileBodyThenTheRoomAndItsFrames) {
    EGLPbufferContext context;
    ASSERT_TRUE(context.Create(320, 240));
    const std::string commandLine = std::string("-game ") + FIXTURE_IOS + " -headless";
    ProcessCommandLine(commandLine.c_str());
    ASSERT_TRUE(Init());
    BeginToEnd();
    ASSERT_TRUE(g_fGameLoaded);
    BeginToEnd();
    const kez::Value ready = kez::global[fixture_ready];
    EXPECT_EQ(ready.kind, VALUE_REAL);
    EXPECT_EQ(ready.val, 1.0);

    ASSERT_EQ(Current_Room, rm_fixture);
    ASSERT_EQ(Object_Data(obj_fixture)->m_instances.m_Count, 1);
    const kez::Value fixture(obj_fixture);
    EXPECT_EQ(static_cast<kez::Value>(fixture[steps]).val, 0.0) << "Create ran, no Step yet";
    constexpr int frames = 5;
    for (int frame = 0; frame < frames; ++frame) DoAStep();
    EXPECT_EQ(static_cast<kez::Value>(fixture[steps]).val, frames) << "one Step per frame through the script";
}

}  // namespace
