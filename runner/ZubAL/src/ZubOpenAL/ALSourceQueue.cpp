#include "ZubAL/src/BufferQueue.h"
#include "ZubAL/src/ZubOpenAL/ALInternal.h"

namespace {

void QueueBuffers(ALCcontext_struct* context, ALsource* source, int32_t n, const uint32_t* names)
{
    for (int32_t i = 0; i < n; ++i) {
        ALbuffer* buffer = names[i] ? context->FindBuffer(names[i]) : nullptr;
        if (!buffer)
            continue;
        buffer->queueNext = nullptr;
        buffer->queuePrev = source->queueTail;
        if (source->queueTail)
            source->queueTail->queueNext = buffer;
        else
            source->queueHead = buffer;
        source->queueTail = buffer;
        ++source->buffersQueued;
    }
    if (!source->currentBuffer)
        source->currentBuffer = source->queueHead;
}

// A waiting source enters its pending state, joining the mix when playing.
void Resume(ALsource* source)
{
    if (source->state == AL_WAITING)
        source->TransitionToPending();
}

}  // namespace

void zubalSourceQueueBuffers(uint32_t name, int32_t n, const uint32_t* buffers)
{
    ContextLock context;
    if (!context)
        return;
    if (ALsource* source = context->FindSource(name))
        QueueBuffers(context.get(), source, n, buffers);
}

void zubalSourceUnqueueBuffers(uint32_t name, int32_t n, uint32_t* out)
{
    ContextLock context;
    if (!context)
        return;
    ALsource* source = context->FindSource(name);
    if (!source)
        return;
    if (n > source->buffersProcessed) {
        alSetError(context.get(), AL_INVALID_VALUE);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        out[i] = source->queueHead->id;
        source->UnqueueHead();
    }
}

void zubalSourceInvalidateBuffers(uint32_t name)
{
    ContextLock context;
    if (!context)
        return;
    ALsource* source = context->FindSource(name);
    if (!source) {
        alSetError(context.get(), AL_INVALID_NAME);
        return;
    }
    source->InvalidateBuffers();
}

void ALsource::UnqueueHead()
{
    ALbuffer* buffer = queueHead;
    queueHead = buffer->queueNext;
    if (queueHead)
        queueHead->queuePrev = nullptr;
    else
        queueTail = nullptr;
    buffer->queueNext = buffer->queuePrev = nullptr;
    if (currentBuffer == buffer)
        currentBuffer = nullptr;
    --buffersQueued;
    --buffersProcessed;
}

void ALsource::InvalidateBuffers()
{
    if (streamQueue)
        streamQueue->ReclaimFilledBuffers();
    buffersProcessed = buffersQueued;
    FastUnqueue();
    frame = 0;
    fraction = 0;
    if (state == AL_WAITING)
        return;
    if (ALCcontext_struct* context = g_pCurrentContext.load())
        context->activeSources.erase(this);
    pendingState = state;
    state = AL_WAITING;
}

int32_t ALsource::FastUnqueue()
{
    ALCcontext_struct* context = g_pCurrentContext.load();
    while (buffersProcessed > 0 && queueHead) {
        uint32_t name = queueHead->id;
        UnqueueHead();
        if (streamQueue)
            streamQueue->ReturnFreeBuffer(name);
        if (reportUnqueued && context)
            context->unqueuedBuffers[id].push_back(name);
    }
    buffersProcessed = 0;
    return buffersProcessed;
}

void ALsource::ReleaseBufferQueue()
{
    if (streamQueue)
        streamQueue->SetFlag(BufferQueue::SourceReleased);
    streamQueue = nullptr;
}

void ALsource::TransitionToWaiting()
{
    if (state == AL_PLAYING)
        if (ALCcontext_struct* context = g_pCurrentContext.load())
            context->activeSources.erase(this);
    if (state == AL_PLAYING || state == AL_PAUSED) {
        pendingState = state;
        state = AL_WAITING;
    }
}

void ALsource::TransitionToPending()
{
    if (state != AL_WAITING)
        return;
    state = pendingState;
    pendingState = 0;
    if (state == AL_PLAYING)
        if (ALCcontext_struct* context = g_pCurrentContext.load())
            context->activeSources.insert(this);
}

void ALsource::SyncTo(ALsource* other)
{
    if (syncTarget)
        syncTarget->RemoveObserver(this);
    syncTarget = other == this ? nullptr : other;
    if (syncTarget)
        syncTarget->AddObserver(this);
}

void ALsource::CheckObservers()
{
    bool allReady = CanSync();
    for (ALsource* observer : observers)
        allReady = allReady && observer->CanSync();
    if (allReady) {
        Resume(this);
        for (ALsource* observer : observers)
            Resume(observer);
        return;
    }
    TransitionToWaiting();
    for (ALsource* observer : observers)
        observer->TransitionToWaiting();
}

void ALsource::BufferNewData()
{
    if (streamQueue) {
        while (DecodingBuffer* decoded = streamQueue->GetFilledBuffer()) {
            uint32_t name = decoded->GetId();
            zubalBufferData(decoded);
            __CheckAL("Buffering data", __FILE__, "BufferNewData", __LINE__);
            zubalSourceQueueBuffers(id, 1, &name);
            __CheckAL("Queueing buffer", __FILE__, "BufferNewData", __LINE__);
        }
    }
    if (IsSyncing()) {
        (syncTarget ? syncTarget : this)->CheckObservers();
        return;
    }
    if (state != AL_WAITING)
        return;
    if (currentBuffer)
        TransitionToPending();
    else if (streamQueue && (streamQueue->GetFlags() & (BufferQueue::Ended | BufferQueue::DecoderReleased)))
        if (ALCcontext_struct* context = g_pCurrentContext.load())
            context->HandleSourceDeinit(this);
}
