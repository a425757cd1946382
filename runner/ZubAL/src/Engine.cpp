#include "ZubAL/src/Engine.h"

std::unique_ptr<Engine> Engine::s_self;
const ThreadMode Engine::THREAD_MODE = 1;

bool Engine::Create()
{
    if (s_self)
        return false;
    s_self.reset(new Engine);
    return true;
}

void Engine::Destroy() { s_self.reset(); }

Engine::~Engine()
{
    SetDebugMode(false);
    m_fileManager.reset();
    m_decodingThreadPool.reset();
    m_bufferQueuePool.reset();
}

bool Engine::Init()
{
    m_bufferQueuePool = std::make_unique<BufferQueuePool>();
    m_fileManager = std::make_unique<zubal::FileManager>();
    m_decodingThreadPool = std::make_unique<DecodingThreadPool>(&THREAD_MODE);
    m_state = Running;
    return true;
}

void Engine::Deinit()
{
    m_decodingThreadPool.reset();
    m_fileManager.reset();
    m_bufferQueuePool.reset();
    m_state = NotInitialised;
}

void Engine::Suspend()
{
    if (m_state != Running)
        return;
    m_state = Suspended;
    if (m_decodingThreadPool)
        m_decodingThreadPool->SuspendAll();
}

uint32_t Engine::Unsuspend()
{
    uint32_t previous = m_state;
    if (previous == Suspended) {
        if (m_decodingThreadPool)
            m_decodingThreadPool->ResumeAll();
        m_state = Running;
    }
    return previous;
}

void Engine::SetVoiceCount(uint64_t n)
{
    if (m_decodingThreadPool)
        m_decodingThreadPool->Quit();
    if (m_bufferQueuePool)
        m_bufferQueuePool->Resize(static_cast<int>(n >= 64 ? n / 2 : n >= 32 ? 32 : n));
    if (m_decodingThreadPool)
        m_decodingThreadPool->Init();
    m_voiceCount = n;
}

void Engine::SetDebugMode(bool on)
{
    m_debugMode = on;
    g_pMixerDebugSignal = on ? &m_debugSignal : nullptr;
}

void Engine::DelegateDecodingTask(DecodingTask&& task)
{
    if (m_decodingThreadPool)
        m_decodingThreadPool->DelegateTask(std::move(task));
}

void Engine::PushDecodingTaskMessage(int id, const DecodingTask::Message& message)
{
    if (m_decodingThreadPool)
        m_decodingThreadPool->PushMessage(id, message);
}
