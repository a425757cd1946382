// The device layer's interface: sources, buffers, one context and one
// output device, addressed by integer names (OpenAL 1.1 object model and
// constants, plus the library's own additions).
#pragma once

#include <cstdint>

// Errors.
enum : int32_t {
    AL_NO_ERROR = 0,
    AL_INVALID_NAME = 0xA001,
    AL_INVALID_ENUM = 0xA002,
    AL_INVALID_VALUE = 0xA003,
    AL_INVALID_OPERATION = 0xA004,
    AL_OUT_OF_MEMORY = 0xA005,
};

// Source properties.
enum : int32_t {
    AL_SOURCE_RELATIVE = 0x0202,
    AL_CONE_INNER_ANGLE = 0x1001,
    AL_CONE_OUTER_ANGLE = 0x1002,
    AL_PITCH = 0x1003,
    AL_POSITION = 0x1004,
    AL_DIRECTION = 0x1005,
    AL_VELOCITY = 0x1006,
    AL_LOOPING = 0x1007,
    AL_BUFFER = 0x1009,
    AL_GAIN = 0x100A,
    AL_MIN_GAIN = 0x100D,
    AL_MAX_GAIN = 0x100E,
    AL_ORIENTATION = 0x100F,
    AL_SOURCE_STATE = 0x1010,
    AL_BUFFERS_QUEUED = 0x1015,
    AL_BUFFERS_PROCESSED = 0x1016,
    AL_LOOP_START = 0x1018,
    AL_LOOP_END = 0x1019,
    AL_PENDING_STATE = 0x101C,
    AL_REFERENCE_DISTANCE = 0x1020,
    AL_ROLLOFF_FACTOR = 0x1021,
    AL_CONE_OUTER_GAIN = 0x1022,
    AL_MAX_DISTANCE = 0x1023,
    AL_SEC_OFFSET = 0x1024,
    AL_SAMPLE_OFFSET = 0x1025,
    AL_BYTE_OFFSET = 0x1026,
    AL_SOURCE_TYPE = 0x1027,
    AL_STATIC = 0x1028,
    AL_STREAMING = 0x1029,
    AL_UNDETERMINED = 0x1030,
    AL_SOURCE_BUS = 0x102A,
    AL_SOURCE_STREAM_QUEUE = 0x102B,
    AL_SYNC_TARGET = 0x102C,
    AL_REPORT_UNQUEUED = 0x102D,
    AL_DOPPLER_FACTOR = 0xC000,
    AL_DISTANCE_MODEL = 0xD000,
    AL_NON_SPATIAL = 0xE000,
};

// Source states.
enum : int32_t {
    AL_INITIAL = 0x1011,
    AL_PLAYING = 0x1012,
    AL_PAUSED = 0x1013,
    AL_STOPPED = 0x1014,
    AL_WAITING = 0x101A,
    AL_FADING = 0x101B,
};

// Buffer formats and queries.
enum : int32_t {
    AL_FORMAT_MONO8 = 0x1100,
    AL_FORMAT_MONO16 = 0x1101,
    AL_FORMAT_STEREO8 = 0x1102,
    AL_FORMAT_STEREO16 = 0x1103,
    AL_FORMAT_QUAD8 = 0x1204,
    AL_FORMAT_QUAD16 = 0x1205,
    AL_FORMAT_QUAD32 = 0x1206,
    AL_FORMAT_51CHN8 = 0x120A,
    AL_FORMAT_51CHN16 = 0x120B,
    AL_FORMAT_51CHN32 = 0x120C,
    AL_FORMAT_61CHN8 = 0x120D,
    AL_FORMAT_61CHN16 = 0x120E,
    AL_FORMAT_61CHN32 = 0x120F,
    AL_FORMAT_71CHN8 = 0x1210,
    AL_FORMAT_71CHN16 = 0x1211,
    AL_FORMAT_71CHN32 = 0x1212,
    AL_FORMAT_QUAD8_LOKI = 0x10004,
    AL_FORMAT_QUAD16_LOKI = 0x10005,
    AL_FORMAT_MONO_FLOAT32 = 0x10010,
    AL_FORMAT_STEREO_FLOAT32 = 0x10011,
    AL_FORMAT_MONO_DOUBLE = 0x10012,
    AL_FORMAT_STEREO_DOUBLE = 0x10013,
    AL_FREQUENCY = 0x2001,
    AL_BITS = 0x2002,
    AL_CHANNELS = 0x2003,
    AL_SIZE = 0x2004,
};

// Distance models.
enum : int32_t {
    AL_NONE = 0,
    AL_INVERSE_DISTANCE = 0xD001,
    AL_INVERSE_DISTANCE_CLAMPED = 0xD002,
    AL_LINEAR_DISTANCE = 0xD003,
    AL_LINEAR_DISTANCE_CLAMPED = 0xD004,
    AL_EXPONENT_DISTANCE = 0xD005,
    AL_EXPONENT_DISTANCE_CLAMPED = 0xD006,
    AL_INVERSE_DISTANCE_CLAMPED_FADE = 0xD007,
    AL_EXPONENT_DISTANCE_CLAMPED_FADE = 0xD008,
};

// Device queries.
enum : int32_t {
    ALC_DEVICE_SPECIFIER = 0x1005,
    ALC_CAPTURE_DEVICE_SPECIFIER = 0x310,
    ALC_CAPTURE_SAMPLES = 0x312,
};

struct ALCdevice_struct;
struct ALCcontext_struct;
class DecodingBuffer;

int32_t zubalGetError();
const char* zubalGetString(int32_t code);

void zubalGenSources(int32_t n, uint32_t* ids);
void zubalDeleteSources(int32_t n, const uint32_t* ids);
int32_t zubalIsSource(uint32_t name);
void zubalSourcePlay(uint32_t name);
void zubalSourcePlayv(int32_t n, const uint32_t* names);
void zubalSourcePause(uint32_t name);
void zubalSourcePausev(int32_t n, const uint32_t* names);
void zubalSourceStop(uint32_t name);
void zubalSourceStopv(int32_t n, const uint32_t* names);
void zubalSourceFade(uint32_t name, uint8_t* stopped);
void zubalSourceFadev(int32_t n, const uint32_t* names, uint8_t* stopped);
void zubalSourceSetListenerMask(uint32_t name, uint32_t mask);
void zubalSourcef(uint32_t name, int32_t param, float value);
void zubalSource3f(uint32_t name, int32_t param, float x, float y, float z);
void zubalSourcei(uint32_t name, int32_t param, int32_t value);
void zubalSourced(uint32_t name, int32_t param, double value);
void zubalSourcePtr(uint32_t name, int32_t param, void* pointer);
void zubalGetSourcei(uint32_t name, int32_t param, int32_t* out);
void zubalGetSourcef(uint32_t name, int32_t param, float* out);
void zubalSourceQueueBuffers(uint32_t name, int32_t n, const uint32_t* buffers);
void zubalSourceUnqueueBuffers(uint32_t name, int32_t n, uint32_t* out);
void zubalSourceInvalidateBuffers(uint32_t name);

void zubalGenBuffers(int32_t n, uint32_t* ids);
void zubalDeleteBuffers(int32_t n, const uint32_t* ids);
int32_t zubalIsBuffer(uint32_t name);
void zubalBufferData(uint32_t name, int32_t format, const void* data, int32_t size, int32_t frequency);
void zubalBufferData(DecodingBuffer* buffer);
void zubalBufferMarkNeedsFreed(uint32_t name);
void zubalBufferDebugName(uint32_t name, const char* text);
void zubalGetBufferi(uint32_t name, int32_t param, int32_t* out);

void zubalListenerf(int32_t param, float value);
void zubalListener3f(int32_t param, float x, float y, float z);
void zubalListenerfv(int32_t param, const float* values);
void zubalDistanceModel(int32_t model);

// Device names: "pull" opens the pull device (mixed on request), "null" the
// silent real-time device; anything else the SDL output with fallback.
ALCdevice_struct* zubalcOpenDevice(const char* name);
int32_t zubalcCloseDevice(ALCdevice_struct* device);
int32_t zubalcGetError(ALCdevice_struct* device);
const char* zubalcGetString(ALCdevice_struct* device, int32_t param);
void zubalcGetIntegerv(ALCdevice_struct* device, int32_t param, int32_t size, int32_t* out);
ALCcontext_struct* zubalcCreateContext(ALCdevice_struct* device, const int32_t* attributes);
int32_t zubalcMakeContextCurrent(ALCcontext_struct* context);
ALCcontext_struct* zubalcGetCurrentContext();
void zubalcDestroyContext(ALCcontext_struct* context);
ALCdevice_struct* zubalcGetContextsDevice(ALCcontext_struct* context);
void zubalcSetContextsDevice(ALCcontext_struct* context, ALCdevice_struct* device);
void zubalcSetListenerMask(uint32_t mask);
void alcPauseCurrentDevice();
void alcResumeCurrentDevice();
