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
    auto queued = m_finishedCount.find(source);
    return (queued != m_finishedCount.end() ? queued->second : 0) < m_pending[source].size();
}

void EndOfPlaybackManager::PushFinished(uint32_t source)
{
    m_finishedQueue.push_back(source);
    ++m_finishedCount[source];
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
    PushFinished(source);
}

void EndOfPlaybackManager::QueueFinishedSources(std::vector<uint32_t>& names)
{
    zubal::lock_guard lock(m_mutex);
    for (uint32_t source : names)
        if (HasUnfinished(source))
            PushFinished(source);
    names.clear();
}

void EndOfPlaybackManager::ProcessQueue()
{
    zubal::lock_guard lock(m_mutex);
    while (!m_finishedQueue.empty()) {
        const uint32_t source = m_finishedQueue.front();
        m_finishedQueue.pop_front();
        if (--m_finishedCount[source] == 0)
            m_finishedCount.erase(source);
        auto& pending = m_pending[source];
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
    m_finishedCount.clear();
}
