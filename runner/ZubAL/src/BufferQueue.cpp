#include "ZubAL/src/BufferQueue.h"

#include "ZubAL/src/zubal_error.h"

void DecodingBuffer::Reset()
{
    m_used = 0;
    m_waypoints.clear();
}

void DecodingBuffer::SetAttributes(int32_t sampleRate, int32_t channels, int32_t bytesPerSample)
{
    static constexpr struct {
        int32_t channels;
        int32_t formats[4];  // 1, 2, 4 and 8 bytes per sample
    } kFormats[] = {
        {1, {AL_FORMAT_MONO8, AL_FORMAT_MONO16, AL_FORMAT_MONO_FLOAT32, AL_FORMAT_MONO_DOUBLE}},
        {2, {AL_FORMAT_STEREO8, AL_FORMAT_STEREO16, AL_FORMAT_STEREO_FLOAT32, AL_FORMAT_STEREO_DOUBLE}},
        {4, {AL_FORMAT_QUAD8, AL_FORMAT_QUAD16, AL_FORMAT_QUAD32, -1}},
        {6, {AL_FORMAT_51CHN8, AL_FORMAT_51CHN16, AL_FORMAT_51CHN32, -1}},
        {7, {AL_FORMAT_61CHN8, AL_FORMAT_61CHN16, AL_FORMAT_61CHN32, -1}},
        {8, {AL_FORMAT_71CHN8, AL_FORMAT_71CHN16, AL_FORMAT_71CHN32, -1}},
    };
    m_sampleRate = sampleRate;
    m_format = -1;
    int column = bytesPerSample == 1 ? 0 : bytesPerSample == 2 ? 1 : bytesPerSample == 4 ? 2 : bytesPerSample == 8 ? 3 : -1;
    for (const auto& row : kFormats)
        if (row.channels == channels && column >= 0)
            m_format = row.formats[column];
    if (m_format == -1)
        zubal::log::_prelog(zubal::log::Error, "Error: Failed to set buffer format\n");
}

BufferQueue::BufferQueue(BufferQueuePool* pool)
    : m_pool(pool), m_block(static_cast<uint8_t*>(zubal::malloc(2 * BUFFER_SIZE)))
{
    uint32_t ids[2] = {0, 0};
    zubalGenBuffers(2, ids);
    CheckAL("Generating buffers");
    m_buffers.reserve(2);
    for (int i = 0; i < 2; ++i) {
        m_buffers.emplace_back(m_block + i * BUFFER_SIZE, BUFFER_SIZE, ids[i]);
        m_free.push_back(&m_buffers[i]);
    }
}

BufferQueue::~BufferQueue()
{
    uint32_t ids[2] = {m_buffers[0].GetId(), m_buffers[1].GetId()};
    zubalDeleteBuffers(2, ids);
    CheckAL("Deleting buffers");
    zubal::free(m_block);
}

DecodingBuffer* BufferQueue::GetFreeBuffer()
{
    zubal::lock_guard lock(m_mutex);
    if (Dropped() || m_free.empty())
        return nullptr;
    DecodingBuffer* buffer = m_free.front();
    m_free.pop_front();
    return buffer;
}

void BufferQueue::ReturnFreeBuffer(DecodingBuffer* buffer)
{
    zubal::lock_guard lock(m_mutex);
    buffer->Reset();
    m_free.push_back(buffer);
}

void BufferQueue::ReturnFreeBuffer(uint32_t deviceBufferId)
{
    zubal::lock_guard lock(m_mutex);
    for (DecodingBuffer& buffer : m_buffers)
        if (buffer.GetId() == deviceBufferId)
            ReturnFreeBuffer(&buffer);
}

DecodingBuffer* BufferQueue::GetFilledBuffer()
{
    zubal::lock_guard lock(m_mutex);
    if (m_filled.empty())
        return nullptr;
    DecodingBuffer* buffer = m_filled.front();
    m_filled.pop_front();
    return buffer;
}

void BufferQueue::ReturnFilledBuffer(DecodingBuffer* buffer)
{
    zubal::lock_guard lock(m_mutex);
    if (Dropped())
        ReturnFreeBuffer(buffer);
    else
        m_filled.push_back(buffer);
}

void BufferQueue::ReclaimFilledBuffers()
{
    zubal::lock_guard lock(m_mutex);
    while (!m_filled.empty()) {
        DecodingBuffer* buffer = m_filled.front();
        m_filled.pop_front();
        ReturnFreeBuffer(buffer);
    }
}

int BufferQueue::GetFlags()
{
    zubal::lock_guard lock(m_mutex);
    return m_flags;
}

bool BufferQueue::Dropped()
{
    zubal::lock_guard lock(m_mutex);
    return (m_flags & (DecoderReleased | SourceReleased)) != 0;
}

void BufferQueue::SetFlag(int flag)
{
    bool handBack;
    {
        zubal::lock_guard lock(m_mutex);
        bool wasBoth = (m_flags & (DecoderReleased | SourceReleased)) == (DecoderReleased | SourceReleased);
        m_flags |= flag;
        handBack = !wasBoth && (m_flags & (DecoderReleased | SourceReleased)) == (DecoderReleased | SourceReleased);
    }
    if (handBack && m_pool)
        m_pool->ReturnQueue(this);
}

void BufferQueue::SourceResumed()
{
    zubal::lock_guard lock(m_mutex);
    m_flags &= ~Ended;
}

void BufferQueue::SetName(const char* name)
{
    for (DecodingBuffer& buffer : m_buffers)
        zubalBufferDebugName(buffer.GetId(), name);
}

void BufferQueue::Reset()
{
    zubal::lock_guard lock(m_mutex);
    m_free.clear();
    m_filled.clear();
    for (DecodingBuffer& buffer : m_buffers) {
        buffer.Reset();
        m_free.push_back(&buffer);
    }
    m_flags = 0;
}

BufferQueuePool::BufferQueuePool() { Resize(64); }

BufferQueue* BufferQueuePool::GetQueue()
{
    {
        zubal::lock_guard lock(m_mutex);
        if (!m_available.empty()) {
            BufferQueue* queue = m_available.front();
            m_available.pop_front();
            return queue;
        }
    }
    auto queue = std::make_unique<BufferQueue>(this);
    BufferQueue* handed = queue.get();
    zubal::lock_guard lock(m_mutex);
    m_all.push_back(std::move(queue));
    return handed;
}

void BufferQueuePool::ReturnQueue(BufferQueue* queue)
{
    queue->Reset();
    zubal::lock_guard lock(m_mutex);
    m_available.push_back(queue);
}

void BufferQueuePool::Resize(int n)
{
    zubal::lock_guard lock(m_mutex);
    m_available.clear();
    while (static_cast<int>(m_all.size()) < n)
        m_all.push_back(std::make_unique<BufferQueue>(this));
    while (static_cast<int>(m_all.size()) > n && n >= 0)
        m_all.pop_back();
    for (auto& queue : m_all)
        m_available.push_back(queue.get());
}
