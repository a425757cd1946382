// The last mixed block for the debug view, double-buffered so the render
// thread never waits for the reader; and the device-change flags and mix
// timing shared between the output device and the library.
#pragma once

#include <atomic>
#include <cstdint>

#include "ZubAL/src/AudioBuffer.h"
#include "ZubAL/src/zubal_hooks.h"

class DebugSignal {
public:
    void Store(const AudioBuffer& buffer);
    const AudioBuffer& Acquire();
    void Release();

private:
    AudioBuffer m_buffers[2];
    zubal::mutex m_mutex;
    int m_acquired = -1;
    int m_write = 0;
};

// Where the mixer hands each main-path block while debug mode is on.
extern std::atomic<DebugSignal*> g_pMixerDebugSignal;

class DeviceListener {
public:
    static void DeviceUpdated();
    // True once per device change.
    static bool DeviceWasUpdated();
    static bool DeviceIsInitial() { return s_deviceIsInitial; }
    static void FinishedMix(int64_t timeNs, int32_t frames, int32_t sampleRate);
    // Frames of time past the next expected mix beyond frames; waits until
    // at least frames have passed.
    static int64_t GetContextSyncStep(int32_t frames, int32_t sampleRate);
    // Back to a first device (library restart in tests).
    static void ResetForInitialDevice();

private:
    static std::atomic<bool> s_deviceUnchanged;
    static bool s_deviceIsInitial;
    static std::atomic<int64_t> s_nextMixTime;
    static double s_frameFrac;
};
