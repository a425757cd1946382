// The engine clock: microseconds since start-up, and a sleep that can end on
// time by sleeping short and waiting out the rest in shorter sleeps.
#pragma once

#include <cstdint>

// Wall-clock microseconds at Timing_Init; 0 before it.
extern int64_t g_TimingStart;
// Milliseconds at the end of a precise sleep waited out in short sleeps.
extern int g_SleepMargin;

void Timing_Init();
// Microseconds since Timing_Init, from the wall clock (or the stepped clock).
int64_t Timing_Time();
// A stepped clock for deterministic runs: Timing_Time answers the start and
// moves only by Timing_AdvanceSteppedClock; sleeps never spin on it.
void Timing_UseSteppedClock(int64_t start);
void Timing_AdvanceSteppedClock(int64_t micros);
bool Timing_SteppedClock();
// Sleeps at most 3 s; a precise sleep wakes g_SleepMargin ms early and
// waits out the rest in halving sleeps, never spinning.
void Timing_Sleep(int64_t micros, bool precise);
void Timing_Wait(uint64_t micros, bool precise);
// The part of a precise sleep of the given length handed to the platform in
// one sleep.
int64_t Timing_PreciseSleepPart(int64_t micros);
