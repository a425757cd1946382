#include "Files/Run/Run_Main.h"

#include "Files/Graphics/Graphics_Device.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Standins.h"
#include "Platform/Console.h"
#include "Platform/Timing.h"

int g_GlobalGameFrame = 0;
int Current_Event_Type = 0;
int Current_Event_Number = 0;
int Current_Action_Index = 0;

int Score = 0;
int Lives = 0;
double Health = 0.0;
bool Score_ShowCaption = false;
bool Lives_ShowCaption = false;
bool Health_ShowCaption = false;
bool Score_ShowCaptionSet = false;
RefString* Score_Caption = nullptr;
RefString* Lives_Caption = nullptr;
RefString* Health_Caption = nullptr;
int Transition_Kind = 0;
int Cursor_Sprite = -1;
int Current_View = 0;
int Current_Room = 0;
int Fps = 0;
float g_curRoomFPS = 0.0f;
int Game_Id = 0;
const char* g_pGameDisplayName = "Made with Molvane";
int g_ApplicationSurface = -1;
int g_nFontTextureSize = 1024;
int64_t g_DeltaTime = 0;

int64_t g_curtime = 0;
int64_t g_lasttime = 0;
int64_t g_lastfpstime = 0;
int g_newfps = 0;
int g_RoomSpeed = 60;
bool g_FixedTickUpdate = true;
int g_FrameTimingMethod = 1;
bool g_bRoomSpeedSync = true;
bool g_ForceSleepTiming = false;
uint8_t g_Sync = 1;
int g_SyncInterval = 1;
float g_DisplayRefresh = 60.0f;
int g_DoReset = 0;
int64_t g_preFlipTime = 0;
int64_t g_durationToPreFlip = 0;
int64_t g_Kez_LastTime = -1;
int64_t g_Kez_DeltaTime = 0;
int64_t g_KezDeltaTimeHistory = 0;
int64_t g_Kez_DeltaTimeFrame = 0;
bool Run_Running = false;
bool Run_Paused = false;

namespace {

int64_t g_CurrentRollbackFrame = -1;
int64_t g_ConfirmedRollbackFrame = -1;
bool g_InRollbackMultiplayer = false;

}  // namespace

CTimingSource g_GameTimer;

namespace {
// The game timer starts unpaced in fixed-step mode.
[[maybe_unused]] const bool s_gameTimerReady = [] {
    g_GameTimer.m_fixedStep = true;
    g_GameTimer.Reset();
    return true;
}();
}  // namespace

void CTimingSource::Reset() {
    m_elapsed = 0;
    m_lastTime = m_frameRate > 0.0 ? Timing_Time() : 0;
    m_lastDelta = 0;
    m_paused = false;
}

void CTimingSource::SetFrameRate(double rate) {
    m_frameRate = rate;
    Reset();
}

void CTimingSource::Update() {
    const int64_t last = m_lastTime;
    const int64_t now = m_frameRate > 0.0 && m_fixedStep ? last + static_cast<int64_t>(1.0 / m_frameRate * 1000000.0)
                                                         : Timing_Time();
    m_lastDelta = now - last;
    if (!m_paused) m_elapsed += m_lastDelta;
    m_lastTime = now;
}

double CTimingSource::GetFPS() const {
    if (m_frameRate > 0.0 && m_fixedStep) return m_frameRate;
    const int64_t delta = m_lastDelta;
    return delta >= 1 ? 1000000.0 / static_cast<double>(delta) : 30.0;
}

void SetCurrentRollbackFrame(int64_t frame) { g_CurrentRollbackFrame = frame; }
int64_t GetCurrentRollbackFrame() { return g_CurrentRollbackFrame; }
void SetConfirmedRollbackFrame(int64_t frame) { g_ConfirmedRollbackFrame = frame; }
int64_t GetConfirmedRollbackFrame() { return g_ConfirmedRollbackFrame; }
void SetInRollbackMultiplayer(bool on) { g_InRollbackMultiplayer = on; }
bool GetInRollbackMultiplayer() { return g_InRollbackMultiplayer; }

void MainLoop_Init() {
    const int64_t now = Timing_Time();
    g_lasttime = now;
    g_lastfpstime = now;
    g_curtime = now;
    Fps = 0;
    g_newfps = 0;
    ProcessMessages();
    dbg_csol.Output("**********************************.\n");
    dbg_csol.Output("Entering main loop.\n");
    dbg_csol.Output("**********************************.\n");
    g_Kez_LastTime = Timing_Time();
}

void Run_Start() {
    if (!Run_Running) {
        Run_Running = true;
        StartGame(false);
    }
    Run_Paused = false;
    MainLoop_Init();
    if (g_bWaitForDebuggerConnect) {
        Run_Paused = true;
        dbg_csol.Output("...Waiting for debugger to connect...\n");
    }
}

void Run_Pause() { Run_Paused = true; }

bool SingleStep() {
    ProcessMessages();
    DoAStep();
    if (New_Room == ROOM_NO_CHANGE && Draw_Automatic) {
        GR_D3D_Finish_Frame(true);
        GR_D3D_Start_Frame();
    }
    const bool stop = DoAStep_CheckRoomChange();
    if (!stop) ProcessMessages();
    return stop;
}

void Run_Step() {
    if (Run_Running && Run_Paused) SingleStep();
}
