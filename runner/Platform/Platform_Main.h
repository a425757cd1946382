// The application: entry, the engine's start-up, frame and shutdown as the
// start-up states call them, the desktop window's creation, the event loop
// that drives the states, and the restart into another game.
#pragma once

#include <string>
#include <vector>

#include "Platform/Platform_StartupStates.h"
#include "Platform/Platform_View.h"

// The process arguments as main received them.
extern int g_argc;
extern char** g_argv;
// The process arguments were handed to ProcessCommandLine.
extern bool g_CommandLineProcessed;
// The game runs from a file present at start (false in download mode).
extern bool g_PackageBuild;
// The requested game file: its name, then its full path once found.
constexpr int REQUESTED_FILE_SIZE = 2048;
extern char g_requestedExecutableFile[REQUESTED_FILE_SIZE];
// The application's delegate while the event loop runs.
extern Mac_RunnerAppDelegate* macRunnerDelegate;

// The engine's start-up: banner, command line, first pass, window.
void Mac_Startup();
// Builds g_pCommandLine when there is none (the process arguments, the game
// file, the output files), processes it, then adds the launch parameters of
// MOLVANE_INITIAL_LAUNCH_PARAMETERS as game arguments.
void Mac_ReadCommandLine();
// One engine frame.
int Mac_Process();
// Shuts the engine down.
void Mac_End();
// Called once the game's header fixed the window size: sizes, shows and
// places the window and tells a waiting launcher that it is up.
void CreateDesktopWindow(int width, int height);

// The position asked for by MOLVANE_INITIAL_WINDOW_X and _Y; false unless
// both are set.
bool InitialWindowPosition(int& x, int& y);
// Writes one byte of value 1 to the pipe MOLVANE_EXEC_NOTIFY_PIPE names and
// closes it; any other descriptor (not a pipe, not open, 0 to 2) is left
// alone. The variable is removed either way.
void NotifyExecPipe();

// The command line split into arguments: blanks (bytes below 33) separate,
// double quotes group and are dropped.
std::vector<std::string> SplitCommandLine(const char* commandLine);
// The process arguments as one command line, quoting those that need it.
std::string JoinArguments(int first, int argc, char** argv);

// Replaces the process with this program started on g_pCommandLine (plus
// -headless when it runs headless), without a shell; answers 1 only when
// that fails.
int RestartRunner();

// The application's GL view and window as the states see them.
class DesktopView final : public ShellView {
public:
    explicit DesktopView(ZubGLView& view) : m_view(view) {}
    bool ContextCreated() override;
    void BeginRender(bool drawSplash) override;
    void EndRender(int width, int height, bool flip, bool flush) override;
    void ClearToBlack() override;
    void ContentSize(int& width, int& height) override;
    void Unhide() override;
    void ShowWindow() override;
    void ToggleFullScreen() override;
    // The mouse into the engine's event record.
    void UpdateEvents() override;

private:
    ZubGLView& m_view;
};

// One tick of the event loop: handles the pending window events (waiting
// for one while no game runs), then steps the delegate unless the window is
// minimised.
void RunEventLoopTick(Mac_RunnerAppDelegate& delegate, bool& minimised);
// Pumps the window's events and steps the delegate until its state is 13.
void RunEventLoop(Mac_RunnerAppDelegate& delegate);
// The engine's entry points for the states.
class EngineEntries final : public ShellEngine {
public:
    void Startup() override;
    void SecondPass() override;
    void Process() override;
    void End() override;
};

// Everything before the shell exists: the memory manager, the process
// arguments, the event subsystem.
void RunnerPrepareProcess(int argc, char** argv);

// One run of the application on a clock of the caller's: the GL view, the
// engine entries and the start-up state machine, started on the game file
// the command line names.
class RunnerShell {
public:
    explicit RunnerShell(ShellClock& clock);
    ~RunnerShell();
    RunnerShell(const RunnerShell&) = delete;
    RunnerShell& operator=(const RunnerShell&) = delete;

    Mac_RunnerAppDelegate& delegate() { return m_delegate; }
    // One tick of the event loop.
    void Tick() { RunEventLoopTick(m_delegate, m_minimised); }

private:
    ZubGLView m_glView;
    DesktopView m_view;
    EngineEntries m_engine;
    Mac_RunnerAppDelegate m_delegate;
    bool m_minimised = false;
};

// Seconds of the engine's clock (the stepped clock when it is on).
class SteppedShellClock final : public ShellClock {
public:
    double Now() override;
};

// Ticks the shell until it ends, moving the stepped clock one frame period
// (the game timer's rate) per running tick.
void RunSteppedEventLoop(RunnerShell& shell);

// The whole application; answers the process's exit status. Re-executes
// the program when the engine asked to restart with another command line.
int RunnerMain(int argc, char** argv);
