#include "ZubAL/src/DebugSignal.h"

#include <cstring>

std::atomic<DebugSignal*> g_pMixerDebugSignal{nullptr};

void DebugSignal::Store(const AudioBuffer& buffer)
{
    AudioBuffer& target = m_buffers[m_write];
    int channels = buffer.GetNumChannels();
    int frames = buffer.GetNumFrames();
    target.ExpandToFit(channels, frames);
    if (buffer.GetData())
        std::memcpy(target.GetData(), buffer.GetData(),
                    sizeof(float) * static_cast<size_t>(target.GetNumChannels()) * target.GetNumFrames());
    zubal::lock_guard lock(m_mutex);
    if (m_acquired == -1)
        m_write ^= 1;
}

const AudioBuffer& DebugSignal::Acquire()
{
    zubal::lock_guard lock(m_mutex);
    m_acquired = m_write ^ 1;
    return m_buffers[m_acquired];
}

void DebugSignal::Release()
{
    zubal::lock_guard lock(m_mutex);
    m_acquired = -1;
}

std::atomic<bool> DeviceListener::s_deviceUnchanged{true};
bool DeviceListener::s_deviceIsInitial = true;
std::atomic<int64_t> DeviceListener::s_nextMixTime{0};
double DeviceListener::s_frameFrac = 0.0;

void DeviceListener::DeviceUpdated()
{
    s_deviceUnchanged.exchange(false);
    s_deviceIsInitial = false;
}

bool DeviceListener::DeviceWasUpdated() { return !s_deviceUnchanged.exchange(true); }

void DeviceListener::FinishedMix(int64_t timeNs, int32_t frames, int32_t sampleRate)
{
    int64_t blockNs = sampleRate > 0 ? static_cast<int64_t>(frames * 1e9 / sampleRate) : 0;
    s_nextMixTime = timeNs + blockNs;
}

int64_t DeviceListener::GetContextSyncStep(int32_t frames, int32_t sampleRate)
{
    for (;;) {
        double elapsed = (zubal::now_ns() - s_nextMixTime.load()) / 1e9 * sampleRate + s_frameFrac;
        auto whole = static_cast<int64_t>(elapsed);
        if (whole - frames >= 0) {
            s_frameFrac = elapsed - static_cast<double>(whole);
            return whole - frames;
        }
        zubal::thread::sleep(1);
    }
}

void DeviceListener::ResetForInitialDevice()
{
    s_deviceUnchanged = true;
    s_deviceIsInitial = true;
    s_frameFrac = 0.0;
}
