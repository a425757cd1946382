#include <algorithm>
#include <cfloat>

#include "ZubAL/src/BufferQueue.h"
#include "ZubAL/src/ZubOpenAL/ALInternal.h"

namespace {

bool IsStarted(int32_t state)
{
    return state == AL_PLAYING || state == AL_PAUSED || state == AL_WAITING || state == AL_FADING;
}

void Start(ALCcontext_struct* context, ALsource* source)
{
    source->listenerMask = context->listenerMask;
    source->startTime = g_audioTimestamp.load();
    source->paramsInvalid = true;
    source->firstBlockFrames = 0;
}

void Play(ALCcontext_struct* context, ALsource* source)
{
    switch (source->state) {
    case AL_INITIAL:
    case AL_STOPPED: {
        // A stop not yet reported belongs to the previous playback.
        auto& finished = context->finishedSources;
        finished.erase(std::remove(finished.begin(), finished.end(), source->id), finished.end());
        source->state = AL_WAITING;
        source->pendingState = AL_PLAYING;
        Start(context, source);
        break;
    }
    case AL_PAUSED:
        source->state = AL_PLAYING;
        Start(context, source);
        context->activeSources.insert(source);
        break;
    case AL_WAITING:
        source->pendingState = AL_PLAYING;
        break;
    default:
        break;
    }
}

void Pause(ALCcontext_struct* context, ALsource* source)
{
    context->activeSources.erase(source);
    if (source->state == AL_PLAYING)
        source->state = AL_PAUSED;
    else if (source->state == AL_WAITING)
        source->pendingState = AL_PAUSED;
}

void Stop(ALCcontext_struct* context, ALsource* source)
{
    context->activeSources.erase(source);
    if (IsStarted(source->state))
        context->HandleSourceDeinit(source);
}

void Fade(ALCcontext_struct* context, ALsource* source, uint8_t* stopped)
{
    if (source->state == AL_PLAYING && source->lastGain != 0.0f) {
        source->state = AL_FADING;
        source->gain = 0.0f;
        *stopped = 0;
    } else if (source->state == AL_PLAYING || source->state == AL_PAUSED || source->state == AL_WAITING) {
        Stop(context, source);
        *stopped = 1;
    }
}

// Runs op on every named source of the current context.
template <typename Op>
void ForEachNamed(int32_t n, const uint32_t* names, Op op)
{
    ContextLock context;
    if (!context)
        return;
    for (int32_t i = 0; i < n; ++i)
        if (ALsource* source = context->FindSource(names[i]))
            op(context.get(), source, i);
}

bool InRange(float value, float low, float high) { return value >= low && value <= high; }

}  // namespace

void ALCcontext_struct::HandleSourceDeinit(ALsource* source)
{
    if (source->sourceType == AL_STREAMING) {
        source->buffersProcessed = source->buffersQueued;
        source->FastUnqueue();
        source->ReleaseBufferQueue();
    } else {
        source->currentBuffer = nullptr;
    }
    source->state = AL_STOPPED;
    source->pendingState = 0;
    source->frame = 0;
    source->fraction = 0;
    source->sourceType = AL_UNDETERMINED;
    source->bus = nullptr;
    source->SyncTo(nullptr);
    for (ALsource* observer : source->observers)
        observer->syncTarget = nullptr;
    source->observers.clear();
    activeSources.erase(source);
    finishedSources.push_back(source->id);
}

void zubalGenSources(int32_t n, uint32_t* ids)
{
    ContextLock context;
    if (!context)
        return;
    for (int32_t i = 0; i < n; ++i) {
        ALsource* source;
        if (!context->freeSources.empty()) {
            source = context->freeSources.back();
            context->freeSources.pop_back();
        } else {
            source = new ALsource;
            source->id = context->nextSourceId++;
        }
        context->sourceList.push_back(source);
        context->sourceIndex[source->id] = source;
        ids[i] = source->id;
    }
}

void zubalDeleteSources(int32_t n, const uint32_t* ids)
{
    ContextLock context;
    if (!context || n <= 0)
        return;
    auto& list = context->sourceList;
    int32_t removed = 0;
    for (auto it = list.begin(); it != list.end() && removed < n;) {
        if (std::find(ids, ids + n, (*it)->id) != ids + n) {
            context->freeSources.push_back(*it);
            context->sourceIndex.erase((*it)->id);
            it = list.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
}

int32_t zubalIsSource(uint32_t name)
{
    ContextLock context;
    return context && context->FindSource(name) ? 1 : 0;
}

void zubalSourcePlay(uint32_t name) { zubalSourcePlayv(1, &name); }
void zubalSourcePlayv(int32_t n, const uint32_t* names)
{
    ForEachNamed(n, names, [](ALCcontext_struct* c, ALsource* s, int32_t) { Play(c, s); });
}

void zubalSourcePause(uint32_t name) { zubalSourcePausev(1, &name); }
void zubalSourcePausev(int32_t n, const uint32_t* names)
{
    ForEachNamed(n, names, [](ALCcontext_struct* c, ALsource* s, int32_t) { Pause(c, s); });
}

void zubalSourceStop(uint32_t name) { zubalSourceStopv(1, &name); }
void zubalSourceStopv(int32_t n, const uint32_t* names)
{
    ForEachNamed(n, names, [](ALCcontext_struct* c, ALsource* s, int32_t) { Stop(c, s); });
}

void zubalSourceFade(uint32_t name, uint8_t* stopped) { zubalSourceFadev(1, &name, stopped); }
void zubalSourceFadev(int32_t n, const uint32_t* names, uint8_t* stopped)
{
    ForEachNamed(n, names, [stopped](ALCcontext_struct* c, ALsource* s, int32_t i) { Fade(c, s, &stopped[i]); });
}

void zubalSourceSetListenerMask(uint32_t name, uint32_t mask)
{
    ForEachNamed(1, &name, [mask](ALCcontext_struct*, ALsource* s, int32_t) { s->listenerMask = mask; });
}

void zubalSourcef(uint32_t name, int32_t param, float value)
{
    ContextLock context;
    if (!context)
        return;
    ALsource* s = context->FindSource(name);
    if (!s)
        return;
    const float kMax = FLT_MAX;
    float* field = nullptr;
    float low = 0.0f, high = kMax;
    switch (param) {
    case AL_CONE_INNER_ANGLE:
        field = &s->coneInnerAngle, high = 360.0f;
        break;
    case AL_CONE_OUTER_ANGLE:
        field = &s->coneOuterAngle, high = 360.0f;
        break;
    case AL_PITCH:
        field = &s->pitch;
        break;
    case AL_GAIN:
        field = &s->gain;
        break;
    case AL_MIN_GAIN:
        field = &s->minGain, high = 1.0f;
        break;
    case AL_MAX_GAIN:
        field = &s->maxGain, high = 1.0f;
        break;
    case AL_REFERENCE_DISTANCE:
        field = &s->referenceDistance;
        break;
    case AL_ROLLOFF_FACTOR:
        field = &s->rolloffFactor;
        break;
    case AL_CONE_OUTER_GAIN:
        field = &s->coneOuterGain, high = 1.0f;
        break;
    case AL_MAX_DISTANCE:
        field = &s->maxDistance;
        break;
    case AL_DOPPLER_FACTOR:
        field = &s->dopplerFactor, high = 1.0f;
        break;
    case AL_SEC_OFFSET:
    case AL_SAMPLE_OFFSET:
    case AL_BYTE_OFFSET:
        break;
    default:
        alSetError(context.get(), AL_INVALID_ENUM);
        return;
    }
    if (!InRange(value, low, high)) {
        alSetError(context.get(), AL_INVALID_VALUE);
        return;
    }
    if (param == AL_SEC_OFFSET || param == AL_SAMPLE_OFFSET)
        s->SetOffset(param, value);
    else if (param == AL_GAIN && s->state == AL_FADING)
        return;
    else if (field)
        *field = value;
}

void zubalSource3f(uint32_t name, int32_t param, float x, float y, float z)
{
    ContextLock context;
    if (!context)
        return;
    ALsource* s = context->FindSource(name);
    if (!s)
        return;
    float* field = param == AL_POSITION ? s->position : param == AL_DIRECTION ? s->direction
                                                      : param == AL_VELOCITY  ? s->velocity
                                                                              : nullptr;
    if (!field) {
        alSetError(context.get(), AL_INVALID_ENUM);
        return;
    }
    field[0] = x, field[1] = y, field[2] = z;
}

void zubalSourcei(uint32_t name, int32_t param, int32_t value)
{
    ContextLock context;
    if (!context)
        return;
    ALsource* s = context->FindSource(name);
    if (!s)
        return;
    const auto invalid = [&] { alSetError(context.get(), AL_INVALID_VALUE); };
    switch (param) {
    case AL_SOURCE_RELATIVE:
    case AL_LOOPING:
    case AL_REPORT_UNQUEUED:
        if (value != 0 && value != 1)
            return invalid();
        if (param == AL_SOURCE_RELATIVE)
            s->relative = value;
        else if (param == AL_LOOPING)
            s->looping = value;
        else
            s->reportUnqueued = static_cast<uint8_t>(value);
        return;
    case AL_BUFFER: {
        if (s->state != AL_INITIAL && s->state != AL_STOPPED)
            return invalid();
        ALbuffer* buffer = value ? context->FindBuffer(static_cast<uint32_t>(value)) : nullptr;
        s->currentBuffer = buffer;
        s->frame = 0;
        if (!buffer)
            s->buffersProcessed = 0;
        return;
    }
    case AL_SOURCE_TYPE:
        if (value != AL_STATIC && value != AL_STREAMING && value != AL_UNDETERMINED)
            return invalid();
        s->sourceType = value;
        return;
    case AL_SYNC_TARGET: {
        ALsource* target = context->FindSource(static_cast<uint32_t>(value));
        if (!target)
            return invalid();
        s->SyncTo(target);
        return;
    }
    case AL_DISTANCE_MODEL:
        s->distanceModel = static_cast<uint32_t>(value);
        return;
    case AL_NON_SPATIAL:
        s->nonSpatial = value != 0;
        return;
    default:
        alSetError(context.get(), AL_INVALID_ENUM);
    }
}

void zubalSourced(uint32_t name, int32_t param, double value)
{
    ContextLock context;
    if (!context)
        return;
    ALsource* s = context->FindSource(name);
    if (!s)
        return;
    if (param == AL_LOOP_START)
        s->SetLoopStart(value);
    else if (param == AL_LOOP_END)
        s->SetLoopEnd(value);
    else
        alSetError(context.get(), AL_INVALID_ENUM);
}

void zubalSourcePtr(uint32_t name, int32_t param, void* pointer)
{
    ContextLock context;
    if (!context)
        return;
    ALsource* s = context->FindSource(name);
    if (!s) {
        alSetError(context.get(), AL_INVALID_NAME);
        return;
    }
    if (param == AL_SOURCE_BUS)
        s->bus = static_cast<AudioBus*>(pointer);
    else if (param == AL_SOURCE_STREAM_QUEUE)
        s->streamQueue = static_cast<BufferQueue*>(pointer);
    else
        alSetError(context.get(), AL_INVALID_ENUM);
}

void zubalGetSourcef(uint32_t name, int32_t param, float* out)
{
    ContextLock context;
    if (!context)
        return;
    if (!out) {
        alSetError(context.get(), AL_INVALID_VALUE);
        return;
    }
    ALsource* s = context->FindSource(name);
    if (!s) {
        alSetError(context.get(), AL_INVALID_NAME);
        return;
    }
    switch (param) {
    case AL_CONE_INNER_ANGLE: *out = s->coneInnerAngle; break;
    case AL_CONE_OUTER_ANGLE: *out = s->coneOuterAngle; break;
    case AL_PITCH: *out = s->pitch; break;
    case AL_GAIN: *out = s->lastGain; break;
    case AL_MIN_GAIN: *out = s->minGain; break;
    case AL_MAX_GAIN: *out = s->maxGain; break;
    case AL_REFERENCE_DISTANCE: *out = s->referenceDistance; break;
    case AL_ROLLOFF_FACTOR: *out = s->rolloffFactor; break;
    case AL_CONE_OUTER_GAIN: *out = s->coneOuterGain; break;
    case AL_MAX_DISTANCE: *out = s->maxDistance; break;
    case AL_SEC_OFFSET: *out = static_cast<float>(s->GetSecondsOffset()); break;
    case AL_SAMPLE_OFFSET: *out = static_cast<float>(s->GetSampleOffset()); break;
    case AL_BYTE_OFFSET: *out = 0.0f; break;
    case AL_DOPPLER_FACTOR: *out = s->dopplerFactor; break;
    default: alSetError(context.get(), AL_INVALID_ENUM);
    }
}

void zubalGetSourcei(uint32_t name, int32_t param, int32_t* out)
{
    ContextLock context;
    if (!context)
        return;
    if (!out) {
        alSetError(context.get(), AL_INVALID_VALUE);
        return;
    }
    ALsource* s = context->FindSource(name);
    if (!s) {
        alSetError(context.get(), AL_INVALID_NAME);
        return;
    }
    switch (param) {
    case AL_SOURCE_RELATIVE: *out = s->relative; break;
    case AL_LOOPING: *out = s->looping; break;
    case AL_BUFFER: *out = s->currentBuffer ? 1 : 0; break;
    case AL_SOURCE_STATE: *out = s->state; break;
    case AL_BUFFERS_QUEUED: *out = s->buffersQueued; break;
    case AL_BUFFERS_PROCESSED: *out = s->buffersProcessed; break;
    case AL_PENDING_STATE: *out = s->pendingState; break;
    case AL_SOURCE_TYPE: *out = s->sourceType; break;
    case AL_SYNC_TARGET: *out = s->syncTarget ? static_cast<int32_t>(s->syncTarget->id) : 0; break;
    case AL_REPORT_UNQUEUED: *out = s->reportUnqueued; break;
    case AL_DOPPLER_FACTOR: *out = static_cast<int32_t>(s->dopplerFactor); break;
    case AL_DISTANCE_MODEL: *out = static_cast<int32_t>(s->distanceModel); break;
    case AL_CONE_INNER_ANGLE: *out = static_cast<int32_t>(s->coneInnerAngle); break;
    case AL_CONE_OUTER_ANGLE: *out = static_cast<int32_t>(s->coneOuterAngle); break;
    case AL_REFERENCE_DISTANCE: *out = static_cast<int32_t>(s->referenceDistance); break;
    case AL_ROLLOFF_FACTOR: *out = static_cast<int32_t>(s->rolloffFactor); break;
    case AL_MAX_DISTANCE: *out = static_cast<int32_t>(std::min<float>(s->maxDistance, INT32_MAX)); break;
    case AL_SEC_OFFSET: *out = static_cast<int32_t>(s->GetSecondsOffset()); break;
    case AL_SAMPLE_OFFSET: *out = s->GetSampleOffset(); break;
    case AL_BYTE_OFFSET: *out = 0; break;
    default: alSetError(context.get(), AL_INVALID_ENUM);
    }
}

void ALsource::SetOffset(int32_t param, double value)
{
    if (!currentBuffer)
        return;
    double frames = param == AL_SEC_OFFSET ? value * currentBuffer->frequency : value;
    frame = static_cast<uint32_t>(std::min(frames, static_cast<double>(currentBuffer->length)));
}

void ALsource::SetLoopStart(double seconds)
{
    if (currentBuffer)
        currentBuffer->SetLoopStart(seconds);
}

void ALsource::SetLoopEnd(double seconds)
{
    if (currentBuffer)
        currentBuffer->SetLoopEnd(seconds);
}

int32_t ALsource::GetSampleOffset() const
{
    return state == AL_PLAYING || state == AL_PAUSED ? static_cast<int32_t>(frame) : 0;
}

double ALsource::GetSecondsOffset() const
{
    if (!currentBuffer || state == AL_INITIAL || state == AL_STOPPED || state == AL_FADING)
        return 0.0;
    int64_t frames = frame;
    const Waypoints* points = currentBuffer->waypoints;
    if (sourceType != AL_STATIC && points && !points->empty()) {
        auto it = std::find_if(points->rbegin(), points->rend(),
                               [this](const auto& point) { return point.first <= static_cast<int64_t>(frame); });
        const auto& point = it != points->rend() ? *it : points->front();
        frames = point.second + frame - point.first;
    }
    return currentBuffer->frequency ? static_cast<double>(frames) / currentBuffer->frequency : 0.0;
}
