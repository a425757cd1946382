#include "Files/Run/Run_Frame.h"

#include <algorithm>
#include <cmath>

#include "Files/Code/Code_String.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Font/Font_FreeType.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Run/Run_Standins.h"
#include "Files/Time/Time_Source.h"
#include "Platform/JobManager.h"
#include "Platform/MemoryManager.h"
#include "Platform/Thread.h"
#include "Platform/Timing.h"

namespace {

// Pooled objects released between two looks at the clock.
constexpr int RELEASES_PER_CLOCK_CHECK = 8;
constexpr int64_t MAX_SLEEP_BUDGET = 1000000;

// Holds the buffer mutex for the rest of the frame.
class BufferLock {
public:
    BufferLock() { g_pBufferMutex->Lock(); }
    ~BufferLock() { g_pBufferMutex->Unlock(); }
    BufferLock(const BufferLock&) = delete;
    BufferLock& operator=(const BufferLock&) = delete;
};

int TimerFPS() { return static_cast<int>(g_GameTimer.GetFPS()); }

void TickTimeSourceRoots(int64_t elapsed) {
    if (g_pGlobalTimeSource != nullptr) g_pGlobalTimeSource->Tick(elapsed);
    if (g_pSDTimeSourceParent != nullptr) g_pSDTimeSourceParent->Tick(elapsed);
}

// Releases the list's objects from its head; false when the budget ran out
// first, leaving the rest of the list in place.
bool ReleaseFreeList(ZubObjectBase*& head, int64_t start, int64_t budget) {
    for (int released = 1; head != nullptr; ++released) {
        ZubObjectBase* object = head;
        head = object->m_pNext;
        delete object;
        if (released % RELEASES_PER_CLOCK_CHECK != 0 || Timing_Time() - start <= budget) continue;
        if (head != nullptr) head->m_pPrev = nullptr;
        return false;
    }
    return true;
}

// Jobs, then pooled objects, then sleep for what is left of the budget.
void WaitForFrame(int64_t budget) {
    if (g_pJobMan != nullptr) budget = g_pJobMan->Process(budget);
    budget = CleanUpStructs(budget);
    VectorShapeCache_Prune();
    if (budget > 0) Timing_Wait(static_cast<uint64_t>(budget), true);
}

void CountFrame() {
    const int64_t now = Timing_Time();
    g_lasttime = now;
    if (now < g_lastfpstime) g_lastfpstime = now;
    if (now / 1000000 > g_lastfpstime / 1000000) {
        Fps = g_newfps;
        g_newfps = 0;
        g_lastfpstime = now;
    }
    ++g_newfps;
    ++g_GlobalGameFrame;
}

// Time, time sources, the game timer and the wait before the step.
void PaceFrame() {
    const int64_t prev = g_curtime;
    const int64_t now = Timing_Time();
    g_curtime = now;
    if (now < g_lasttime) g_lasttime = now;
    TickTimeSourceRoots(now - prev);

    g_GameTimer.Update();
    const bool fixed = g_GameTimer.m_fixedStep;
    const int roomSpeed = fixed ? TimerFPS() : 60;
    g_FixedTickUpdate = fixed;
    g_RoomSpeed = roomSpeed;

    int64_t budget = Frame_SleepBudget(fixed, roomSpeed);
    if (g_FrameTimingMethod != 2 && g_bRoomSpeedSync) {
        g_DisplayRefresh = Display_GetRefreshRate();
        WaitForFrame(Frame_SwapIntervalPacing(budget, roomSpeed, fixed));
    }
    CountFrame();
}

// Everything after the wait, under the buffer mutex.
int StepFrame() {
    const BufferLock lock;
    Audio_Tick();
    if (Run_Paused) {
        TickDebugger();
        return TimerFPS();
    }
    if (g_DoReset == 1) {
        GR_D3D_Reset();
        g_DoReset = 0;
    }
    GR_D3D_Start_Frame();
    DoAStep();
    IO_Render();
    GR_D3D_Finish_Frame(New_Room < 0 && Draw_Automatic);
    ++g_GlyphCacheFrame;
    g_durationToPreFlip = g_preFlipTime - g_lasttime;

    if (g_pExecuteGame != nullptr) New_Room = ROOM_GAME_ABORT;
    if (DoAStep_CheckRoomChange()) return 60;
    TickDebugger();
    UpdateDeltaTime();
    return TimerFPS();
}

}  // namespace

int64_t Frame_SleepBudget(bool fixed, int roomSpeed) {
    if (!fixed) return 0;
    const float period = 1000000.0f / static_cast<float>(roomSpeed);
    const float left = period - static_cast<float>(g_curtime - g_lasttime);
    return static_cast<int64_t>(std::clamp(left, 0.0f, static_cast<float>(MAX_SLEEP_BUDGET)));
}

int64_t Frame_SwapIntervalPacing(int64_t budget, int roomSpeed, bool fixed) {
    if (g_FrameTimingMethod != 1 || g_ForceSleepTiming) return budget;
    g_SyncInterval = g_Sync;
    if (!fixed) return budget;
    const float ratio = g_DisplayRefresh / static_cast<float>(roomSpeed);
    const float whole = std::floor(ratio);
    const float fraction = ratio - whole;
    if (!(std::min(fraction, 1.0f - fraction) < 0.1f)) return budget;
    const int interval = static_cast<int>(fraction > 1.0f - fraction ? std::ceil(ratio) : whole);
    if (interval > 4) return budget;
    g_SyncInterval = std::max(interval, static_cast<int>(g_Sync));
    return 0;
}

int64_t CleanUpStructs(int64_t budget) {
    if (budget <= 0) return 0;
    const int64_t start = Timing_Time();
    for (ZubObjectBase*& head : ZubObjectBase::ms_pFreeList)
        if (!ReleaseFreeList(head, start, budget)) break;
    return std::max<int64_t>(0, start + budget - Timing_Time());
}

void UpdateDeltaTime() {
    const int64_t now = Timing_Time();
    const float period = g_RoomSpeed > 0 ? 1000000.0f / static_cast<float>(g_RoomSpeed) : 16666.666f;
    const int64_t last = g_Kez_LastTime != -1 ? g_Kez_LastTime : now - static_cast<int64_t>(period);
    g_Kez_DeltaTime = now - last;
    g_KezDeltaTimeHistory = g_Kez_DeltaTime;
    g_DeltaTime = g_Kez_DeltaTime;
    g_Kez_LastTime = now;
    ++g_Kez_DeltaTimeFrame;
}

int MainLoop_Process() {
    try {
        NurseryReset();
        MemoryManager::Memory_Tick();
        PaceFrame();
        return StepFrame();
    } catch (const ZubKezException& e) {
        ZubCatchKezException(e);
    }
}
