// Matches each started playback of a voice with the stop of its source and
// queues (instance id, sound, stopped on request) events for the tick.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <unordered_map>
#include <vector>

#include "ZubAL/src/zubal_hooks.h"

class EndOfPlaybackData {
public:
    EndOfPlaybackData(int32_t voiceHandle, int32_t assetIndex) : m_voiceHandle(voiceHandle), m_assetIndex(assetIndex) {}
    int32_t GetVoiceHandle() const { return m_voiceHandle; }
    int32_t GetAssetIndex() const { return m_assetIndex; }
    bool WasStopped() const { return m_wasStopped; }
    void FlagAsStopped() { m_wasStopped = true; }

private:
    int32_t m_voiceHandle;
    int32_t m_assetIndex;
    bool m_wasStopped = false;
};

class EndOfPlaybackManager {
public:
    void RegisterPlayback(int32_t voiceIndex, int32_t voiceHandle, int32_t assetIndex);
    void RegisterStoppage(int32_t voiceIndex);
    // Called by the mixer's advance with the sources that stopped; empties it.
    void QueueFinishedSources(std::vector<uint32_t>& names);
    void ProcessQueue();
    std::deque<EndOfPlaybackData>& GetEventQueue() { return m_eventQueue; }
    // Every pending playback ends at once, as stopped.
    void Reset();
    zubal::mutex& Mutex() { return m_mutex; }

private:
    bool HasUnfinished(uint32_t source);
    void PushFinished(uint32_t source);


    std::map<uint32_t, std::deque<EndOfPlaybackData>> m_pending;
    std::deque<uint32_t> m_finishedQueue;
    // How often each source name stands in m_finishedQueue.
    std::unordered_map<uint32_t, size_t> m_finishedCount;
    std::deque<EndOfPlaybackData> m_eventQueue;
    zubal::mutex m_mutex;
};

extern EndOfPlaybackManager* g_EndOfPlaybackManager;
// Source name of each voice slot; length = the engine's voice count.
extern uint32_t* g_pAudioSources;
extern int32_t g_AudioSourceCount;
