// Pacing of the frame: the sleep budget and the swap interval.
#pragma once

#include <cstdint>

// Microseconds left of this frame's period at the room speed (0 when not
// in fixed-step mode), within 0 .. 1,000,000.
int64_t Frame_SleepBudget(bool fixed, int roomSpeed);
// With method 1, sets g_SyncInterval and, when the display refresh is
// within 0.1 of a multiple (up to 4) of the room speed, lets the flip pace
// the frame: the budget becomes 0. Answers the budget.
int64_t Frame_SwapIntervalPacing(int64_t budget, int roomSpeed, bool fixed);
