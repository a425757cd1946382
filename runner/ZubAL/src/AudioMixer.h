// The mixing graph: one main bus, further buses that feed it, and the
// effects by handle. The render thread holds the mutex for a whole block.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "ZubAL/src/AudioBus.h"
#include "ZubAL/src/zubal_hooks.h"

class AudioMixer {
public:
    AudioMixer() { m_mainBus.SetMain(); }
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    zubal::mutex& GetMutex() { return m_mutex; }
    int CreateBus();
    void DestroyBus(AudioBus* bus);
    AudioBus* GetMainBus() { return &m_mainBus; }
    AudioBus* GetBusWithHandle(int handle);
    void LinkEmitterToBus(CEmitter* emitter, AudioBus* bus);
    void LinkEmitterToMainBus(CEmitter* emitter) { LinkEmitterToBus(emitter, &m_mainBus); }
    AudioBuffer& GetTempMixBuffer() { return m_tempBuffer; }
    AudioBuffer& GetBypassBuffer() { return m_bypassBuffer; }
    void ResizeAndClearBuffers(int sourceChannels, int deviceChannels, int frames);
    // Runs every bus and adds the main bus into out.
    void Process(float* out, int channels, int frames);
    void ProcessBus(AudioBus* bus, float* out, int channels, int frames);

    int CreateEffect(int type, const std::vector<double>& params);
    void DestroyEffect(int handle);
    std::shared_ptr<AudioEffect> GetFxWithHandle(int handle) const;
    void DeviceUpdated(const ZubAL_DeviceProps& props);

private:
    zubal::mutex m_mutex;
    AudioBus m_mainBus;
    std::vector<std::unique_ptr<AudioBus>> m_buses;
    AudioBuffer m_tempBuffer;
    AudioBuffer m_bypassBuffer;
    std::unordered_map<int, std::shared_ptr<AudioEffect>> m_effects;
};

extern AudioMixer* g_pAudioMixer;
// Properties of the current output device; zero without one.
ZubAL_DeviceProps ZubAL_DeviceGetProps();
