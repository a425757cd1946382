#include "ZubAL/src/EndOfPlaybackManager.h"

#include <algorithm>

EndOfPlaybackManager* g_EndOfPlaybackManager = nullptr;
uint32_t* g_pAudioSources = nullptr;
int32_t g_AudioSourceCount = 0;

namespace {

bool SourceOfVoice(int32_t voiceIndex, uint32_t& source)
{
    if (!g_pAudioSources || voiceIndex < 0 || voiceIndex >= g_AudioSourceCount)
        return false;
    source = g_pAudioSources[voiceIndex];
    return true;
}

}  // namespace

bool EndOfPlaybackManager::HasUnfinished(uint32_t source)
{
    auto queued = std::count(m_finishedQueue.begin(), m_finishedQueue.end(), source);
    return static_cast<size_t>(queued) < m_pending[source].size();
}

void EndOfPlaybackManager::RegisterPlayback(int32_t voiceIndex, int32_t voiceHandle, int32_t assetIndex)
{
    zubal::lock_guard lock(m_mutex);
    uint32_t source;
    if (SourceOfVoice(voiceIndex, source))
        m_pending[source].emplace_back(voiceHandle, assetIndex);
}

void EndOfPlaybackManager::RegisterStoppage(int32_t voiceIndex)
{
    zubal::lock_guard lock(m_mutex);
    uint32_t source;
    if (!SourceOfVoice(voiceIndex, source) || !HasUnfinished(source))
        return;
    m_pending[source].back().FlagAsStopped();
    m_finishedQueue.push_back(source);
}

void EndOfPlaybackManager::QueueFinishedSources(std::vector<uint32_t>& names)
{
    zubal::lock_guard lock(m_mutex);
    for (uint32_t source : names)
        if (HasUnfinished(source))
            m_finishedQueue.push_back(source);
    names.clear();
}

void EndOfPlaybackManager::ProcessQueue()
{
    zubal::lock_guard lock(m_mutex);
    while (!m_finishedQueue.empty()) {
        auto& pending = m_pending[m_finishedQueue.front()];
        m_finishedQueue.pop_front();
        if (pending.empty())
            continue;
        m_eventQueue.push_back(pending.front());
        pending.pop_front();
    }
}

void EndOfPlaybackManager::Reset()
{
    zubal::lock_guard lock(m_mutex);
    for (auto& [source, pending] : m_pending)
        for (EndOfPlaybackData& data : pending) {
            data.FlagAsStopped();
            m_eventQueue.push_back(data);
        }
    m_pending.clear();
    m_finishedQueue.clear();
}
