#include <algorithm>
#include <cmath>
#include <cstring>

#include "ZubAL/src/AudioMixer.h"
#include "ZubAL/src/BufferQueue.h"
#include "ZubAL/src/DebugSignal.h"
#include "ZubAL/src/EndOfPlaybackManager.h"
#include "ZubAL/src/ZubOpenAL/ALInternal.h"

std::atomic<int64_t> g_mixerTimestamp{0};

namespace {

// Factor with which channel i of a stereo source reaches an output channel
// of the given kind.
float StereoFactor(int32_t outChannels, int32_t kind, int32_t i)
{
    const int32_t e = kind & ~4;
    switch (outChannels) {
    case 1:
        return 0.707f;
    case 2:
        return kind == i ? 1.0f : 0.0f;
    case 4:
        return e == i ? 1.0f : 0.0f;
    case 6:
        return e == i ? 1.0f : kind == FrontCenter ? 0.707f : 0.0f;
    case 7:
        return e == i ? 1.0f : e == FrontCenter ? 0.707f : 0.0f;
    case 8:
        if (e == i)
            return 1.0f;
        if (kind == (i == 0 ? SideLeft : SideRight))
            return 0.5f;
        return kind == FrontCenter ? 0.707f : 0.0f;
    default:
        return 0.0f;
    }
}

float MapFactor(const ALCdevice_struct* device, int32_t sourceChannels, int32_t outChannels, int32_t i, int32_t j)
{
    if (sourceChannels == 1)
        return 1.0f;
    if (sourceChannels == 2 && outChannels >= 1 && outChannels <= 8)
        return StereoFactor(outChannels, device->channelOrder[j], i);
    return 0.0f;
}

// Adds in into out with gains ramping linearly from current to target over
// rampFrames; current is updated in place.
void Mix(const ALCdevice_struct* device, int32_t sourceChannels, const float* in, int32_t outChannels, float* out,
         float* current, const float* target, int32_t rampFrames, int32_t offset, int32_t frames)
{
    const float step = rampFrames < 1 ? 0.0f : 1.0f / rampFrames;
    const int32_t ramped = std::min(rampFrames, frames);
    float* base = out + static_cast<size_t>(offset) * outChannels;
    for (int32_t i = 0; i < sourceChannels; ++i) {
        for (int32_t j = 0; j < outChannels && j < 8; ++j) {
            const float factor = MapFactor(device, sourceChannels, outChannels, i, j);
            float v = current[j] * factor;
            const float t = target[j] * factor;
            const float d = (t - v) * step;
            int32_t f = 0;
            if (std::fabs(d) > 1.1920929e-7f) {
                for (; f < ramped; ++f) {
                    base[f * outChannels + j] += v * in[f * sourceChannels + i];
                    v += d;
                }
                if (ramped == rampFrames)
                    v = target[j];
                current[j] = v;
            }
            for (; f < frames; ++f)
                base[f * outChannels + j] += v * in[f * sourceChannels + i];
        }
    }
}

bool Audible(const ALsource* source, const ALCdevice_struct* device)
{
    return (source->listenerMask & device->listenerMask) != 0;
}

int32_t MaxSourceChannels(const ALCcontext_struct* context, const ALCdevice_struct* device)
{
    int32_t channels = 0;
    for (const ALsource* source : context->activeSources)
        if (source->currentBuffer && Audible(source, device))
            channels = std::max(channels, channelsFromFormat(source->currentBuffer->format));
    return channels;
}

void MixSource(ALCcontext_struct* context, ALCdevice_struct* device, AudioMixer* mixer, ALsource* source,
               int32_t frames, bool pan)
{
    const int32_t outChannels = channelsFromFormat(device->format);
    if (!source->bus)
        source->bus = mixer->GetMainBus();
    float* dest = device->listenerMask == 1 ? source->bus->GetMixBuffer().GetData()
                                            : mixer->GetBypassBuffer().GetData();
    const ALbuffer* buffer = source->currentBuffer;
    if (!buffer)
        return;
    int32_t count = frames;
    source->firstBlockFrames = 0;
    const int64_t mixerTime = g_mixerTimestamp.load();
    if (source->frame == 0 && mixerTime > 0) {
        auto delay = static_cast<int64_t>(buffer->frequency * static_cast<double>(source->startTime - mixerTime) / 1e9);
        if (delay > 0 && delay < frames) {
            dest += delay * outChannels;
            count = frames - static_cast<int32_t>(delay);
            source->firstBlockFrames = count;
        }
    }
    const bool fresh = source->paramsInvalid;
    if (fresh) {
        source->lastGain = source->gain;
        source->calcSourceParams(context, device, source->gain, source->mixParams, pan);
        source->paramsInvalid = false;
    }
    SMixingParams target;
    source->calcSourceParams(context, device, source->gain, target, pan);
    const int32_t channels = channelsFromFormat(buffer->format);
    const int32_t bytes = bytesFromFormat(buffer->format);
    const ResampleFunc resample = channels < 3 && bytes < 5 ? g_convertResampleFunct[channels][bytes] : nullptr;
    if (!resample) {
        zubal::log::_prelog(zubal::log::Error, "no mixing function for %d source channels %d source bytes\n", channels,
                            bytes);
        return;
    }
    source->dopplerPitch = target.dopplerPitch;
    float* scratch = mixer->GetTempMixBuffer().GetData();
    const int32_t produced = resample(scratch, count, buffer, source, device);
    float* current = pan ? source->mixParams.gains : target.gains;
    Mix(device, channels, scratch, outChannels, dest, current, target.gains, fresh ? 0 : count, 0,
        std::min(count, produced));
    source->mixParams = target;
    source->lastGain = source->gain;
}

void WriteOutput(void* out, const float* mixed, size_t samples, int32_t outBytes)
{
    if (outBytes == 4) {
        std::memcpy(out, mixed, samples * sizeof(float));
        return;
    }
    if (outBytes != 2)
        return;
    auto* dst = static_cast<int16_t*>(out);
    for (size_t i = 0; i < samples; ++i)
        dst[i] = static_cast<int16_t>(std::clamp(mixed[i] * 32768.0f, -32768.0f, 32767.0f));
}

// Moves a playing source on by n device frames, across loops and queued
// buffers; stops or parks it when its data runs out.
void AdvancePlaying(ALCcontext_struct* context, ALCdevice_struct* device, ALsource* source, int32_t frames)
{
    const int32_t n = source->firstBlockFrames > 0 ? source->firstBlockFrames : frames;
    ALbuffer* buffer = source->currentBuffer;
    const auto step = static_cast<int64_t>(static_cast<int32_t>(
        static_cast<float>(buffer->frequency) * source->dopplerPitch * source->pitch / static_cast<float>(device->frequency) *
        16384.0f));
    const int64_t total = n * step + source->fraction;
    const auto advanced = static_cast<uint32_t>(total >> 14);
    source->frame += advanced;
    source->fraction = static_cast<uint32_t>(total & 0x3FFF);
    for (;;) {
        buffer = source->currentBuffer;
        if (source->looping && source->frame >= buffer->loopEnd && source->frame - advanced < buffer->loopEnd &&
            buffer->loopEnd > buffer->loopStart) {
            source->frame = (source->frame - buffer->loopEnd) % buffer->LoopSectionLength() + buffer->loopStart;
            continue;
        }
        if (source->frame < buffer->length)
            return;
        if (source->sourceType != AL_STREAMING) {
            context->HandleSourceDeinit(source);
            return;
        }
        source->frame -= buffer->length;
        source->currentBuffer = buffer->queueNext;
        ++source->buffersProcessed;
        source->FastUnqueue();
        if (!source->currentBuffer) {
            const bool ended = !source->streamQueue ||
                               (source->streamQueue->GetFlags() & (BufferQueue::Ended | BufferQueue::DecoderReleased));
            if (ended)
                context->HandleSourceDeinit(source);
            else
                source->TransitionToWaiting();
            return;
        }
    }
}

}  // namespace

float get_mix_gain(const ALCdevice_struct* device, int32_t sourceChannels, int32_t outputChannels, int32_t i, int32_t j)
{
    if (sourceChannels == 1)
        return 1.0f;
    if (sourceChannels > 2)
        return 0.0f;
    return MapFactor(device, sourceChannels, outputChannels, i, j);
}

void aluMixData(ALCdevice_struct* device, void* out, int32_t frames, bool pan)
{
    ALCcontext_struct* context = g_pCurrentContext.load();
    AudioMixer* mixer = g_pAudioMixer;
    if (!context || !mixer)
        return;
    zubal::lock_guard mixerLock(mixer->GetMutex());
    const int32_t outChannels = channelsFromFormat(device->format);
    const int32_t outBytes = bytesFromFormat(device->format);
    {
        zubal::lock_guard contextLock(context->mutex);
        for (size_t i = 0; i < context->sourceList.size(); ++i) {
            ALsource* source = context->sourceList[i];
            if (source->state != AL_INITIAL && source->state != AL_STOPPED)
                source->BufferNewData();
        }
        mixer->ResizeAndClearBuffers(MaxSourceChannels(context, device), outChannels, frames);
        for (ALsource* source : context->activeSources)
            if (Audible(source, device))
                MixSource(context, device, mixer, source, frames, pan);
    }
    const bool mainPath = device->listenerMask == 1;
    AudioBuffer* result = &mixer->GetBypassBuffer();
    if (mainPath) {
        result = &mixer->GetTempMixBuffer();
        result->ExpandToFit(outChannels, frames);
        mixer->Process(result->GetData(), outChannels, frames);
        if (DebugSignal* signal = g_pMixerDebugSignal.load())
            signal->Store(*result);
    }
    WriteOutput(out, result->GetData(), static_cast<size_t>(outChannels) * frames, outBytes);
    if (mainPath) {
        g_mixerTimestamp = zubal::now_ns();
        DeviceListener::FinishedMix(g_mixerTimestamp.load(), frames, device->frequency);
    }
}

void aluAdvanceSource(ALCdevice_struct* device, int32_t frames)
{
    ALCcontext_struct* context = g_pCurrentContext.load();
    if (!context)
        return;
    zubal::lock_guard lock(context->mutex);
    for (size_t i = 0; i < context->sourceList.size(); ++i) {
        ALsource* source = context->sourceList[i];
        if (source->state == AL_FADING && source->lastGain == 0.0f)
            context->HandleSourceDeinit(source);
        else if (source->state == AL_PLAYING && source->currentBuffer)
            AdvancePlaying(context, device, source, frames);
    }
    if (context->finishedSources.empty())
        return;
    if (g_EndOfPlaybackManager)
        g_EndOfPlaybackManager->QueueFinishedSources(context->finishedSources);
    else
        context->finishedSources.clear();
}
