#include <algorithm>
#include <cstring>

#include "ZubAL/src/DebugSignal.h"
#include "ZubAL/src/ZubOpenAL/ALDeviceOutput.h"
#include "ZubAL/src/ZubOpenAL/ALInternal.h"

std::atomic<ALCcontext_struct*> g_pCurrentContext{nullptr};
std::atomic<int32_t> g_ALError{0};
std::atomic<int64_t> g_audioTimestamp{0};

int32_t alSetError(ALCcontext_struct* context, int32_t code)
{
    int32_t previous = context->lastError;
    context->lastError = code;
    g_ALError = code;
    return previous;
}

int32_t zubalGetError() { return g_ALError.exchange(AL_NO_ERROR); }

const char* zubalGetString(int32_t code)
{
    switch (code) {
    case AL_NO_ERROR:
        return "No error";
    case AL_INVALID_NAME:
        return "Invalid name";
    case AL_INVALID_ENUM:
        return "Invalid enum";
    case AL_INVALID_VALUE:
        return "Invalid value";
    case AL_INVALID_OPERATION:
        return "Invalid operation";
    case AL_OUT_OF_MEMORY:
        return "Out of memory";
    default:
        return "Unknown error";
    }
}

ALCcontext_struct::~ALCcontext_struct()
{
    for (ALsource* source : sourceList)
        delete source;
    for (ALsource* source : freeSources)
        delete source;
    while (bufferHead) {
        ALbuffer* next = bufferHead->listNext;
        delete bufferHead;
        bufferHead = next;
    }
}

ALsource* ALCcontext_struct::FindSource(uint32_t name) const
{
    auto it = sourceIndex.find(name);
    return it != sourceIndex.end() ? it->second : nullptr;
}

ALbuffer* ALCcontext_struct::FindBuffer(uint32_t name) const
{
    auto it = bufferIndex.find(name);
    return it != bufferIndex.end() ? it->second : nullptr;
}

ALCcontext_struct* zubalcCreateContext(ALCdevice_struct* device, const int32_t*)
{
    return new ALCcontext_struct(device);
}

int32_t zubalcMakeContextCurrent(ALCcontext_struct* context)
{
    g_pCurrentContext = context;
    return 1;
}

ALCcontext_struct* zubalcGetCurrentContext() { return g_pCurrentContext.load(); }

void zubalcDestroyContext(ALCcontext_struct* context) { delete context; }

ALCdevice_struct* zubalcGetContextsDevice(ALCcontext_struct* context) { return context ? context->device : nullptr; }

void zubalcSetContextsDevice(ALCcontext_struct* context, ALCdevice_struct* device)
{
    if (!context)
        return;
    zubal::lock_guard lock(context->mutex);
    context->device = device;
}

void zubalcSetListenerMask(uint32_t mask)
{
    ContextLock context;
    if (context)
        context->listenerMask = mask;
}

void alcPauseCurrentDevice()
{
    ALCcontext_struct* context = g_pCurrentContext.load();
    if (context && context->device)
        context->device->pausePlayback();
}

void alcResumeCurrentDevice()
{
    ALCcontext_struct* context = g_pCurrentContext.load();
    if (context && context->device)
        context->device->resumePlayback();
}

void zubalListenerf(int32_t param, float value)
{
    ContextLock context;
    if (!context)
        return;
    if (param != AL_GAIN) {
        alSetError(context.get(), AL_INVALID_ENUM);
        return;
    }
    if (!(value >= 0.0f)) {
        alSetError(context.get(), AL_INVALID_VALUE);
        return;
    }
    context->listenerGain = value;
}

void zubalListener3f(int32_t param, float x, float y, float z)
{
    const float values[3] = {x, y, z};
    ContextLock context;
    if (!context)
        return;
    if (param != AL_POSITION && param != AL_VELOCITY) {
        alSetError(context.get(), AL_INVALID_ENUM);
        return;
    }
    zubalListenerfv(param, values);
}

void zubalListenerfv(int32_t param, const float* values)
{
    ContextLock context;
    if (!context)
        return;
    switch (param) {
    case AL_POSITION:
        std::copy(values, values + 3, context->listenerPosition);
        break;
    case AL_VELOCITY:
        std::copy(values, values + 3, context->listenerVelocity);
        break;
    case AL_GAIN:
        zubalListenerf(AL_GAIN, values[0]);
        break;
    case AL_ORIENTATION:
        std::copy(values, values + 3, context->listenerForward);
        std::copy(values + 3, values + 6, context->listenerUp);
        break;
    default:
        alSetError(context.get(), AL_INVALID_ENUM);
    }
}

void zubalDistanceModel(int32_t model)
{
    ContextLock context;
    if (!context)
        return;
    if (model != AL_NONE && (model < AL_INVERSE_DISTANCE || model > AL_EXPONENT_DISTANCE_CLAMPED_FADE)) {
        alSetError(context.get(), AL_INVALID_VALUE);
        return;
    }
    context->contextDistanceModel = static_cast<uint32_t>(model);
}

ALCdevice_struct::ALCdevice_struct() : needsResync(!DeviceListener::DeviceIsInitial()) {}

void ALCdevice_struct::Resync(int32_t frames)
{
    if (!needsResync)
        return;
    int64_t behind = DeviceListener::GetContextSyncStep(frames, frequency);
    if (behind > 0)
        aluAdvanceSource(this, static_cast<int32_t>(behind));
    needsResync = false;
}

ALCdevice_null::~ALCdevice_null()
{
    m_thread.join();
    if (m_mixBuffer)
        zubal::free(m_mixBuffer);
}

void ALCdevice_null::startPlayback()
{
    if (m_thread.joinable())
        return;
    m_threadReady = false;
    m_thread = zubal::thread(ThreadFunc, this);
    m_threadReady = true;
}

void ALCdevice_null::stopPlayback() { m_thread.join(); }

void ALCdevice_null::ThreadFunc(void* argument)
{
    auto* device = static_cast<ALCdevice_null*>(argument);
    while (!device->m_threadReady.load())
        zubal::thread::sleep(1);
    const int32_t rate = device->frequency;
    const int32_t block = device->updateSize;
    if (!device->m_mixBuffer)
        device->m_mixBuffer = static_cast<uint8_t*>(zubal::malloc(
            static_cast<size_t>(bytesFromFormat(device->format)) * channelsFromFormat(device->format) * block));
    int64_t t0 = zubal::now_ns();
    while (!device->m_thread.stop_requested()) {
        auto due = static_cast<int64_t>(rate * ((zubal::now_ns() - t0) / 1e9));
        if (due < block) {
            zubal::thread::sleep(1);
            continue;
        }
        while (due >= block) {
            aluMixData(device, device->m_mixBuffer, block, true);
            aluAdvanceSource(device, block);
            due -= block;
            t0 += static_cast<int64_t>(static_cast<double>(block) / rate * 1e6) * 1000;
        }
    }
}

void ALCdevice_pull::Render(void* out, int32_t frames)
{
    Resync(frames);
    aluMixData(this, out, frames, true);
    aluAdvanceSource(this, frames);
}

namespace {

// Opens, pans, resets and starts a device; true when no step set an error.
bool BringUp(ALCdevice_struct* device, bool checked)
{
    const auto step = [&](auto&& call) {
        call();
        return !checked || zubalGetError() == AL_NO_ERROR;
    };
    return step([&] { device->openPlayback("null"); }) && step([&] { device->initPanning(); }) &&
           step([&] { device->resetPlayback(); }) && step([&] { device->startPlayback(); });
}

}  // namespace

ALCdevice_struct* zubalcOpenDevice(const char* name)
{
    if (name && std::strcmp(name, "pull") == 0) {
        auto* device = new ALCdevice_pull;
        BringUp(device, false);
        return device;
    }
    if (!(name && std::strcmp(name, "null") == 0)) {
        ALCdevice_struct* device = CreateOutputDevice();
        if (BringUp(device, true))
            return device;
        delete device;
        zubal::log::_prelog(zubal::log::Warning,
                            "Warning: Could not initialize audio output device. Falling back to dummy device.\n");
        zubal::log::_prelog(zubal::log::Warning, "Note: No audio will be heard.\n");
    }
    auto* device = new ALCdevice_null;
    BringUp(device, false);
    return device;
}

int32_t zubalcCloseDevice(ALCdevice_struct* device)
{
    device->stopPlayback();
    device->closePlayback();
    delete device;
    return 1;
}

int32_t zubalcGetError(ALCdevice_struct* device) { return device ? device->deviceError : 0; }

const char* zubalcGetString(ALCdevice_struct* device, int32_t param)
{
    if (param == ALC_DEVICE_SPECIFIER)
        return device ? "ZubOpenAL Device" : nullptr;
    if (param == ALC_CAPTURE_DEVICE_SPECIFIER && device)
        zubal::log::_prelog(zubal::log::Unsupported,
                            "ZubOpenAl zubalcGetString currently does not support getting the name of a device\n");
    return nullptr;
}

void zubalcGetIntegerv(ALCdevice_struct* device, int32_t param, int32_t size, int32_t* out)
{
    if (param != ALC_CAPTURE_SAMPLES) {
        zubal::log::_prelog(zubal::log::Unsupported,
                            "ZubOpenAl zubalcGetIntegerv currently does not support parameter %d\n", param);
        return;
    }
    if (out && size > 0 && device)
        *out = device->getRecordingDataLen();
}

const char* GetConfigValue(const char*, const char*, const char* def) { return def; }
int32_t ConfigValueExists(const char*, const char*) { return 0; }
int32_t GetConfigValueInt(const char*, const char*, int32_t def) { return def; }
float GetConfigValueFloat(const char*, const char*, float def) { return def; }
int32_t GetConfigValueBool(const char*, const char*, int32_t def) { return def; }
