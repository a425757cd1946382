// A device layer with a pull device, its context and a mixer, rendered into
// memory block by block; the library's log lines are captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZubAL/src/AudioMixer.h"
#include "ZubAL/src/DebugSignal.h"
#include "ZubAL/src/ZubOpenAL/ALInternal.h"
#include "ZubAL/src/zubal_hooks.h"

namespace audiotest {

struct LogLine {
    int level;
    std::string text;
};

inline std::vector<LogLine>& Logs()
{
    static std::vector<LogLine> logs;
    return logs;
}

inline void CaptureLog(int level, const char* text) { Logs().push_back({level, text}); }

inline bool Logged(const std::string& text)
{
    for (const LogLine& line : Logs())
        if (line.text == text)
            return true;
    return false;
}

// A clock the test moves by hand.
inline int64_t& FakeNow()
{
    static int64_t now = 1'000'000'000;
    return now;
}
inline int64_t FakeClock() { return FakeNow(); }

class DeviceLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        static const zubal_log_fns_t kLog = {CaptureLog};
        ZubAL_SetLogFunctions(&kLog);
        Logs().clear();
        g_audioTimestamp = 0;
        g_mixerTimestamp = 0;
        device = static_cast<ALCdevice_pull*>(zubalcOpenDevice("pull"));
        context = zubalcCreateContext(device, nullptr);
        zubalcMakeContextCurrent(context);
        g_pAudioMixer = mixer = new AudioMixer;
        zubalGetError();
    }

    void TearDown() override
    {
        g_pAudioMixer = nullptr;
        delete mixer;
        zubalcMakeContextCurrent(nullptr);
        zubalcDestroyContext(context);
        zubalcCloseDevice(device);
        ZubAL_SetLogFunctions(nullptr);
        zubal::set_clock(nullptr);
    }

    // Output in float (channels per frame) or 16-bit.
    void UseFormat(int32_t format, int32_t frequency = 48000)
    {
        device->format = format;
        device->frequency = frequency;
        device->initPanning();
    }

    std::vector<float> RenderFloat(int32_t frames)
    {
        std::vector<float> out(static_cast<size_t>(frames) * channelsFromFormat(device->format));
        device->Render(out.data(), frames);
        return out;
    }

    std::vector<int16_t> Render16(int32_t frames)
    {
        std::vector<int16_t> out(static_cast<size_t>(frames) * channelsFromFormat(device->format));
        device->Render(out.data(), frames);
        return out;
    }

    // A buffer over the given samples (kept alive by the test).
    uint32_t MakeBuffer(int32_t format, const void* data, int32_t bytes, int32_t frequency = 48000)
    {
        uint32_t buffer = 0;
        zubalGenBuffers(1, &buffer);
        zubalBufferData(buffer, format, data, bytes, frequency);
        return buffer;
    }

    uint32_t MakeSource(uint32_t buffer = 0)
    {
        uint32_t source = 0;
        zubalGenSources(1, &source);
        if (buffer)
            zubalSourcei(source, AL_BUFFER, static_cast<int32_t>(buffer));
        return source;
    }

    ALsource* Source(uint32_t name) { return context->FindSource(name); }

    int32_t State(uint32_t source)
    {
        int32_t state = 0;
        zubalGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }

    ALCdevice_pull* device = nullptr;
    ALCcontext_struct* context = nullptr;
    AudioMixer* mixer = nullptr;
};

}  // namespace audiotest
