#include "Platform/Platform_StartupStates.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Files/Code/Code_String.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Run/Run_Main.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Runner/Runner_Main.h"
#include "Platform/Platform_Main.h"
#include "Platform/Platform_Paths.h"
#include "Platform/Platform_Window.h"

namespace {

constexpr double kSplashPause = 0.2;
constexpr double kSplashShow = 0.2;
constexpr double kSplashHold = 3.0;

void SetRequestedFile(const std::string& text) {
    snprintf(g_requestedExecutableFile, sizeof g_requestedExecutableFile, "%s", text.c_str());
}

// The game file: -game, else game.ios beside the executable.
std::filesystem::path GameFile() {
    if (g_pGameName != nullptr) return g_pGameName;
    return std::filesystem::path(GetExeName()).parent_path() / "game.ios";
}

}  // namespace

double SteadyShellClock::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Mac_RunnerAppDelegate::Mac_RunnerAppDelegate(ShellView& view, ShellEngine& engine, ShellClock& clock)
    : m_view(view), m_engine(engine), m_clock(clock), m_dateStateEntered(clock.Now()) {}

void Mac_RunnerAppDelegate::enterState(int state) {
    m_engineState = state;
    m_dateStateEntered = m_clock.Now();
}

bool Mac_RunnerAppDelegate::beenInStateForSecs(double seconds) const {
    return g_RunTest || m_clock.Now() - m_dateStateEntered >= seconds;
}

void Mac_RunnerAppDelegate::startGame() {
    namespace fs = std::filesystem;
    g_requestedExecutableFile[0] = '\0';
    const fs::path file = GameFile();
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        g_PackageBuild = false;
        enterState(SHELL_DOWNLOAD_SETTINGS);
        m_view.ShowWindow();
        return;
    }
    SetRequestedFile(file.filename().string());
    dbg_csol.Output("requested file - %s\n", file.c_str());
    if (file.extension() == ".zip") {
        enterState(SHELL_EXPAND);
        return;
    }
    const std::string full = fs::absolute(file, error).lexically_normal().string();
    SetRequestedFile(full);
    ZubFree(g_pGameName);
    g_pGameName = ZubStrDup(full.c_str());
    ClearFilePrePend();
    enterState(SHELL_START_ENGINE);
}

void Mac_RunnerAppDelegate::performGameStep() {
    if (m_engineState == SHELL_ENDED) return;
    if (m_engineState >= 10) {
        g_fFlip = true;
        m_view.BeginRender(false);
    }
    const bool afterSecondPass = m_engineState > SHELL_SECOND_PASS;
    DoStateWork();
    if (m_engineState == SHELL_ENDING) {
        Run_Running = false;
        m_engine.End();
        enterState(SHELL_ENDED);
    }
    if (m_engineState >= 10 && m_view.ContextCreated()) {
        int width = 0;
        int height = 0;
        if (afterSecondPass) m_view.ContentSize(width, height);
        m_view.EndRender(width, height, g_fFlip, g_fFlip);
    }
}

void Mac_RunnerAppDelegate::applicationShouldTerminate() {
    if (m_engineState == SHELL_ENDING || m_engineState == SHELL_ENDED) return;
    enterState(SHELL_ENDING);
    performGameStep();
}

void Mac_RunnerAppDelegate::windowWillClose() {
    if (m_engineState != SHELL_ENDING && m_engineState != SHELL_ENDED) enterState(SHELL_ENDING);
}

void Mac_RunnerAppDelegate::DoStateWork() {
    switch (m_engineState) {
        case SHELL_DOWNLOADED:
            enterState(SHELL_EXPAND);
            break;
        case SHELL_EXPAND:
            // No package expander on this platform: back to the settings.
            dbg_csol.Output("Cannot expand the game package\n");
            enterState(SHELL_DOWNLOAD_SETTINGS);
            break;
        case SHELL_DOWNLOAD_FAILED:
            enterState(SHELL_DOWNLOAD_SETTINGS);
            break;
        case SHELL_START_ENGINE:
            StartEngine();
            break;
        case SHELL_SPLASH_PAUSE:
            if (!beenInStateForSecs(kSplashPause)) break;
            PresentFrame(true);
            m_view.Unhide();
            enterState(SHELL_SPLASH);
            break;
        case SHELL_SPLASH:
            PresentFrame(true);
            if (beenInStateForSecs(kSplashShow)) enterState(SHELL_SPLASH_HOLD);
            break;
        case SHELL_SPLASH_HOLD:
            if (!beenInStateForSecs(kSplashHold)) {
                PresentFrame(true);
                break;
            }
            PresentFrame(false);
            enterState(SHELL_SECOND_PASS);
            break;
        case SHELL_SECOND_PASS:
            SecondPass();
            break;
        case SHELL_RUNNING:
            RunFrame();
            break;
        default:
            break;
    }
}

void Mac_RunnerAppDelegate::StartEngine() {
    m_engine.Startup();
    if ((g_InitialScreenFlags & 1u) != 0) {
        m_view.ToggleFullScreen();
        wind_fullscreen = true;
    }
    enterState(SHELL_SPLASH_PAUSE);
}

void Mac_RunnerAppDelegate::PresentFrame(bool drawSplash) {
    int width = 0;
    int height = 0;
    m_view.ContentSize(width, height);
    m_view.BeginRender(drawSplash);
    m_view.EndRender(width, height, false, true);
}

void Mac_RunnerAppDelegate::SecondPass() {
    enterState(SHELL_RUNNING);
    int width = 0;
    int height = 0;
    m_view.ContentSize(width, height);
    m_view.BeginRender(false);
    m_view.ClearToBlack();
    m_view.EndRender(width, height, false, true);
    m_engine.SecondPass();
    if (!Run_Running) enterState(SHELL_ENDING);
}

void Mac_RunnerAppDelegate::RunFrame() {
    g_fFlip = false;
    const bool paused = Run_Paused;
    if (singleStep) Run_Paused = false;
    m_view.UpdateEvents();
    m_engine.Process();
    if (!Run_Running) enterState(SHELL_ENDING);
    if (singleStep) {
        singleStep = false;
        Run_Paused = paused;
    }
}
