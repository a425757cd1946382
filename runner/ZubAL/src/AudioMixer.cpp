#include "ZubAL/src/AudioMixer.h"

#include <algorithm>

#include "ZubAL/src/Emitter.h"

AudioMixer* g_pAudioMixer = nullptr;

namespace {

void AddInto(float* out, const float* in, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] += in[i];
}

}  // namespace

int AudioMixer::CreateBus()
{
    zubal::lock_guard lock(m_mutex);
    m_buses.push_back(std::make_unique<AudioBus>());
    return m_buses.back()->GetHandle();
}

void AudioMixer::DestroyBus(AudioBus* bus)
{
    auto it = std::find_if(m_buses.begin(), m_buses.end(), [bus](const auto& b) { return b.get() == bus; });
    if (it == m_buses.end())
        return;
    zubal::lock_guard lock(m_mutex);
    for (CEmitter* emitter : bus->GetLinkedEmitters())
        emitter->SetBus(&m_mainBus);
    m_buses.erase(it);
}

AudioBus* AudioMixer::GetBusWithHandle(int handle)
{
    if (m_mainBus.GetHandle() == handle)
        return &m_mainBus;
    for (auto& bus : m_buses)
        if (bus->GetHandle() == handle)
            return bus.get();
    return nullptr;
}

void AudioMixer::LinkEmitterToBus(CEmitter* emitter, AudioBus* bus)
{
    if (!emitter || emitter->GetBus() == bus)
        return;
    zubal::lock_guard lock(m_mutex);
    if (AudioBus* current = emitter->GetBus())
        current->UnlinkEmitter(emitter);
    bus->LinkEmitter(emitter);
    emitter->SetBus(bus);
}

void AudioMixer::ResizeAndClearBuffers(int sourceChannels, int deviceChannels, int frames)
{
    m_tempBuffer.ExpandToFit(sourceChannels, frames);
    m_bypassBuffer.ExpandToFit(deviceChannels, frames);
    m_mainBus.GetMixBuffer().ExpandToFit(deviceChannels, frames);
    for (auto& bus : m_buses)
        bus->GetMixBuffer().ExpandToFit(deviceChannels, frames);
}

void AudioMixer::Process(float* out, int channels, int frames)
{
    const bool sum = channels >= 1 && frames >= 1;
    const size_t count = sum ? static_cast<size_t>(channels) * frames : 0;
    for (auto& bus : m_buses) {
        bus->Process(channels, frames);
        if (sum)
            AddInto(m_mainBus.GetMixBuffer().GetData(), bus->GetMixBuffer().GetData(), count);
    }
    m_mainBus.Process(channels, frames);
    if (sum)
        AddInto(out, m_mainBus.GetMixBuffer().GetData(), count);
}

void AudioMixer::ProcessBus(AudioBus* bus, float* out, int channels, int frames)
{
    bus->Process(channels, frames);
    if (channels >= 1 && frames >= 1)
        AddInto(out, bus->GetMixBuffer().GetData(), static_cast<size_t>(channels) * frames);
}

int AudioMixer::CreateEffect(int type, const std::vector<double>& params)
{
    std::shared_ptr<AudioEffect> effect = AudioEffect::Create(type, params, ZubAL_DeviceGetProps());
    if (!effect)
        return -1;
    int handle = effect->GetHandle();
    m_effects[handle] = std::move(effect);
    return handle;
}

void AudioMixer::DestroyEffect(int handle) { m_effects.erase(handle); }

std::shared_ptr<AudioEffect> AudioMixer::GetFxWithHandle(int handle) const
{
    auto it = m_effects.find(handle);
    return it != m_effects.end() ? it->second : nullptr;
}

void AudioMixer::DeviceUpdated(const ZubAL_DeviceProps& props)
{
    zubal::lock_guard lock(m_mutex);
    for (auto& [handle, effect] : m_effects)
        effect->DeviceUpdated(props);
}
