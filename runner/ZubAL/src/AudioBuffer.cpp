#include "ZubAL/src/AudioBuffer.h"

#include <cstring>

#include "ZubAL/src/zubal_hooks.h"

AudioBuffer::~AudioBuffer() { Free(); }

void AudioBuffer::Resize(int channels, int frames)
{
    Free();
    m_data = static_cast<float*>(zubal::malloc(sizeof(float) * static_cast<size_t>(channels) * frames));
    m_capacityChannels = channels;
    m_capacityFrames = frames;
}

void AudioBuffer::ExpandToFit(int channels, int frames)
{
    channels = channels < 1 ? 1 : channels;
    frames = frames < 1 ? 1 : frames;
    if (m_capacityChannels < channels || m_capacityFrames < frames)
        Resize(channels, frames);
    m_channels = channels;
    m_frames = frames;
    Clear();
}

void AudioBuffer::Clear()
{
    if (m_data)
        std::memset(m_data, 0, sizeof(float) * static_cast<size_t>(m_channels) * m_frames);
}

void AudioBuffer::Free()
{
    if (m_data)
        zubal::free(m_data);
    m_data = nullptr;
}

float AudioBuffer::Read(int channel, int frame) const
{
    if (channel < 0 || frame < 0 || channel >= m_channels || frame >= m_frames)
        return 0.0f;
    return m_data[frame * m_channels + channel];
}

void AudioBuffer::Write(int channel, int frame, float value)
{
    if (channel < 0 || frame < 0 || channel >= m_channels || frame >= m_frames)
        return;
    m_data[frame * m_channels + channel] = value;
}
