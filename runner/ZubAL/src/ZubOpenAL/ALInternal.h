// Records of the device layer: buffers, sources, devices and the context.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ZubAL/src/ZubOpenAL/zubal.h"
#include "ZubAL/src/zubal_hooks.h"

class AudioBus;
class BufferQueue;

int32_t channelsFromFormat(int32_t format);
int32_t bytesFromFormat(int32_t format);
// Converts count samples of bytesPerSample bytes each to float.
void ConvertData(float* out, const void* in, int32_t bytesPerSample, int32_t count);

using Waypoints = std::vector<std::pair<int64_t, int64_t>>;

struct ALbuffer {
    ALbuffer* listNext = nullptr;
    ALbuffer* listPrev = nullptr;
    ALbuffer* queueNext = nullptr;
    ALbuffer* queuePrev = nullptr;
    const uint8_t* data = nullptr;
    int32_t size = 0;
    int32_t format = 0;
    int32_t frequency = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    uint32_t length = 0;
    uint8_t ownsData = 0;
    uint32_t id = 0;
    std::string debugName;
    const Waypoints* waypoints = nullptr;

    ~ALbuffer();
    void SetLoopStart(double seconds);
    void SetLoopEnd(double seconds);
    bool IsInLoopSection(uint32_t frame) const { return loopStart <= frame && frame < loopEnd; }
    uint32_t LoopSectionLength() const { return loopEnd - loopStart; }
};

// Store step of zubalBufferData without the name, size and format checks.
int32_t LoadAndConvertData(ALbuffer* buffer, const void* data, int32_t size, int32_t frequency, int32_t format);

struct SMixingParams {
    float gains[8] = {};
    float dopplerPitch = 0.0f;
};

struct ALCcontext_struct;
struct ALCdevice_struct;

struct ALsource {
    ALbuffer* queueHead = nullptr;
    ALbuffer* queueTail = nullptr;
    BufferQueue* streamQueue = nullptr;
    int32_t buffersQueued = 0;
    int32_t buffersProcessed = 0;
    uint8_t reportUnqueued = 0;
    uint32_t listenerMask = 1;
    uint32_t id = 0;
    int32_t state = AL_INITIAL;
    int32_t pendingState = 0;
    bool paramsInvalid = false;
    bool nonSpatial = false;
    SMixingParams mixParams;
    int64_t startTime = 0;
    int32_t firstBlockFrames = 0;
    float pitch = 1.0f;
    float lastGain = 1.0f;
    float gain = 1.0f;
    float coneOuterGain = 0.0f;
    float minGain = 0.0f;
    float maxGain = 1.0f;
    float coneInnerAngle = 360.0f;
    float coneOuterAngle = 360.0f;
    float referenceDistance = 1.0f;
    float maxDistance = 3.4028234663852886e38f;
    float rolloffFactor = 1.0f;
    float position[3] = {};
    float velocity[3] = {};
    float direction[3] = {};
    bool relative = false;
    bool looping = false;
    uint32_t distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
    uint32_t frame = 0;
    uint32_t fraction = 0;
    float dopplerFactor = 1.0f;
    ALbuffer* currentBuffer = nullptr;
    int32_t sourceType = AL_UNDETERMINED;
    float dopplerPitch = 0.0f;
    AudioBus* bus = nullptr;
    ALsource* syncTarget = nullptr;
    std::unordered_set<ALsource*> observers;

    void SetOffset(int32_t param, double value);
    void SetLoopStart(double seconds);
    void SetLoopEnd(double seconds);
    int32_t GetSampleOffset() const;
    double GetSecondsOffset() const;

    // Gains and doppler pitch of this source for one block.
    void calcSourceParams(const ALCcontext_struct* context, const ALCdevice_struct* device, float gain,
                          SMixingParams& params, bool pan) const;

    // Buffer queues, streaming and synchronised start.
    void BufferNewData();
    void InvalidateBuffers();
    int32_t FastUnqueue();
    void ReleaseBufferQueue();
    void TransitionToWaiting();
    void TransitionToPending();
    void SyncTo(ALsource* other);
    void AddObserver(ALsource* source) { observers.insert(source); }
    void RemoveObserver(ALsource* source) { observers.erase(source); }
    bool CanSync() const { return currentBuffer != nullptr; }
    bool IsSyncing() const { return syncTarget != nullptr || !observers.empty(); }
    void CheckObservers();
    void UnqueueHead();
};

enum ChannelKind { FrontLeft = 0, FrontRight, FrontCenter, LFE, BackLeft, BackRight, BackCenter, SideLeft, SideRight };

struct ALCdevice_struct {
    int32_t deviceError = 0;
    int32_t format = AL_FORMAT_STEREO16;
    int32_t frequency = 48000;
    int32_t updateSize = 1600;
    uint32_t listenerMask = 1;
    int32_t numChannels = 2;
    int32_t channelOrder[9] = {};
    float panningTable[512][9] = {};
    bool needsResync;

    ALCdevice_struct();
    virtual ~ALCdevice_struct() = default;
    virtual void ReorderChannels();
    virtual void openPlayback(const char*) {}
    virtual void closePlayback() {}
    virtual void resetPlayback() {}
    virtual void startPlayback() {}
    virtual void stopPlayback() {}
    virtual void pausePlayback() {}
    virtual void resumePlayback() {}
    virtual void openRecording() {}
    virtual void closeRecording() {}
    virtual void startRecording() {}
    virtual void stopRecording() {}
    virtual void getRecordingData(void*, int32_t) {}
    virtual int32_t getRecordingDataLen() { return 0; }

    void initPanning();
    // Catches sources up after the device was replaced while playing.
    void Resync(int32_t frames);
};

// Mixes silently on its own thread in real time.
struct ALCdevice_null : ALCdevice_struct {
    ~ALCdevice_null() override;
    void startPlayback() override;
    void stopPlayback() override;

private:
    static void ThreadFunc(void* argument);
    zubal::thread m_thread;
    std::atomic<bool> m_threadReady{false};
    uint8_t* m_mixBuffer = nullptr;
};

// Mixes only when asked: the host pulls each block (tests, offline render).
struct ALCdevice_pull : ALCdevice_struct {
    // Resync, mix and advance one block of frames into out.
    void Render(void* out, int32_t frames);
};

struct ALCcontext_struct {
    int32_t lastError = 0;
    uint32_t contextDistanceModel = 0;
    float listenerPosition[3] = {0, 0, 0};
    float listenerVelocity[3] = {0, 0, 0};
    float listenerUp[3] = {0, 1, 0};
    float listenerForward[3] = {0, 0, -1};
    float listenerGain = 1.0f;
    float dopplerFactor = 1.0f;
    float dopplerVelocity = 1.0f;
    float speedOfSound = 343.3f;
    uint32_t listenerMask = 1;
    zubal::mutex mutex;
    std::vector<ALsource*> sourceList;
    uint32_t nextSourceId = 1;
    std::vector<ALsource*> freeSources;
    std::unordered_set<ALsource*> activeSources;
    std::vector<uint32_t> finishedSources;
    std::unordered_map<uint32_t, std::deque<uint32_t>> unqueuedBuffers;
    // Name look-ups of the listed sources and buffers.
    std::unordered_map<uint32_t, ALsource*> sourceIndex;
    std::unordered_map<uint32_t, ALbuffer*> bufferIndex;
    ALbuffer* bufferHead = nullptr;
    ALbuffer* bufferTail = nullptr;
    uint32_t nextBufferId = 1;
    ALCdevice_struct* device;

    explicit ALCcontext_struct(ALCdevice_struct* device) : device(device) {}
    ~ALCcontext_struct();
    ALsource* FindSource(uint32_t name) const;
    ALbuffer* FindBuffer(uint32_t name) const;
    // Stops a source: releases its stream, clears its position, sync group
    // and bus, and reports it finished.
    void HandleSourceDeinit(ALsource* source);
};

extern std::atomic<ALCcontext_struct*> g_pCurrentContext;
extern std::atomic<int32_t> g_ALError;
// Library time of the current tick; sources record it when they start.
extern std::atomic<int64_t> g_audioTimestamp;

// Stores the error in the context and the global; returns the previous one.
int32_t alSetError(ALCcontext_struct* context, int32_t code);

// Holds the current context's mutex for a scope; false without a context.
class ContextLock {
public:
    ContextLock() : m_context(g_pCurrentContext.load())
    {
        if (m_context)
            m_context->mutex.lock();
    }
    ~ContextLock()
    {
        if (m_context)
            m_context->mutex.unlock();
    }
    ContextLock(const ContextLock&) = delete;
    ContextLock& operator=(const ContextLock&) = delete;
    explicit operator bool() const { return m_context != nullptr; }
    ALCcontext_struct* operator->() const { return m_context; }
    ALCcontext_struct* get() const { return m_context; }

private:
    ALCcontext_struct* m_context;
};

// Resamplers: frames of a source's buffers at the device rate.
using ResampleFunc = int32_t (*)(float* out, int32_t frames, const ALbuffer* buffer, const ALsource* source,
                                 const ALCdevice_struct* device);
extern const ResampleFunc g_convertResampleFunct[3][5];
int32_t ResampleStep(const ALbuffer* buffer, const ALsource* source, const ALCdevice_struct* device);
int32_t ResampleMono8BitToFloat(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int32_t ResampleMono16BitToFloat(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int32_t ResampleMonoFloatToFloat(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int32_t ResampleStereo8BitToFloat(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int32_t ResampleStereo16BitToFloat(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int32_t ResampleStereoFloatToFloat(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);

// The mixing loop: one block into out, then the sources move on by it.
void aluMixData(ALCdevice_struct* device, void* out, int32_t frames, bool pan);
void aluAdvanceSource(ALCdevice_struct* device, int32_t frames);
float get_mix_gain(const ALCdevice_struct* device, int32_t sourceChannels, int32_t outputChannels, int32_t i,
                   int32_t j);
extern std::atomic<int64_t> g_mixerTimestamp;

// Configuration queries: the library has no configuration source.
const char* GetConfigValue(const char* block, const char* key, const char* def);
int32_t ConfigValueExists(const char* block, const char* key);
int32_t GetConfigValueInt(const char* block, const char* key, int32_t def);
float GetConfigValueFloat(const char* block, const char* key, float def);
int32_t GetConfigValueBool(const char* block, const char* key, int32_t def);
