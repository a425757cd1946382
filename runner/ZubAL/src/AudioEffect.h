// Base of the mixer's DSP effects, addressed by handles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct ZubAL_DeviceProps {
    int32_t sampleRate;
    int32_t channels;
};

class AudioEffect {
public:
    static constexpr int MAX_CHANNELS = 8;

    AudioEffect() : m_handle(handleSrc++) {}
    virtual void DeviceUpdated(const ZubAL_DeviceProps& props) = 0;
    virtual ~AudioEffect() = default;
    virtual void Process(float* data, int channels, int frames) = 0;
    virtual void UpdateParam(int index, double value) = 0;

    // One effect of the given kind; empty for a kind not built.
    static std::shared_ptr<AudioEffect> Create(int type, const std::vector<double>& params,
                                               const ZubAL_DeviceProps& props);
    int GetHandle() const { return m_handle; }
    bool GetBypassState() const { return m_bypass; }
    // Bypassed exactly when the value clamped to 0..1 is not 0.
    void SetBypassState(double value);

private:
    static int handleSrc;
    int m_handle;
    bool m_bypass = false;
};
