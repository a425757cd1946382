// The runner's audio interface: start-up and shutdown of the audio library
// with the host's hooks, the guarded call every interface function makes,
// the result reporting, and the per-frame tick with its async events.
#pragma once

#include <cstdint>

#include "ZubAL/src/zubal_error.h"
#include "ZubAL/src/zubal_hooks.h"

enum AudioState { AUDIO_NOT_INITIALISED = 0, AUDIO_INITIALISED = 1, AUDIO_SHUT_DOWN = 2 };
extern int g_AudioState;

void Audio_Init();
int Audio_Quit();
// Plain names for the platform layer and native extensions.
extern "C" {
void Audio_Suspend();
void Audio_Unsuspend();
void Audio_DevicePause();
void Audio_DeviceResume();
}

// Reports a library result: warnings for 1, 2, 3 and 6, errors for 4, 5, 7
// and unknown codes; 0 and 8 are silent. Returns the code.
zubal_result_t CheckZubAL(zubal_result_t code);
// A script error while throw-on-error is set, else a warning.
void Audio_ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Audio_SetThrowOnError(bool on);

// True when the library may be called; otherwise warns (unless audio is
// switched off) naming the caller.
bool Audio_Ready(const char* name);

// Runs call(&out) through the guard and reports its code; def when the
// library may not be called or leaves out alone.
template <typename T, typename Call>
T Audio_Guarded(const char* name, T def, Call call)
{
    if (!Audio_Ready(name))
        return def;
    T out = def;
    CheckZubAL(call(&out));
    return out;
}

template <typename Call>
void Audio_GuardedVoid(const char* name, Call call)
{
    if (Audio_Ready(name))
        CheckZubAL(call());
}

void Audio_Tick();
void Audio_SubTick();
// Posts async event 75 with the audio system's status.
void Audio_EngineReportStatus();
bool Audio_EngineIsAvailable();
void Audio_EngineSetNumVoices(int32_t count);
void Audio_EngineSetFalloffModel(int32_t model);
// Opens the overlay's audio window (or closes the overlay) and the
// library's debug signal.
void Audio_EngineSetDebugMode(bool on);
double Audio_LinToDb(double linear);
double Audio_DbToLin(double decibels);
// Stops every sound at once (game end, room restart).
void Audio_StopAll();

zubal_fs_fns_t Audio_GetFilesystemFunctions();

// The engine's hooks handed to the library.
void* Audio_HookAlloc(size_t size);
void* Audio_HookAllocAligned(size_t alignment, size_t size);
void Audio_HookFree(void* block);
int _fopen_zubal(const char* path, void* user, zubal_file_opened_fn onOpened, zubal_file_error_fn onFailed);
int _fclose_zubal(void* file);
size_t _fread_zubal(void* buffer, size_t size, size_t count, void* file);
int _fseek_zubal(void* file, int64_t offset, int whence);
int64_t _ftell_zubal(void* file);
void Audio_HookLog(int level, const char* text);
void* Audio_HookMutexCreate();
void Audio_HookMutexDestroy(void* mutex);
void Audio_HookMutexLock(void* mutex);
void Audio_HookMutexUnlock(void* mutex);
void* Audio_HookThreadEntry(void* record);
void Audio_HookThreadCreate(void** out, zubal_thread_fn entry, void* user);
// Stops and joins the thread; a thread that never started is only freed.
void Audio_HookThreadJoin(void* thread);
void Audio_HookSleep(int milliseconds);
bool Audio_HookThreadQuitRequested(void* thread);
