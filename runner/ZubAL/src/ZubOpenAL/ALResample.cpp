#include <algorithm>

#include "ZubAL/src/ZubOpenAL/ALInternal.h"

namespace {

constexpr uint32_t kFracBits = 14;
constexpr uint32_t kFracMask = (1u << kFracBits) - 1;
constexpr float kFracScale = 1.0f / (1 << kFracBits);

inline float ToFloat(uint8_t v) { return (static_cast<int>(v) - 128) * (1.0f / 128.0f); }
inline float ToFloat(int16_t v) { return v * (1.0f / 32768.0f); }
inline float ToFloat(float v) { return v; }

// A frame of a buffer: the buffer and the frame index in it.
struct Position {
    const ALbuffer* buffer;
    uint32_t frame;
};

template <typename Sample, int Channels>
const Sample* FrameData(Position p)
{
    return reinterpret_cast<const Sample*>(p.buffer->data) + static_cast<size_t>(p.frame) * Channels;
}

// The frame that position f is interpolated against.
Position Partner(Position p, bool looping)
{
    const ALbuffer* b = p.buffer;
    if (looping && p.frame + 1 >= b->loopEnd && b->loopEnd > p.frame)
        return {b, b->loopStart};
    if (p.frame + 1 >= b->length) {
        if (b->queueNext && b->queueNext->length > 0)
            return {b->queueNext, 0};
        return p;
    }
    return {b, p.frame + 1};
}

// Moves to frame n counted from the start of p's buffer, following the
// queue; false when the chain runs out.
bool Settle(Position& p, uint64_t n)
{
    while (n >= p.buffer->length) {
        n -= p.buffer->length;
        p.buffer = p.buffer->queueNext;
        if (!p.buffer)
            return false;
    }
    p.frame = static_cast<uint32_t>(n);
    return true;
}

template <typename Sample, int Channels>
void Interpolate(float* out, const Sample* a, const Sample* b, uint32_t q)
{
    const float t = q * kFracScale;
    for (int c = 0; c < Channels; ++c)
        out[c] = ToFloat(b[c]) * t + ToFloat(a[c]) * (1.0f - t);
}

template <typename Sample, int Channels>
int32_t Resample(float* out, int32_t frames, const ALbuffer* buffer, const ALsource* source,
                 const ALCdevice_struct* device)
{
    const uint32_t step = static_cast<uint32_t>(ResampleStep(buffer, source, device));
    const bool looping = source->looping;
    Position cur{buffer, 0};
    if (!Settle(cur, source->frame))
        return 0;
    uint32_t q = source->fraction;
    int32_t i = 0;
    while (i < frames) {
        const ALbuffer* b0 = cur.buffer;
        const bool loopHere = looping && b0->loopEnd > cur.frame;
        const uint32_t limit = loopHere ? b0->loopEnd : b0->length;
        uint64_t n;
        if (cur.frame + 1 < limit) {
            // Inside the buffer the partner is simply the next frame.
            const Sample* data = reinterpret_cast<const Sample*>(b0->data);
            uint32_t f = cur.frame;
            // Frames whose position stays below limit - 1 need no checks.
            uint64_t pos = (static_cast<uint64_t>(f) << kFracBits) | q;
            const uint64_t safeEnd = static_cast<uint64_t>(limit - 1) << kFracBits;
            if (step > 0 && pos + step < safeEnd) {
                const int64_t run = std::min<int64_t>((safeEnd - 1 - pos) / step, frames - i - 1);
                float* o = out + static_cast<size_t>(i) * Channels;
                for (int64_t j = 0; j < run; ++j, o += Channels, pos += step) {
                    const Sample* a = data + static_cast<size_t>(pos >> kFracBits) * Channels;
                    Interpolate<Sample, Channels>(o, a, a + Channels, static_cast<uint32_t>(pos & kFracMask));
                }
                i += static_cast<int32_t>(run);
                f = static_cast<uint32_t>(pos >> kFracBits);
                q = static_cast<uint32_t>(pos & kFracMask);
            }
            for (;;) {
                const Sample* a = data + static_cast<size_t>(f) * Channels;
                Interpolate<Sample, Channels>(out + static_cast<size_t>(i) * Channels, a, a + Channels, q);
                const uint32_t total = step + q;
                n = static_cast<uint64_t>(f) + (total >> kFracBits);
                q = total & kFracMask;
                ++i;
                if (n + 1 >= limit || i >= frames)
                    break;
                f = static_cast<uint32_t>(n);
            }
            cur.frame = f;
        } else {
            const Position partner = Partner(cur, looping);
            Interpolate<Sample, Channels>(out + static_cast<size_t>(i) * Channels, FrameData<Sample, Channels>(cur),
                                          FrameData<Sample, Channels>(partner), q);
            const uint32_t total = step + q;
            n = static_cast<uint64_t>(cur.frame) + (total >> kFracBits);
            q = total & kFracMask;
            ++i;
        }
        if (loopHere && n >= b0->loopEnd)
            n = b0->loopStart + (n - b0->loopEnd);
        if (!Settle(cur, n))
            return i - 1;  // the frame just written is not counted
    }
    return frames;
}

}  // namespace

int32_t ResampleStep(const ALbuffer* buffer, const ALsource* source, const ALCdevice_struct* device)
{
    return static_cast<int32_t>(static_cast<float>(buffer->frequency) * (source->dopplerPitch * source->pitch) /
                                static_cast<float>(device->frequency) * 16384.0f);
}

int32_t ResampleMono8BitToFloat(float* o, int32_t n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d)
{
    return Resample<uint8_t, 1>(o, n, b, s, d);
}
int32_t ResampleMono16BitToFloat(float* o, int32_t n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d)
{
    return Resample<int16_t, 1>(o, n, b, s, d);
}
int32_t ResampleMonoFloatToFloat(float* o, int32_t n, const ALbuffer* b, const ALsource* s, const ALCdevice_struct* d)
{
    return Resample<float, 1>(o, n, b, s, d);
}
int32_t ResampleStereo8BitToFloat(float* o, int32_t n, const ALbuffer* b, const ALsource* s,
                                  const ALCdevice_struct* d)
{
    return Resample<uint8_t, 2>(o, n, b, s, d);
}
int32_t ResampleStereo16BitToFloat(float* o, int32_t n, const ALbuffer* b, const ALsource* s,
                                   const ALCdevice_struct* d)
{
    return Resample<int16_t, 2>(o, n, b, s, d);
}
int32_t ResampleStereoFloatToFloat(float* o, int32_t n, const ALbuffer* b, const ALsource* s,
                                   const ALCdevice_struct* d)
{
    return Resample<float, 2>(o, n, b, s, d);
}

const ResampleFunc g_convertResampleFunct[3][5] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {nullptr, ResampleMono8BitToFloat, ResampleMono16BitToFloat, nullptr, ResampleMonoFloatToFloat},
    {nullptr, ResampleStereo8BitToFloat, ResampleStereo16BitToFloat, nullptr, ResampleStereoFloatToFloat},
};
