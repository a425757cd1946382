#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Files/Code/Code_String.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Run/Run_Main.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Runner/Runner_Main.h"
#include "Platform/Platform_Main.h"
#include "Platform/Platform_StartupStates.h"
#include "Platform/Platform_Window.h"

namespace {

class FakeClock : public ShellClock {
public:
    double Now() override { return now; }
    double now = 100.0;
};

// Records what the states ask of the view, with the clock's time.
class FakeView : public ShellView {
public:
    explicit FakeView(FakeClock& clock) : m_clock(clock) {}
    bool ContextCreated() override { return true; }
    void BeginRender(bool drawSplash) override { splashOpen = drawSplash; }
    void EndRender(int, int, bool flip, bool flush) override {
        if (splashOpen && flush) splashTimes.push_back(m_clock.now);
        if (!splashOpen && flip) ++flippedFrames;
        splashOpen = false;
    }
    void ClearToBlack() override { ++blackFrames; }
    void ContentSize(int& width, int& height) override { width = 640, height = 480; }
    void Unhide() override {}
    void ShowWindow() override { ++windowShown; }
    void ToggleFullScreen() override { ++fullScreenToggles; }
    void UpdateEvents() override {}

    std::vector<double> splashTimes;
    int flippedFrames = 0;
    int blackFrames = 0;
    int windowShown = 0;
    int fullScreenToggles = 0;
    bool splashOpen = false;

private:
    FakeClock& m_clock;
};

// Counts the engine's entries; the game stops after `framesToRun` frames.
class FakeEngine : public ShellEngine {
public:
    void Startup() override { ++startups; }
    void SecondPass() override { Run_Running = runAfterSecondPass; }
    void Process() override {
        ++frames;
        g_fFlip = flipFrames;
        if (frames >= framesToRun) Run_Running = false;
    }
    void End() override { ++ends; }

    int startups = 0;
    int frames = 0;
    int ends = 0;
    int framesToRun = 1000;
    bool runAfterSecondPass = true;
    bool flipFrames = true;
};

class StartupStatesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }
    void TearDown() override { ResetGlobals(); }

    static void ResetGlobals() {
        g_RunTest = false;
        Run_Running = false;
        Run_Paused = false;
        g_InitialScreenFlags = 0;
        wind_fullscreen = false;
    }

    // Ticks every `step` seconds until the state is `last`; answers each
    // state seen with the time it was entered.
    std::vector<std::pair<int, double>> RunUntil(int last, double step) {
        std::vector<std::pair<int, double>> states{{delegate.engineState(), clock.now}};
        for (int i = 0; i < 1000 && delegate.engineState() != last; ++i) {
            clock.now += step;
            delegate.performGameStep();
            if (delegate.engineState() != states.back().first) states.push_back({delegate.engineState(), clock.now});
        }
        return states;
    }

    FakeClock clock;
    FakeView view{clock};
    FakeEngine engine;
    Mac_RunnerAppDelegate delegate{view, engine, clock};
};

TEST_F(StartupStatesTest, GameFileRunsThroughTheSplashIntoTheGame) {
    constexpr double kStep = 1.0 / 64;
    delegate.enterState(SHELL_START_ENGINE);
    const auto states = RunUntil(SHELL_RUNNING, kStep);
    std::vector<int> order;
    for (const auto& [state, time] : states) order.push_back(state);
    ASSERT_EQ(order, (std::vector<int>{5, 6, 7, 8, 9, 11}));
    EXPECT_EQ(engine.startups, 1);
    EXPECT_EQ(view.blackFrames, 1);
    ASSERT_FALSE(view.splashTimes.empty());
    const double entered6 = states[1].second;
    const double entered8 = states[3].second;
    const double entered9 = states[4].second;
    // The splash is first shown 0.2 s after the engine started (state 6).
    EXPECT_GE(view.splashTimes.front() - entered6, 0.2);
    EXPECT_LT(view.splashTimes.front() - entered6, 0.2 + kStep);
    // ... and held until 3.0 s in state 8, when the second pass follows.
    EXPECT_LT(view.splashTimes.back() - entered8, 3.0);
    EXPECT_GE(view.splashTimes.back() - entered8, 3.0 - kStep);
    EXPECT_GE(entered9 - entered8, 3.0);
    EXPECT_LT(entered9 - entered8, 3.0 + kStep);
}

TEST_F(StartupStatesTest, RunTestPassesEveryWaitOnItsFirstTick) {
    g_RunTest = true;
    delegate.enterState(SHELL_START_ENGINE);
    std::vector<int> states;
    for (int i = 0; i < 5; ++i) {
        delegate.performGameStep();
        states.push_back(delegate.engineState());
    }
    EXPECT_EQ(states, (std::vector<int>{6, 7, 8, 9, 11}));
}

TEST_F(StartupStatesTest, StartInFullScreenTogglesOnce) {
    g_InitialScreenFlags = 1;
    delegate.enterState(SHELL_START_ENGINE);
    delegate.performGameStep();
    EXPECT_EQ(view.fullScreenToggles, 1);
    EXPECT_TRUE(wind_fullscreen);
}

TEST_F(StartupStatesTest, GameThatStopsInItsSecondPassEndsInTheSameTick) {
    engine.runAfterSecondPass = false;
    delegate.enterState(SHELL_SECOND_PASS);
    delegate.performGameStep();
    EXPECT_EQ(delegate.engineState(), SHELL_ENDED);
    EXPECT_EQ(engine.ends, 1);
}

TEST_F(StartupStatesTest, RunningFramesArePresentedOnlyWhenTheEngineFlipped) {
    Run_Running = true;
    delegate.enterState(SHELL_RUNNING);
    engine.flipFrames = false;
    delegate.performGameStep();
    EXPECT_EQ(view.flippedFrames, 0);
    engine.flipFrames = true;
    delegate.performGameStep();
    EXPECT_EQ(view.flippedFrames, 1);
    EXPECT_EQ(engine.frames, 2);
}

TEST_F(StartupStatesTest, SingleStepRunsOneFrameUnpausedThenPausesAgain) {
    Run_Running = true;
    Run_Paused = true;
    bool pausedDuringFrame = true;
    struct : FakeEngine {
        bool* seen;
        void Process() override { *seen = Run_Paused; }
    } stepping;
    stepping.seen = &pausedDuringFrame;
    Mac_RunnerAppDelegate stepper(view, stepping, clock);
    stepper.enterState(SHELL_RUNNING);
    stepper.singleStep = true;
    stepper.performGameStep();
    EXPECT_FALSE(pausedDuringFrame);
    EXPECT_TRUE(Run_Paused);
    EXPECT_FALSE(stepper.singleStep);
}

// Every way to quit reaches state 12 once: the engine ends exactly once.
TEST_F(StartupStatesTest, QuitRequestsEndTheEngineExactlyOnce) {
    Run_Running = true;
    delegate.enterState(SHELL_RUNNING);
    delegate.applicationShouldTerminate();
    EXPECT_EQ(delegate.engineState(), SHELL_ENDED);
    delegate.applicationShouldTerminate();
    delegate.windowWillClose();
    delegate.performGameStep();
    EXPECT_EQ(delegate.engineState(), SHELL_ENDED);
    EXPECT_EQ(engine.ends, 1);
    EXPECT_FALSE(Run_Running);

    Mac_RunnerAppDelegate closing(view, engine, clock);
    closing.enterState(SHELL_RUNNING);
    closing.windowWillClose();
    EXPECT_EQ(closing.engineState(), SHELL_ENDING);
    closing.performGameStep();
    EXPECT_EQ(closing.engineState(), SHELL_ENDED);
    EXPECT_EQ(engine.ends, 2);
}

// ---- finding the game file ---------------------------------------------------

class StartGameTest : public StartupStatesTest {
protected:
    void SetUp() override {
        StartupStatesTest::SetUp();
        m_savedGame = g_pGameName;
        g_pGameName = nullptr;
        g_PackageBuild = true;
    }
    void TearDown() override {
        ZubFree(g_pGameName);
        g_pGameName = m_savedGame;
        g_PackageBuild = true;
        for (const std::string& file : m_files) remove(file.c_str());
        StartupStatesTest::TearDown();
    }
    void UseGameFile(const std::string& name) {
        const std::string path = testing::TempDir() + name;
        FILE* file = fopen(path.c_str(), "wb");
        fclose(file);
        m_files.push_back(path);
        g_pGameName = ZubStrDup(path.c_str());
    }

private:
    char* m_savedGame = nullptr;
    std::vector<std::string> m_files;
};

TEST_F(StartGameTest, GameFileStartsTheEngineWithItsFullPath) {
    UseGameFile("shell_start.ios");
    const std::string path = g_pGameName;
    delegate.startGame();
    EXPECT_EQ(delegate.engineState(), SHELL_START_ENGINE);
    EXPECT_STREQ(g_pGameName, path.c_str());
    EXPECT_STREQ(g_requestedExecutableFile, path.c_str());
    EXPECT_EQ(view.windowShown, 0);
}

TEST_F(StartGameTest, ZipPackageIsExpandedFirst) {
    UseGameFile("x.zip");
    delegate.startGame();
    EXPECT_EQ(delegate.engineState(), SHELL_EXPAND);
    EXPECT_STREQ(g_requestedExecutableFile, "x.zip");
}

TEST_F(StartGameTest, NoGameFileShowsTheWindowInDownloadMode) {
    delegate.startGame();
    EXPECT_EQ(delegate.engineState(), SHELL_DOWNLOAD_SETTINGS);
    EXPECT_EQ(view.windowShown, 1);
    EXPECT_FALSE(g_PackageBuild);
}

// ---- the event loop -----------------------------------------------------------

class EventLoopTest : public StartupStatesTest {
protected:
    void SetUp() override {
        StartupStatesTest::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        StartupStatesTest::TearDown();
    }
};

TEST_F(EventLoopTest, CloseRequestEndsTheEngineOnceAndLeavesTheLoop) {
    Run_Running = true;
    delegate.enterState(SHELL_RUNNING);
    for (Uint32 type : {SDL_QUIT, SDL_QUIT}) {
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    }
    RunEventLoop(delegate);
    EXPECT_EQ(delegate.engineState(), SHELL_ENDED);
    EXPECT_EQ(engine.ends, 1);
    EXPECT_EQ(engine.frames, 0);
}

TEST_F(EventLoopTest, MinimisedWindowRunsNoFrames) {
    Run_Running = true;
    delegate.enterState(SHELL_RUNNING);
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&event);
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    RunEventLoop(delegate);
    EXPECT_EQ(engine.frames, 0);
    EXPECT_EQ(engine.ends, 1);
}

}  // namespace
