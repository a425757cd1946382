#include "ZubAL/src/GainEffect.h"

#include <algorithm>
#include <cfloat>

int AudioEffect::handleSrc = 0;

void AudioEffect::SetBypassState(double value) { m_bypass = std::clamp(value, 0.0, 1.0) != 0.0; }

std::shared_ptr<AudioEffect> AudioEffect::Create(int type, const std::vector<double>& params,
                                                 const ZubAL_DeviceProps&)
{
    if (type == 2)
        return std::make_shared<GainEffect>(params);
    return {};
}

GainEffect::GainEffect(const std::vector<double>& params)
{
    if (!params.empty())
        SetBypassState(params[0]);
    SetGain(params.size() > 1 ? params[1] : 1.0);
}

void GainEffect::SetGain(double gain) { m_gain = m_smoothed = std::clamp(gain, 0.0, DBL_MAX); }

void GainEffect::UpdateParam(int index, double value)
{
    if (index == 0)
        SetBypassState(value);
    else if (index == 1)
        SetGain(value);
}

void GainEffect::Process(float* samples, int channels, int frames)
{
    if (frames < 1)
        return;
    const bool apply = !GetBypassState() && channels >= 1;
    for (int f = 0; f < frames; ++f) {
        m_smoothed = m_smoothed * b1 + m_gain * a0;
        if (!apply)
            continue;
        float* frame = samples + static_cast<size_t>(f) * channels;
        for (int c = 0; c < channels; ++c)
            frame[c] = static_cast<float>(frame[c] * m_smoothed);
    }
}
