#include "ZubAL/src/CompressedAudioStream.h"

#include <algorithm>

void CompressedAudioStream::SetLoopState(bool looping)
{
    m_looping = looping;
    CheckState();
}

void CompressedAudioStream::SetLoopStart(double seconds)
{
    int64_t t = static_cast<int64_t>(m_metadata.sampleRate * seconds);
    if (t >= m_length)
        t = m_length < 2 ? 0 : m_length - 1;
    else if (t < 0)
        t = 0;
    else if (t >= m_loopEnd)
        t = m_loopEnd < 2 ? 0 : m_loopEnd - 1;
    m_loopStart = t;
    CheckState();
}

void CompressedAudioStream::SetLoopEnd(double seconds)
{
    int64_t t = static_cast<int64_t>(m_metadata.sampleRate * seconds);
    if (t == 0 || t > m_length)
        t = m_length;
    else if (t < 0)
        t = 1;
    else if (t <= m_loopStart)
        t = std::min(m_length, m_loopStart + 1);
    m_loopEnd = t;
    CheckState();
}

void CompressedAudioStream::CheckState()
{
    if (m_state == StateDrained && (m_position < m_length || (m_looping && IsInLoopSection())))
        m_state = StateOpen;
}

int64_t CompressedAudioStream::ReadLimit(int64_t freeBytes, int64_t frameBytes) const
{
    if (!m_looping || !IsInLoopSection())
        return freeBytes;
    return frameBytes * std::min(freeBytes / frameBytes, m_loopEnd - m_position);
}

bool CompressedAudioStream::CrossedLoopEnd(int64_t before) const
{
    return m_looping && before < m_loopEnd && m_position >= m_loopEnd;
}
