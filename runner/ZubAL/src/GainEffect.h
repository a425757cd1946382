// Multiplies every channel by a gain; also every bus's own gain stage.
#pragma once

#include "ZubAL/src/AudioEffect.h"

class GainEffect : public AudioEffect {
public:
    GainEffect() = default;
    // params: bypass, gain.
    explicit GainEffect(const std::vector<double>& params);
    void SetGain(double gain);
    double GetGain() const { return m_gain; }
    void UpdateParam(int index, double value) override;
    void DeviceUpdated(const ZubAL_DeviceProps&) override {}
    void Process(float* samples, int channels, int frames) override;

private:
    double m_gain = 1.0;
    static constexpr double a0 = 0.02584021599565367;
    static constexpr double b1 = 0.9741597840043463;
    double m_smoothed = 1.0;
};
