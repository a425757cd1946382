// Decoded PCM blocks that circulate between a decoding task and the source
// that plays them, and the pool of such queues.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "ZubAL/src/ZubOpenAL/ALInternal.h"
#include "ZubAL/src/zubal_hooks.h"

class DecodingBuffer {
public:
    DecodingBuffer(uint8_t* data, int64_t capacity, uint32_t id) : m_data(data), m_capacity(capacity), m_id(id) {}
    void Reset();
    uint8_t* GetData() const { return m_data; }
    uint8_t* GetWritePtr() const { return m_data + m_used; }
    int64_t GetUsedSize() const { return m_used; }
    int64_t GetUnusedSize() const { return m_capacity - m_used; }
    void WroteBytes(int64_t n) { m_used += n; }
    const Waypoints& GetWaypoints() const { return m_waypoints; }
    void PushWaypoint(int64_t frameInBuffer, int64_t streamFrame) { m_waypoints.emplace_back(frameInBuffer, streamFrame); }
    uint32_t GetId() const { return m_id; }
    int32_t GetSampleRate() const { return m_sampleRate; }
    int32_t GetFormat() const { return m_format; }
    void SetAttributes(int32_t sampleRate, int32_t channels, int32_t bytesPerSample);

private:
    uint8_t* m_data;
    int64_t m_capacity;
    int64_t m_used = 0;
    Waypoints m_waypoints;
    uint32_t m_id;
    int32_t m_sampleRate = 0;
    int32_t m_format = -1;
};

class BufferQueuePool;

class BufferQueue {
public:
    enum Flag { Ended = 1, DecoderReleased = 2, SourceReleased = 4 };
    static constexpr int64_t BUFFER_SIZE = 16384;

    explicit BufferQueue(BufferQueuePool* pool);
    ~BufferQueue();
    BufferQueue(const BufferQueue&) = delete;
    BufferQueue& operator=(const BufferQueue&) = delete;

    DecodingBuffer* GetFreeBuffer();
    void ReturnFreeBuffer(DecodingBuffer* buffer);
    void ReturnFreeBuffer(uint32_t deviceBufferId);
    DecodingBuffer* GetFilledBuffer();
    void ReturnFilledBuffer(DecodingBuffer* buffer);
    void ReclaimFilledBuffers();
    int GetFlags();
    bool Dropped();
    void SetFlag(int flag);
    void SourceResumed();
    void SetName(const char* name);
    void Reset();

private:
    BufferQueuePool* m_pool;
    uint8_t* m_block;
    std::deque<DecodingBuffer*> m_free;
    std::deque<DecodingBuffer*> m_filled;
    std::vector<DecodingBuffer> m_buffers;
    zubal::mutex m_mutex;
    int m_flags = 0;
};

class BufferQueuePool {
public:
    BufferQueuePool();
    BufferQueue* GetQueue();
    void ReturnQueue(BufferQueue* queue);
    void Resize(int n);
    size_t Size() const { return m_all.size(); }

private:
    std::deque<BufferQueue*> m_available;
    std::vector<std::unique_ptr<BufferQueue>> m_all;
    zubal::mutex m_mutex;
};
