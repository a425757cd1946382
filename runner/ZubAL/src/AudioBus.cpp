#include "ZubAL/src/AudioBus.h"

#include <algorithm>
#include <utility>

#include "ZubAL/src/AudioMixer.h"

int AudioBus::handle_src = 0;

std::shared_ptr<AudioEffect> AudioBus::GetEffect(int slot) const
{
    if (slot < 0 || slot >= NUM_SLOTS)
        return {};
    return m_slots[slot];
}

void AudioBus::SetEffect(int slot, std::shared_ptr<AudioEffect> effect)
{
    if (slot < 0 || slot >= NUM_SLOTS)
        return;
    std::shared_ptr<AudioEffect> previous;
    if (g_pAudioMixer) {
        zubal::lock_guard lock(g_pAudioMixer->GetMutex());
        previous = std::exchange(m_slots[slot], std::move(effect));
    } else {
        previous = std::exchange(m_slots[slot], std::move(effect));
    }
}

void AudioBus::LinkEmitter(CEmitter* emitter)
{
    if (std::find(m_emitters.begin(), m_emitters.end(), emitter) == m_emitters.end())
        m_emitters.push_back(emitter);
}

void AudioBus::UnlinkEmitter(CEmitter* emitter)
{
    auto it = std::find(m_emitters.begin(), m_emitters.end(), emitter);
    if (it != m_emitters.end())
        m_emitters.erase(it);
}

void AudioBus::Process(int channels, int frames)
{
    if (m_bypass)
        return;
    if (!m_isMain && m_emitters.empty())
        return;
    float* data = m_mixBuffer.GetData();
    for (auto& slot : m_slots)
        if (slot)
            slot->Process(data, channels, frames);
    m_gainStage.Process(data, channels, frames);
}
