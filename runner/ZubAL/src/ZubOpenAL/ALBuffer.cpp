#include <algorithm>
#include <cstring>

#include "ZubAL/src/BufferQueue.h"
#include "ZubAL/src/ZubOpenAL/ALInternal.h"

namespace {

struct FormatInfo {
    int32_t format;
    int32_t channels;
    int32_t bytes;
};

constexpr FormatInfo kFormats[] = {
    {AL_FORMAT_MONO8, 1, 1},          {AL_FORMAT_MONO16, 1, 2},         {AL_FORMAT_STEREO8, 2, 1},
    {AL_FORMAT_STEREO16, 2, 2},       {AL_FORMAT_QUAD8, 4, 1},          {AL_FORMAT_QUAD16, 4, 2},
    {AL_FORMAT_QUAD32, 4, 4},         {AL_FORMAT_51CHN8, 6, 1},         {AL_FORMAT_51CHN16, 6, 2},
    {AL_FORMAT_51CHN32, 6, 4},        {AL_FORMAT_61CHN8, 7, 1},         {AL_FORMAT_61CHN16, 7, 2},
    {AL_FORMAT_61CHN32, 7, 4},        {AL_FORMAT_71CHN8, 8, 1},         {AL_FORMAT_71CHN16, 8, 2},
    {AL_FORMAT_71CHN32, 8, 4},        {AL_FORMAT_QUAD8_LOKI, 4, 1},     {AL_FORMAT_QUAD16_LOKI, 4, 2},
    {AL_FORMAT_MONO_FLOAT32, 1, 4},   {AL_FORMAT_STEREO_FLOAT32, 2, 4}, {AL_FORMAT_MONO_DOUBLE, 1, 8},
    {AL_FORMAT_STEREO_DOUBLE, 2, 8},
};

const FormatInfo* FindFormat(int32_t format)
{
    for (const FormatInfo& info : kFormats)
        if (info.format == format)
            return &info;
    return nullptr;
}

bool IsBufferableFormat(int32_t format)
{
    return (format >= AL_FORMAT_MONO8 && format <= AL_FORMAT_STEREO16) ||
           (format >= AL_FORMAT_MONO_FLOAT32 && format <= AL_FORMAT_STEREO_DOUBLE);
}

// The checks and stores shared by both forms of zubalBufferData.
void BufferData(uint32_t name, int32_t format, const void* data, int32_t size, int32_t frequency,
                const Waypoints* waypoints, bool setWaypoints)
{
    ContextLock context;
    if (!context)
        return;
    ALbuffer* buffer = name ? context->FindBuffer(name) : nullptr;
    if (!buffer || size < 1) {
        alSetError(context.get(), AL_INVALID_VALUE);
        return;
    }
    if (!IsBufferableFormat(format)) {
        alSetError(context.get(), AL_INVALID_ENUM);
        return;
    }
    if (int32_t error = LoadAndConvertData(buffer, data, size, frequency, format)) {
        alSetError(context.get(), error);
        return;
    }
    if (setWaypoints)
        buffer->waypoints = waypoints;
}

}  // namespace

int32_t channelsFromFormat(int32_t format)
{
    const FormatInfo* info = FindFormat(format);
    return info ? info->channels : 0;
}

int32_t bytesFromFormat(int32_t format)
{
    const FormatInfo* info = FindFormat(format);
    return info ? info->bytes : 0;
}

void ConvertData(float* out, const void* in, int32_t bytesPerSample, int32_t count)
{
    if (!in)
        return;
    for (int32_t i = 0; i < count; ++i) {
        switch (bytesPerSample) {
        case 1: {
            int v = static_cast<const uint8_t*>(in)[i];
            out[i] = v >= 128 ? (v - 128) / 127.0f : (v - 128) / 128.0f;
            break;
        }
        case 2: {
            int16_t v = static_cast<const int16_t*>(in)[i];
            out[i] = v < 0 ? v / 32768.0f : v / 32767.0f;
            break;
        }
        case 4:
            out[i] = static_cast<const float*>(in)[i];
            break;
        case 8:
            out[i] = static_cast<float>(static_cast<const double*>(in)[i]);
            break;
        default:
            return;
        }
    }
}

int32_t LoadAndConvertData(ALbuffer* buffer, const void* data, int32_t size, int32_t frequency, int32_t format)
{
    int32_t frameSize = channelsFromFormat(format) * bytesFromFormat(format);
    if (frameSize < 1 || size % frameSize != 0)
        return AL_INVALID_VALUE;
    buffer->data = static_cast<const uint8_t*>(data);
    buffer->format = format;
    buffer->size = size;
    buffer->frequency = frequency;
    buffer->length = buffer->loopEnd = static_cast<uint32_t>(size / frameSize);
    buffer->loopStart = 0;
    return AL_NO_ERROR;
}

ALbuffer::~ALbuffer()
{
    if (ownsData)
        zubal::free(const_cast<uint8_t*>(data));
}

void ALbuffer::SetLoopStart(double seconds)
{
    uint32_t last = loopEnd ? loopEnd : length;
    if (last != 0)
        --last;
    loopStart = std::min(last, static_cast<uint32_t>(static_cast<int64_t>(frequency * seconds)));
}

void ALbuffer::SetLoopEnd(double seconds)
{
    auto end = static_cast<uint32_t>(static_cast<int32_t>(frequency * seconds));
    if (end == 0)
        end = length;
    loopEnd = std::min(length, std::max(end, std::min(length, loopStart + 1)));
}

void zubalGenBuffers(int32_t n, uint32_t* ids)
{
    ContextLock context;
    if (!context)
        return;
    for (int32_t i = 0; i < n; ++i) {
        auto* buffer = new ALbuffer;
        buffer->id = context->nextBufferId++;
        buffer->listPrev = context->bufferTail;
        if (context->bufferTail)
            context->bufferTail->listNext = buffer;
        else
            context->bufferHead = buffer;
        context->bufferTail = buffer;
        context->bufferIndex[buffer->id] = buffer;
        ids[i] = buffer->id;
    }
}

void zubalDeleteBuffers(int32_t n, const uint32_t* ids)
{
    ContextLock context;
    if (!context || n <= 0)
        return;
    ALbuffer* buffer = context->bufferHead;
    while (buffer) {
        if (std::find(ids, ids + n, buffer->id) == ids + n) {
            buffer = buffer->listNext;
            continue;
        }
        (buffer->listPrev ? buffer->listPrev->listNext : context->bufferHead) = buffer->listNext;
        (buffer->listNext ? buffer->listNext->listPrev : context->bufferTail) = buffer->listPrev;
        context->bufferIndex.erase(buffer->id);
        delete buffer;
        buffer = context->bufferHead;
    }
}

int32_t zubalIsBuffer(uint32_t name)
{
    ContextLock context;
    return context && name && context->FindBuffer(name) ? 1 : 0;
}

void zubalBufferData(uint32_t name, int32_t format, const void* data, int32_t size, int32_t frequency)
{
    BufferData(name, format, data, size, frequency, nullptr, false);
}

void zubalBufferData(DecodingBuffer* decoded)
{
    BufferData(decoded->GetId(), decoded->GetFormat(), decoded->GetData(), static_cast<int32_t>(decoded->GetUsedSize()),
               decoded->GetSampleRate(), &decoded->GetWaypoints(), true);
}

void zubalBufferMarkNeedsFreed(uint32_t name)
{
    ContextLock context;
    if (!context)
        return;
    if (ALbuffer* buffer = context->FindBuffer(name))
        buffer->ownsData = 1;
}

void zubalBufferDebugName(uint32_t name, const char* text)
{
    ContextLock context;
    if (!context)
        return;
    if (ALbuffer* buffer = context->FindBuffer(name))
        buffer->debugName = text ? text : "";
}

void zubalGetBufferi(uint32_t name, int32_t param, int32_t* out)
{
    ContextLock context;
    if (!context)
        return;
    if (!out) {
        alSetError(context.get(), AL_INVALID_VALUE);
        return;
    }
    ALbuffer* buffer = context->FindBuffer(name);
    if (!buffer) {
        alSetError(context.get(), AL_INVALID_NAME);
        return;
    }
    switch (param) {
    case AL_FREQUENCY:
        *out = buffer->frequency;
        break;
    case AL_BITS:
        *out = bytesFromFormat(buffer->format) * 8;
        break;
    case AL_CHANNELS:
        *out = channelsFromFormat(buffer->format);
        break;
    case AL_SIZE:
        *out = buffer->size;
        break;
    default:
        alSetError(context.get(), AL_INVALID_ENUM);
    }
}
