// Main-loop state shared with the rest of the engine.
#pragma once

#include <atomic>
#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Run/Run_Event_Names.h"

// Number of the current game frame.
extern int g_GlobalGameFrame;

// The event being run: its type, number and action index.
extern int Current_Event_Type;
extern int Current_Event_Number;
extern int Current_Action_Index;

// Game state shown by the built-in variables.
extern int Score;
extern int Lives;
extern double Health;
extern bool Score_ShowCaption;
extern bool Lives_ShowCaption;
extern bool Health_ShowCaption;
extern bool Score_ShowCaptionSet;
// Caption texts (counted references, null for none).
extern RefString* Score_Caption;
extern RefString* Lives_Caption;
extern RefString* Health_Caption;
extern int Transition_Kind;
extern int Cursor_Sprite;
extern int Current_View;
extern int Current_Room;
extern int Fps;
extern float g_curRoomFPS;
extern int Game_Id;
extern const char* g_pGameDisplayName;
extern int g_ApplicationSurface;
extern int g_nFontTextureSize;
// Microseconds the last frame took.
extern int64_t g_DeltaTime;

// Codes of New_Room besides room indices.
constexpr int ROOM_NO_CHANGE = -1;
constexpr int ROOM_GAME_END = -100;
constexpr int ROOM_GAME_RESTART = -200;
constexpr int ROOM_GAME_ABORT = -400;  // after a fatal error or to run another game

// Shuts the engine down.
void Quit();
// Starts the game (first call only) and the frame clock; clears the pause.
void Run_Start();
// Pauses the game: frames then only tick audio and the debugger.
void Run_Pause();

// A frame timer. The time fields are atomic: the collector's thread reads
// the game timer's frames per second while the main thread updates it.
class CTimingSource {
public:
    std::atomic<int64_t> m_elapsed{0};    // microseconds while not paused
    std::atomic<int64_t> m_lastTime{0};   // time of the last update
    bool m_paused = false;
    bool m_fixedStep = false;             // advance one frame period per update
    double m_frameRate = 0.0;             // 0 or less: unpaced
    std::atomic<int64_t> m_lastDelta{0};  // microseconds between the last two updates

    void Reset();
    void SetFrameRate(double rate);
    void Update();
    // The fixed rate in fixed-step mode, else the measured rate, else 30.
    double GetFPS() const;
};

// The game's frame timer.
extern CTimingSource g_GameTimer;

// Main-loop state (microsecond times from Timing_Time).
extern int64_t g_curtime;
extern int64_t g_lasttime;
extern int64_t g_lastfpstime;
extern int g_newfps;
extern int g_RoomSpeed;
extern bool g_FixedTickUpdate;
// 0 pace by sleeping, 1 by swap interval where possible, 2 no pacing.
extern int g_FrameTimingMethod;
extern bool g_bRoomSpeedSync;
extern bool g_ForceSleepTiming;
extern uint8_t g_Sync;
// Vertical blanks the next flip waits for.
extern int g_SyncInterval;
// Display refresh rate in Hz.
extern float g_DisplayRefresh;
// 1 asks for a graphics device reset before the next frame.
extern int g_DoReset;
extern int64_t g_preFlipTime;
extern int64_t g_durationToPreFlip;
// delta_time: the last measured frame interval; -1 before the first.
extern int64_t g_Kez_LastTime;
extern int64_t g_Kez_DeltaTime;
extern int64_t g_KezDeltaTimeHistory;
extern int64_t g_Kez_DeltaTimeFrame;
extern bool Run_Running;
extern bool Run_Paused;

// One game step's stages; the installed step function drives them.
class DefaultSteps {
public:
    void Begin();
    void CheckLoadGame();
    void HandleIO();
    void Update();
    void Draw();
    void End();
    // True when the game must stop running.
    bool CheckRoomChange();
};
using StepFunction = void (*)(DefaultSteps&);
DefaultSteps* GetDefaultSteps();
// Null restores the default step.
void SetStepFunction(StepFunction function);

void SetCurrentRollbackFrame(int64_t frame);
int64_t GetCurrentRollbackFrame();
void SetConfirmedRollbackFrame(int64_t frame);
int64_t GetConfirmedRollbackFrame();
void SetInRollbackMultiplayer(bool on);
bool GetInRollbackMultiplayer();

// Baselines of the frame clock and the entry banner.
void MainLoop_Init();
// One frame; the frames per second, or 60 when the frame ended the game.
int MainLoop_Process();
// One game step.
void DoAStep();
void DoAStep_Begin();
void DoAStep_IO();
void DoAStep_Update();
void DoAStep_Draw();
void DoAstep_End();
// Applies New_Room; true when the game must stop running.
bool DoAStep_CheckRoomChange();
// Frees pooled script objects for at most the budget (microseconds);
// answers what is left of it.
int64_t CleanUpStructs(int64_t budget);
void UpdateDeltaTime();
// One step outside the timed loop (debugger stepping).
bool SingleStep();
void Run_Step();
void Run_ResizeEvent(int width, int height);
// The time-source stage of the step.
void HandleTimeSources();
// Deletes every call_later timer (game end and restart).
void Run_DestroyCallLaterTimers();
