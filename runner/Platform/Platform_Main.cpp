#include "Platform/Platform_Main.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Files/Code/Code_String.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/Run/Run_Global.h"
#include "Files/Function/Function_Room_Game.h"
#include "Files/Run/Run_Main.h"
#include "Files/Run/Run_Room.h"
#include "Files/Run/Run_Standins.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Runner/Runner_Main.h"
#include "Platform/MemoryManager.h"
#include "Platform/Platform_Input.h"
#include "Platform/Platform_Paths.h"
#include "Platform/Platform_SDL.h"
#include "Platform/Platform_StartupStates.h"
#include "Platform/Platform_View.h"
#include "Platform/Platform_Window.h"
#include "Platform/Timing.h"

int g_argc = 0;
char** g_argv = nullptr;
bool g_CommandLineProcessed = false;
bool g_PackageBuild = true;
char g_requestedExecutableFile[REQUESTED_FILE_SIZE] = {};
Mac_RunnerAppDelegate* macRunnerDelegate = nullptr;

namespace {

const char* const kAsteriskRow = "***************************************";
// Longest piece appended to the command line at once.
constexpr size_t kAppendLimit = 4096;
// How long a tick waits for an event while no game runs (milliseconds).
constexpr int kIdleWaitMs = 16;
// The view's frame until the game's header sizes the window.
constexpr int kInitialFrameWidth = 1024;
constexpr int kInitialFrameHeight = 768;
// How far the stepped clock moves per start-up tick (the splash states).
constexpr int64_t kStartupTickMicros = 100000;

bool s_desktopWindowCreated = false;

bool NeedsQuotes(const std::string& token) {
    if (token.empty()) return true;
    for (char c : token)
        if (static_cast<signed char>(c) < 33) return true;
    return false;
}

void AppendBounded(std::string& line, const std::string& piece) { line += piece.substr(0, kAppendLimit); }

void AppendSwitch(std::string& line, const char* name, const char* value) {
    AppendBounded(line, std::string(name) + " \"" + value + "\" ");
}

// The command line the engine starts with: the process arguments, then the
// game file and the output files.
std::string StartupCommandLine() {
    std::string line;
    for (int i = 1; i < g_argc; ++i) AppendBounded(line, JoinArguments(i, i + 1, g_argv) + ' ');
    if (!g_PackageBuild) return line;
    AppendSwitch(line, "-game", g_pGameName != nullptr ? g_pGameName : g_requestedExecutableFile);
    if (g_DebugConsoleOutputFileName != nullptr) AppendSwitch(line, "-debugoutput", g_DebugConsoleOutputFileName);
    if (g_ConsoleOutputFileName != nullptr) AppendSwitch(line, "-output", g_ConsoleOutputFileName);
    return line;
}

bool EnvironmentInteger(const char* name, int& value) {
    const char* text = getenv(name);
    if (text == nullptr) return false;
    value = atoi(text);
    return true;
}

void WriteNotifyByte(int fd) {
    const unsigned char one = 1;
    ssize_t written;
    do written = write(fd, &one, 1);
    while (written < 0 && errno == EINTR);
    close(fd);
}

void HandleWindowEvent(Mac_RunnerAppDelegate& delegate, const SDL_WindowEvent& event, bool& minimised) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            delegate.windowWillClose();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            minimised = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            g_OSPauseEventRaised = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            g_OSPauseEventRaised = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            mainWindowResized(event.data1, event.data2);
            break;
        default:
            break;
    }
}

void HandleEvent(Mac_RunnerAppDelegate& delegate, const SDL_Event& event, bool& minimised) {
    if (event.type == SDL_QUIT)
        delegate.applicationShouldTerminate();
    else if (event.type == SDL_WINDOWEVENT)
        HandleWindowEvent(delegate, event.window, minimised);
    else
        Input_HandleEvent(event);
}

// Waits for events while no game runs, the splash pause lasts or the window
// is minimised, else takes only those pending.
void PumpEvents(Mac_RunnerAppDelegate& delegate, bool& minimised) {
    SDL_Event event;
    const int state = delegate.engineState();
    const bool idle = minimised || state < SHELL_START_ENGINE || state == SHELL_SPLASH_PAUSE;
    if (!(idle ? SDL_WaitEventTimeout(&event, kIdleWaitMs) : SDL_PollEvent(&event))) return;
    do HandleEvent(delegate, event, minimised);
    while (SDL_PollEvent(&event));
}

void ReportWindow(int width, int height) {
    if (g_pSDLWindow == nullptr)
        rel_csol.Output("Window: none, drawing offscreen at %dx%d\n", width, height);
    else if (g_WindowWidth != width || g_WindowHeight != height)
        rel_csol.Output("Window: %dx%d (the game's %dx%d, scaled to fit the screen)\n", g_WindowWidth, g_WindowHeight,
                        width, height);
    else
        rel_csol.Output("Window: %dx%d\n", width, height);
}

// Reads the process arguments before anything else needs them.
void ProcessProcessArguments() {
    const std::string line = JoinArguments(0, g_argc, g_argv);
    dbg_csol.Output("Command Line = %s\n", line.c_str());
    ProcessCommandLine(line.c_str());
    g_CommandLineProcessed = true;
}

}  // namespace

void Mac_Startup() {
    dbg_csol.Output("\n%s\n*    Zarn Games Linux Runner V0.1     *\n%s\t \n", kAsteriskRow, kAsteriskRow);
    Mac_ReadCommandLine();
    if (!Init()) return;
    BeginToEnd();
    if (!g_fGameLoaded) return;
    rel_csol.Output("Game: %s\n", g_pGameDisplayName);
    rel_csol.Output("Save folder: %s\n", GetSavePrePend());
    if (!s_desktopWindowCreated) CreateDesktopWindow(g_InitialScreenSizeX, g_InitialScreenSizeY);
}

void Mac_ReadCommandLine() {
    if (g_pCommandLine == nullptr) {
        g_pCommandLine = ZubStrDup(StartupCommandLine().c_str());
        dbg_csol.Output("CommandLine: %s\n", g_pCommandLine);
    }
    MemoryManager::Init();
    dbg_csol.Output("MemoryManager allocated: %d\n", static_cast<int>(MemoryManager::m_Total));
    dbg_csol.Output("Processing command line %s\n", g_pCommandLine);
    ProcessCommandLine(g_pCommandLine);
    AddLaunchParameters();
}

int Mac_Process() { return MainLoop_Process(); }

void Mac_End() {
    if (!Run_Running) Run_EndGame();
    EndOfGame();
    Audio_Quit();
    Quit();
    RunGame();
    FINALIZE_Run_Global();
    ClearFilePrePend();
}

void ProcessMessages() {}

void CreateDesktopWindow(int width, int height) {
    s_desktopWindowCreated = true;
    SetWindowSize(width, height);
    wind_regionwidth = width;
    wind_regionheight = height;
    // The window keeps the size it got: shrunk to fit the screen if needed.
    g_WindowWidth = width;
    g_WindowHeight = height;
    if (g_pSDLWindow != nullptr) SDL_GetWindowSize(g_pSDLWindow, &g_WindowWidth, &g_WindowHeight);
    ReportWindow(width, height);
    DisplayMainWindow();
    int x = 0;
    int y = 0;
    if (InitialWindowPosition(x, y) && !wind_fullscreen) SetWindowPosition(x, y);
    NotifyExecPipe();
}

bool InitialWindowPosition(int& x, int& y) {
    int left = 0;
    int top = 0;
    if (!EnvironmentInteger("MOLVANE_INITIAL_WINDOW_X", left) || !EnvironmentInteger("MOLVANE_INITIAL_WINDOW_Y", top))
        return false;
    x = left;
    y = top;
    return true;
}

void NotifyExecPipe() {
    int fd = 0;
    if (!EnvironmentInteger("MOLVANE_EXEC_NOTIFY_PIPE", fd)) return;
    struct stat info{};
    if (fd > 2 && fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) WriteNotifyByte(fd);
    unsetenv("MOLVANE_EXEC_NOTIFY_PIPE");
}

std::vector<std::string> SplitCommandLine(const char* commandLine) {
    std::vector<std::string> arguments;
    if (commandLine == nullptr) return arguments;
    std::string current;
    bool inToken = false;
    bool quoted = false;
    for (const char* c = commandLine; *c != '\0'; ++c) {
        if (!quoted && static_cast<signed char>(*c) < 33) {
            if (inToken) arguments.push_back(current);
            current.clear();
            inToken = false;
            continue;
        }
        inToken = true;
        if (*c == '"')
            quoted = !quoted;
        else
            current += *c;
    }
    if (inToken) arguments.push_back(current);
    return arguments;
}

std::string JoinArguments(int first, int argc, char** argv) {
    std::string line;
    for (int i = first; i < argc; ++i) {
        const std::string token = argv[i];
        if (!line.empty()) line += ' ';
        line += NeedsQuotes(token) ? "\"" + token + "\"" : token;
    }
    return line;
}

void RunEventLoopTick(Mac_RunnerAppDelegate& delegate, bool& minimised) {
    PumpEvents(delegate, minimised);
    // Ending runs even while minimised, so a close request always ends.
    if (!minimised || delegate.engineState() == SHELL_ENDING) delegate.performGameStep();
}

void RunEventLoop(Mac_RunnerAppDelegate& delegate) {
    macRunnerDelegate = &delegate;
    bool minimised = false;
    while (delegate.engineState() != SHELL_ENDED) RunEventLoopTick(delegate, minimised);
    macRunnerDelegate = nullptr;
}

bool DesktopView::ContextCreated() { return m_view.bContextCreated(); }

void DesktopView::BeginRender(bool drawSplash) { m_view.beginRender(drawSplash); }

void DesktopView::EndRender(int width, int height, bool flip, bool flush) {
    m_view.endRender({width, height}, flip, flush);
}

void DesktopView::ClearToBlack() {
    if (m_view.getContext() == nullptr) return;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void DesktopView::ContentSize(int& width, int& height) {
    width = m_view.frameSize().width;
    height = m_view.frameSize().height;
}

void DesktopView::Unhide() {
    if (g_pSDLWindow != nullptr) SDL_ShowWindow(g_pSDLWindow);
}

void DesktopView::ShowWindow() { DisplayMainWindow(); }

void DesktopView::ToggleFullScreen() { toggleFullScreen(); }
void DesktopView::UpdateEvents() { UpdateMouseEvents(); }

int RestartRunner() {
    std::vector<std::string> arguments = SplitCommandLine(g_pCommandLine);
    arguments.insert(arguments.begin(), g_argc > 0 ? g_argv[0] : "runner");
    if (g_fHeadless) arguments.emplace_back("-headless");
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    SDL_Quit();
    execv("/proc/self/exe", pointers.data());
    fprintf(stderr, "runner: cannot restart: %s\n", strerror(errno));
    return 1;
}

void EngineEntries::Startup() { Mac_Startup(); }
void EngineEntries::SecondPass() { BeginToEnd(); }
void EngineEntries::Process() { Mac_Process(); }
void EngineEntries::End() { Mac_End(); }

void RunnerPrepareProcess(int argc, char** argv) {
    g_argc = argc;
    g_argv = argv;
    // A pipe or socket whose reader went away answers EPIPE instead of
    // ending the game.
    signal(SIGPIPE, SIG_IGN);
    // The user sees what matters; the detail prints with -verbose.
    g_fVerboseOutput = false;
    MemoryManager::Init();
    ProcessProcessArguments();
    rel_csol.Output("Molvane runner %d.%d.%d.%d (Linux)\n", MOLVANE_VERSION_MAJOR, MOLVANE_VERSION_MINOR,
                    MOLVANE_VERSION_RELEASE, MOLVANE_VERSION_BUILD);
    SDL_InitSubSystem(SDL_INIT_EVENTS);
}

RunnerShell::RunnerShell(ShellClock& clock) : m_view(m_glView), m_delegate(m_view, m_engine, clock) {
    g_pGLView = &m_glView;
    m_glView.initWithFrame(kInitialFrameWidth, kInitialFrameHeight, false);
    dbg_csol.Output("Data path = <%s>\n", GetSavePrePend());
    PropagateGameName(nullptr);
    m_delegate.startGame();
    SetupDisplayLink();
}

RunnerShell::~RunnerShell() {
    if (g_pGLView == &m_glView) g_pGLView = nullptr;
}

double SteppedShellClock::Now() { return static_cast<double>(Timing_Time()) / 1000000.0; }

void RunSteppedEventLoop(RunnerShell& shell) {
    while (shell.delegate().engineState() != SHELL_ENDED) {
        const bool running = shell.delegate().engineState() == SHELL_RUNNING;
        const double fps = g_GameTimer.GetFPS();
        Timing_AdvanceSteppedClock(running ? static_cast<int64_t>(1000000.0 / (fps > 0.0 ? fps : 60.0))
                                           : kStartupTickMicros);
        shell.Tick();
    }
}

int RunnerMain(int argc, char** argv) {
    if (UsageRequested(argc, argv)) {
        PrintUsage(stdout, "runner");
        return 0;
    }
    for (const std::string& name : UnknownSwitches(argc, argv))
        fprintf(stderr, "runner: unknown switch %s (ignored; runner --help lists the switches)\n", name.c_str());
    RunnerPrepareProcess(argc, argv);
    // A recording played headless runs on the stepped clock: as fast as the
    // machine goes, the same way every time.
    const bool stepped = g_fHeadless && g_IO_Playback;
    if (stepped) Timing_UseSteppedClock(0);
    SteadyShellClock steadyClock;
    SteppedShellClock steppedClock;
    RunnerShell shell(stepped ? static_cast<ShellClock&>(steppedClock) : steadyClock);
    if (shell.delegate().engineState() == SHELL_DOWNLOAD_SETTINGS && g_fHeadless) {
        fprintf(stderr, "runner: no game data file found; usage: runner -game <file.ios> [-headless]\n");
        return 1;
    }
    if (stepped)
        RunSteppedEventLoop(shell);
    else
        RunEventLoop(shell.delegate());
    if (g_fGameRefused) return 1;
    return g_ReStart ? RestartRunner() : g_ReturnCode;
}
