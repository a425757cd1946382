// A mixing stage: voices of the linked emitters mix into its buffer, then
// up to eight effects and its own gain stage process it.
#pragma once

#include <memory>
#include <vector>

#include "ZubAL/src/AudioBuffer.h"
#include "ZubAL/src/AudioEffect.h"
#include "ZubAL/src/GainEffect.h"

class CEmitter;

class AudioBus {
public:
    static constexpr int NUM_SLOTS = 8;

    AudioBus() : m_handle(handle_src++) {}
    AudioBus(const AudioBus&) = delete;
    AudioBus& operator=(const AudioBus&) = delete;

    int GetHandle() const { return m_handle; }
    bool GetBypassState() const { return m_bypass; }
    void SetBypassState(bool bypass) { m_bypass = bypass; }
    double GetGain() const { return m_gainStage.GetGain(); }
    void SetGain(double gain) { m_gainStage.SetGain(gain); }
    const std::shared_ptr<AudioEffect>* GetEffects() const { return m_slots; }
    std::shared_ptr<AudioEffect> GetEffect(int slot) const;
    // Replaces a slot's effect under the mixer's mutex.
    void SetEffect(int slot, std::shared_ptr<AudioEffect> effect);
    AudioBuffer& GetMixBuffer() { return m_mixBuffer; }
    void LinkEmitter(CEmitter* emitter);
    void UnlinkEmitter(CEmitter* emitter);
    const std::vector<CEmitter*>& GetLinkedEmitters() const { return m_emitters; }
    void Process(int channels, int frames);
    // The mixer's main bus runs even with no emitter linked.
    void SetMain() { m_isMain = true; }

private:
    bool m_isMain = false;
    static int handle_src;
    int m_handle;
    bool m_bypass = false;
    GainEffect m_gainStage;
    std::shared_ptr<AudioEffect> m_slots[NUM_SLOTS];
    AudioBuffer m_mixBuffer;
    std::vector<CEmitter*> m_emitters;
};
