// The output device of this platform: SDL2's audio callback pulls blocks
// from the mixer.
#pragma once

#include <cstdint>

#include "ZubAL/src/ZubOpenAL/ALInternal.h"

// A new output device; on failure it has set AL_INVALID_OPERATION.
ALCdevice_struct* CreateOutputDevice();

// Channel count kept for the count the output reports (1, 2, 4, 6, 7, 8;
// anything else warns and mixes stereo), and the device format for it.
int32_t OutputChannelsFor(int32_t reported);
int32_t OutputFormatFor(int32_t channels);

// Hands the removal of the open output to the device listener; the device
// watches SDL's events for it.
void OutputDevice_HandleEvent(const void* sdlEvent);
// SDL's id of the open output device (0 for none).
uint32_t OutputDevice_OpenId();
