#include "Platform/Timing.h"

#include <sys/time.h>
#include <time.h>

#include <atomic>

int64_t g_TimingStart = 0;
int g_SleepMargin = 10;

namespace {

constexpr int64_t kMaxSleep = 3000000;

std::atomic<bool> s_stepped{false};
std::atomic<int64_t> s_steppedNow{0};

int64_t WallClockMicros() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    return tv.tv_sec * 1000000LL + tv.tv_usec;
}

void PlatformSleep(int64_t micros) {
    timespec t{static_cast<time_t>(micros / 1000000), static_cast<long>(micros % 1000000) * 1000};
    nanosleep(&t, nullptr);
}

// Below this a wait is one last short sleep.
constexpr int64_t kLastSleep = 100;

// Waits out the rest of a precise sleep in ever shorter sleeps, each half of
// what is left, so the thread yields the core instead of spinning; a clock
// that steps back below start ends the wait.
void SleepOutRest(int64_t start, int64_t micros) {
    if (Timing_SteppedClock()) return;
    for (int64_t now = Timing_Time(); now >= start && now < start + micros; now = Timing_Time()) {
        const int64_t left = start + micros - now;
        PlatformSleep(left > kLastSleep ? left / 2 : left);
    }
}

}  // namespace

void Timing_Init() { g_TimingStart = WallClockMicros(); }

int64_t Timing_Time() {
    if (s_stepped.load(std::memory_order_relaxed)) return s_steppedNow.load(std::memory_order_relaxed);
    return WallClockMicros() - g_TimingStart;
}

void Timing_UseSteppedClock(int64_t start) {
    s_steppedNow.store(start, std::memory_order_relaxed);
    s_stepped.store(true, std::memory_order_relaxed);
}

void Timing_AdvanceSteppedClock(int64_t micros) { s_steppedNow.fetch_add(micros, std::memory_order_relaxed); }

bool Timing_SteppedClock() { return s_stepped.load(std::memory_order_relaxed); }

int64_t Timing_PreciseSleepPart(int64_t micros) {
    const int64_t margin = g_SleepMargin * 1000LL;
    return micros > margin ? micros - margin : 0;
}

void Timing_Sleep(int64_t micros, bool precise) {
    if (micros <= 0) return;
    if (micros > kMaxSleep) micros = kMaxSleep;
    if (!precise) {
        PlatformSleep(micros);
        return;
    }
    const int64_t start = Timing_Time();
    const int64_t sleepPart = Timing_PreciseSleepPart(micros);
    if (sleepPart > 0) PlatformSleep(sleepPart);
    SleepOutRest(start, micros);
}

void Timing_Wait(uint64_t micros, bool precise) { Timing_Sleep(static_cast<int64_t>(micros), precise); }
