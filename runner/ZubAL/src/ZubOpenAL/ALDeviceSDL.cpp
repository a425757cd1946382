#include <SDL2/SDL.h>

#include <atomic>

#include "ZubAL/src/DebugSignal.h"
#include "ZubAL/src/ZubOpenAL/ALDeviceOutput.h"

namespace {

std::atomic<SDL_AudioDeviceID> s_openDevice{0};

// Sees every event as it is queued (on any thread); only sets a flag.
int WatchEvents(void*, SDL_Event* event)
{
    OutputDevice_HandleEvent(event);
    return 0;
}

// SDL's channel orders are the base orders of the panning layouts.
struct ALCdevice_sdl : ALCdevice_struct {
    enum State { Created = 1, Initialised = 2, Started = 4 };

    ALCdevice_sdl()
    {
        if (!InitOutput()) {
            Deinit();
            g_ALError = AL_INVALID_OPERATION;
        }
    }
    ~ALCdevice_sdl() override { Deinit(); }

    bool InitOutput();
    void Deinit();
    void startPlayback() override;
    void stopPlayback() override;
    void pausePlayback() override { stopPlayback(); }
    void resumePlayback() override { startPlayback(); }
    bool IsInitialised() const { return (m_state & (Created | Initialised)) == (Created | Initialised); }
    static void RenderCallback(void* userdata, Uint8* stream, int len);

    SDL_AudioDeviceID m_device = 0;
    int m_state = 0;
};

bool ALCdevice_sdl::InitOutput()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        zubal::log::_prelog(zubal::log::Error, "Error: Failed to find audio output component\n");
        return false;
    }
    m_state |= Initialised;
    SDL_AudioSpec info{};
    if (SDL_GetDefaultAudioInfo(nullptr, &info, 0) != 0) {
        info.freq = 48000;
        info.channels = 2;
    }
    int32_t channels = OutputChannelsFor(info.channels);
    SDL_AudioSpec want{};
    want.freq = info.freq > 0 ? info.freq : 48000;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = 512;
    want.callback = RenderCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        zubal::log::_prelog(zubal::log::Error, "Error: Failed to create audio output unit [%d]\n", -1);
        return false;
    }
    m_state |= Created;
    s_openDevice = m_device;
    SDL_AddEventWatch(WatchEvents, nullptr);
    format = OutputFormatFor(channels);
    frequency = want.freq;
    numChannels = channels;
    return true;
}

void ALCdevice_sdl::Deinit()
{
    if (m_state & Started) {
        SDL_PauseAudioDevice(m_device, 1);
        m_state &= ~Started;
    }
    if (m_state & Created) {
        SDL_DelEventWatch(WatchEvents, nullptr);
        SDL_CloseAudioDevice(m_device);
        s_openDevice.compare_exchange_strong(m_device, 0);
        m_device = 0;
        m_state &= ~Created;
    }
    if (m_state & Initialised) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_state &= ~Initialised;
    }
}

void ALCdevice_sdl::startPlayback()
{
    if (m_state & Started) {
        zubal::log::_prelog(zubal::log::Warning,
                            "Warning: Audio output start request rejected - device is already active\n");
        return;
    }
    if (!IsInitialised()) {
        zubal::log::_prelog(zubal::log::Warning,
                            "Warning: Audio output start request rejected - device has not been initialised\n");
        return;
    }
    SDL_PauseAudioDevice(m_device, 0);
    m_state |= Started;
}

void ALCdevice_sdl::stopPlayback()
{
    if (!(m_state & Started)) {
        zubal::log::_prelog(zubal::log::Warning,
                            "Warning: Audio output stop request rejected - device is already inactive\n");
        return;
    }
    if (!IsInitialised()) {
        zubal::log::_prelog(zubal::log::Warning,
                            "Warning: Audio output stop request rejected - device has not been initialised\n");
        return;
    }
    SDL_PauseAudioDevice(m_device, 1);
    m_state &= ~Started;
}

void ALCdevice_sdl::RenderCallback(void* userdata, Uint8* stream, int len)
{
    auto* device = static_cast<ALCdevice_sdl*>(userdata);
    int32_t frames = len / static_cast<int32_t>(sizeof(float) * device->numChannels);
    device->Resync(frames);
    aluMixData(device, stream, frames, true);
    aluAdvanceSource(device, frames);
}

}  // namespace

ALCdevice_struct* CreateOutputDevice() { return new ALCdevice_sdl; }

int32_t OutputChannelsFor(int32_t reported)
{
    switch (reported) {
    case 1:
    case 2:
    case 4:
    case 6:
    case 7:
    case 8:
        return reported;
    default:
        zubal::log::_prelog(zubal::log::Warning,
                            "Warning: Audio output channel count (%d) is unsupported - defaulting to a stereo mix\n",
                            reported);
        return 2;
    }
}

int32_t OutputFormatFor(int32_t channels)
{
    switch (channels) {
    case 1:
        return AL_FORMAT_MONO_FLOAT32;
    case 4:
        return AL_FORMAT_QUAD32;
    case 6:
        return AL_FORMAT_51CHN32;
    case 7:
        return AL_FORMAT_61CHN32;
    case 8:
        return AL_FORMAT_71CHN32;
    default:
        return AL_FORMAT_STEREO_FLOAT32;
    }
}

void OutputDevice_HandleEvent(const void* sdlEvent)
{
    const auto* event = static_cast<const SDL_Event*>(sdlEvent);
    if (event->type == SDL_AUDIODEVICEREMOVED && !event->adevice.iscapture &&
        event->adevice.which == s_openDevice.load())
        DeviceListener::DeviceUpdated();
}

uint32_t OutputDevice_OpenId() { return s_openDevice.load(); }
