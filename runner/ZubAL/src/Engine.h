// The audio library's owner of its long-lived services: the pools of
// decoded-buffer queues and decoding threads, the file manager, the debug
// signal and the suspended/running state.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "ZubAL/src/BufferQueue.h"
#include "ZubAL/src/DebugSignal.h"
#include "ZubAL/src/DecodingThreadPool.h"
#include "ZubAL/src/FileManager.h"

class Engine {
public:
    enum State : uint32_t { NotInitialised = 0, Suspended = 1, Running = 2 };

    static bool Create();
    static void Destroy();
    static Engine* Get() { return s_self.get(); }

    ~Engine();
    bool Init();
    void Deinit();
    void Suspend();
    uint32_t Unsuspend();
    bool IsSuspended() const { return m_state == Suspended; }
    uint32_t GetState() const { return m_state; }
    uint64_t GetVoiceCount() const { return m_voiceCount; }
    void SetVoiceCount(uint64_t n);
    BufferQueue* GetBufferQueue() { return m_bufferQueuePool->GetQueue(); }
    BufferQueuePool* GetBufferQueuePool() { return m_bufferQueuePool.get(); }
    std::unique_ptr<DecodingThreadPool>& GetDecodingThreadPool() { return m_decodingThreadPool; }
    std::unique_ptr<zubal::FileManager>& GetFileManager() { return m_fileManager; }
    bool GetDebugMode() const { return m_debugMode; }
    void SetDebugMode(bool on);
    void DelegateDecodingTask(DecodingTask&& task);
    void PushDecodingTaskMessage(int id, const DecodingTask::Message& message);
    static const ThreadMode THREAD_MODE;
    const AudioBuffer& AcquireDebugSignal() { return m_debugSignal.Acquire(); }
    void ReleaseDebugSignal() { m_debugSignal.Release(); }
    void StoreDebugSignal(const AudioBuffer& buffer) { m_debugSignal.Store(buffer); }

private:
    Engine() = default;
    static std::unique_ptr<Engine> s_self;

    uint64_t m_voiceCount = 128;
    std::unique_ptr<BufferQueuePool> m_bufferQueuePool;
    std::unique_ptr<DecodingThreadPool> m_decodingThreadPool;
    std::unique_ptr<zubal::FileManager> m_fileManager;
    std::atomic<uint32_t> m_state{NotInitialised};
    DebugSignal m_debugSignal;
    bool m_debugMode = false;
};
