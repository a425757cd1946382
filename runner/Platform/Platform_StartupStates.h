// The application's start-up states and the per-tick step that drives them:
// start the engine, show the splash, run the second start-up pass, then one
// engine frame per tick until the game ends.
#pragma once

// Seconds on some steady clock; tests hand in a clock they move themselves.
class ShellClock {
public:
    virtual ~ShellClock() = default;
    virtual double Now() = 0;
};

class SteadyShellClock final : public ShellClock {
public:
    double Now() override;
};

// What the states ask of the window and its GL view.
class ShellView {
public:
    virtual ~ShellView() = default;
    // The view finished making its GL context.
    virtual bool ContextCreated() = 0;
    // Opens a frame; with drawSplash the splash is drawn fitted to the view.
    virtual void BeginRender(bool drawSplash) = 0;
    // Closes the frame; flush shows it.
    virtual void EndRender(int width, int height, bool flip, bool flush) = 0;
    // Clears colour and depth to opaque black.
    virtual void ClearToBlack() = 0;
    // The size of the window's content (0 x 0 without one).
    virtual void ContentSize(int& width, int& height) = 0;
    virtual void Unhide() = 0;
    // Applies the game's window options and shows the window.
    virtual void ShowWindow() = 0;
    virtual void ToggleFullScreen() = 0;
    // Hands the mouse state the view collected to the engine.
    virtual void UpdateEvents() = 0;
};

// The engine's entry points the states call.
class ShellEngine {
public:
    virtual ~ShellEngine() = default;
    virtual void Startup() = 0;
    virtual void SecondPass() = 0;
    virtual void Process() = 0;
    virtual void End() = 0;
};

// The start-up states (engineState).
enum ShellState {
    SHELL_DOWNLOAD_SETTINGS = 0,
    SHELL_DOWNLOADING = 1,
    SHELL_DOWNLOADED = 2,
    SHELL_EXPAND = 3,
    SHELL_DOWNLOAD_FAILED = 4,
    SHELL_START_ENGINE = 5,
    SHELL_SPLASH_PAUSE = 6,
    SHELL_SPLASH = 7,
    SHELL_SPLASH_HOLD = 8,
    SHELL_SECOND_PASS = 9,
    SHELL_RUNNING = 11,
    SHELL_ENDING = 12,
    SHELL_ENDED = 13,
};

class Mac_RunnerAppDelegate {
public:
    Mac_RunnerAppDelegate(ShellView& view, ShellEngine& engine, ShellClock& clock);

    int engineState() const { return m_engineState; }
    // Finds the game file (-game, else game.ios beside the executable) and
    // enters the first state: 5 for a game file, 3 for a ".zip" package, 0
    // (download mode, window shown at once) when there is none.
    void startGame();
    // Sets the state and notes when it was entered.
    void enterState(int state);
    // At least this long in the current state, or always under -runTest.
    bool beenInStateForSecs(double seconds) const;
    // One tick of the state machine.
    void performGameStep();
    // A quit request: ends the engine at once through state 12.
    void applicationShouldTerminate();
    // The window is closing: the next tick ends the engine.
    void windowWillClose();

    // Runs exactly one frame while the game is paused.
    bool singleStep = false;

private:
    void DoStateWork();
    void StartEngine();
    // Opens a frame (with or without the splash) and shows it as it is.
    void PresentFrame(bool drawSplash);
    void SecondPass();
    void RunFrame();

    ShellView& m_view;
    ShellEngine& m_engine;
    ShellClock& m_clock;
    int m_engineState = SHELL_DOWNLOAD_SETTINGS;
    double m_dateStateEntered = 0.0;
};
