#include "Files/Sound/Sound_Audio.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "Files/Code/Code_Error.h"
#include "Files/Option/Option_Main.h"
#include "Files/Run/Run_Async.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Support/DS_Native.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"
#include "Platform/Thread.h"
#include "ZubAL/src/ZubAL.h"

extern bool g_fNoAudio;

int g_AudioState = AUDIO_NOT_INITIALISED;

void* Audio_HookAlloc(size_t size) { return MemoryManager::Alloc(size, __FILE__, __LINE__, true); }
void* Audio_HookAllocAligned(size_t alignment, size_t size)
{
    return MemoryManager::AllocAligned(size, static_cast<int>(alignment), __FILE__, __LINE__, true);
}
void Audio_HookFree(void* block) { MemoryManager::Free(block, false); }

int _fopen_zubal(const char* path, void* user, zubal_file_opened_fn onOpened, zubal_file_error_fn onFailed)
{
    FILE* file = std::fopen(path, "r");
    return file ? onOpened(file, user) : onFailed(user);
}
int _fclose_zubal(void* file) { return std::fclose(static_cast<FILE*>(file)); }
size_t _fread_zubal(void* buffer, size_t size, size_t count, void* file)
{
    return std::fread(buffer, size, count, static_cast<FILE*>(file));
}
int _fseek_zubal(void* file, int64_t offset, int whence) { return std::fseek(static_cast<FILE*>(file), offset, whence); }
int64_t _ftell_zubal(void* file) { return std::ftell(static_cast<FILE*>(file)); }

void Audio_HookLog(int level, const char* text)
{
    if (level == 2 || level == 3)
        ZubWarning("%s", text);
    else
        dbg_csol.Output("%s", text);
}

void* Audio_HookMutexCreate() { return new Mutex(); }
void Audio_HookMutexDestroy(void* mutex) { delete static_cast<Mutex*>(mutex); }
void Audio_HookMutexLock(void* mutex) { static_cast<Mutex*>(mutex)->Lock(); }
void Audio_HookMutexUnlock(void* mutex) { static_cast<Mutex*>(mutex)->Unlock(); }

namespace {

struct ThreadStart {
    zubal_thread_fn entry;
    void* user;
};

}  // namespace

void* Audio_HookThreadEntry(void* record)
{
    const ThreadStart start = *static_cast<ThreadStart*>(record);
    delete static_cast<ThreadStart*>(record);
    start.entry(start.user);
    return nullptr;
}

void Audio_HookThreadCreate(void** out, zubal_thread_fn entry, void* user)
{
    auto* start = new ThreadStart{entry, user};
    auto* thread = new CThread();
    thread->m_pTermMutex = new Mutex("TermMutex");
    thread->m_passSelf = false;
    *out = thread;
    if (!thread->Start(Audio_HookThreadEntry, start, nullptr, CThread::ePriority_Normal))
        delete start;
}

void Audio_HookThreadJoin(void* handle)
{
    auto* thread = static_cast<CThread*>(handle);
    const bool started = thread->m_startResult == 0;
    if (started) {
        thread->WakeUp();
        thread->m_pTermMutex->Lock();
        thread->m_quitRequested = true;
        thread->m_pTermMutex->Unlock();
        thread->WaitForExit();
    }
    thread->CleanPlatformSpecificData();
    delete thread->m_pTermMutex;
    delete thread;
}

void Audio_HookSleep(int milliseconds) { CThread::Sleep(milliseconds); }

bool Audio_HookThreadQuitRequested(void* handle)
{
    auto* thread = static_cast<CThread*>(handle);
    thread->m_pTermMutex->Lock();
    const bool quit = thread->m_quitRequested;
    thread->m_pTermMutex->Unlock();
    return quit;
}

namespace {

void HandOverHooks()
{
    static const zubal_alloc_fns_t alloc = {Audio_HookAlloc, Audio_HookAllocAligned, Audio_HookFree};
    static const zubal_fs_fns_t files = Audio_GetFilesystemFunctions();
    static const zubal_log_fns_t log = {Audio_HookLog};
    static const zubal_mutex_fns_t mutex = {Audio_HookMutexCreate, Audio_HookMutexDestroy, Audio_HookMutexLock,
                                            Audio_HookMutexUnlock};
    static const zubal_thrd_fns_t threads = {Audio_HookThreadCreate, Audio_HookThreadJoin, Audio_HookSleep,
                                             Audio_HookThreadQuitRequested};
    CheckZubAL(ZubAL_SetAllocatorFunctions(&alloc));
    CheckZubAL(ZubAL_SetFilesystemFunctions(&files));
    CheckZubAL(ZubAL_SetLogFunctions(&log));
    CheckZubAL(ZubAL_SetMutexFunctions(&mutex));
    CheckZubAL(ZubAL_SetThreadFunctions(&threads));
}

void GenerateEndOfPlaybackEvents()
{
    if (!Audio_Ready("Audio_GenerateEndOfPlaybackEvents"))
        return;
    ZubAL_EndOfPlaybackEvent event;
    zubal_result_t code;
    while ((code = ZubAL_PopEndOfPlaybackEvent(&event)) == ZUBAL_OK) {
        const int32_t map = CreateDsMap(3, "sound_id", static_cast<double>(event.instanceId), nullptr, "asset_id",
                                        static_cast<double>(event.soundId), nullptr, "was_stopped",
                                        static_cast<double>(event.wasStopped), nullptr);
        CreateAsynEventWithDSMap(map, 80);
    }
    CheckZubAL(code);
}

}  // namespace

zubal_fs_fns_t Audio_GetFilesystemFunctions() { return {_fopen_zubal, _fclose_zubal, _fread_zubal, _fseek_zubal, _ftell_zubal}; }

void Audio_SetThrowOnError(bool on) { Audio_ThrowOnError = on; }

void Audio_ReportError(const char* format, ...)
{
    char text[1024] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (Audio_ThrowOnError)
        ZubErrorC(text);
    else
        ZubWarning("Error: %s", text);
}

zubal_result_t CheckZubAL(zubal_result_t code)
{
    switch (code) {
    case ZUBAL_OK:
    case ZUBAL_EMPTY:
        break;
    case ZUBAL_ERR_FAILED:
    case ZUBAL_ERR_UNINITIALISED:
    case ZUBAL_ERR_NULL_PARAMETER:
    case ZUBAL_ERR_INVALID_INSTANCE:
        ZubWarning("Error: %s", ZubAL_GetErrorMsg());
        break;
    case ZUBAL_ERR_INVALID_STATE:
    case ZUBAL_ERR_INVALID_INDEX:
    case ZUBAL_ERR_INVALID_VALUE:
        Audio_ReportError("%s", ZubAL_GetErrorMsg());
        break;
    default:
        Audio_ReportError("Unknown zubal error - please report this as a bug!\n");
    }
    return code;
}

bool Audio_Ready(const char* name)
{
    if (g_fNoAudio)
        return false;
    if (g_AudioState == AUDIO_INITIALISED)
        return true;
    ZubWarning("Warning: Prevented call into an uninitialised zubal from %s\n", name);
    return false;
}

void Audio_Init()
{
    if (g_fNoAudio)
        return;
    HandOverHooks();
    CheckZubAL(ZubAL_Init());
    g_AudioState = AUDIO_INITIALISED;
}

int Audio_Quit()
{
    if (g_AudioState == AUDIO_SHUT_DOWN || g_fNoAudio)
        return 0;
    if (!Audio_Ready("Audio_Quit"))
        return 0;
    const zubal_result_t code = CheckZubAL(ZubAL_Quit());
    g_AudioState = AUDIO_SHUT_DOWN;
    return code == ZUBAL_OK ? code : 0;
}

void Audio_Suspend() { Audio_GuardedVoid("Audio_Suspend", [] { return ZubAL_Suspend(); }); }
void Audio_Unsuspend() { Audio_GuardedVoid("Audio_Unsuspend", [] { return ZubAL_Unsuspend(); }); }
void Audio_DevicePause() { Audio_GuardedVoid("Audio_DevicePause", [] { return ZubAL_DevicePause(); }); }
void Audio_DeviceResume() { Audio_GuardedVoid("Audio_DeviceResume", [] { return ZubAL_DeviceResume(); }); }

bool Audio_EngineIsAvailable()
{
    return Audio_Guarded("Audio_EngineIsAvailable", false, [](bool* out) { return ZubAL_EngineIsAvailable(out); });
}

void Audio_Tick()
{
    if (g_fNoAudio || !Audio_Ready("Audio_Tick"))
        return;
    CheckZubAL(ZubAL_Tick());
    GenerateEndOfPlaybackEvents();
}

void Audio_SubTick() { Audio_GuardedVoid("Audio_SubTick", [] { return ZubAL_SubTick(); }); }

void Audio_EngineReportStatus()
{
    const bool available = !g_fNoAudio && Audio_EngineIsAvailable();
    const int32_t map = CreateDsMap(2, "event_type", 0.0, "audio_system_status", "status", 0.0,
                                    available ? "available" : "unavailable");
    CreateAsynEventWithDSMap(map, 75);
}

void Audio_EngineSetNumVoices(int32_t count)
{
    Audio_GuardedVoid("Audio_EngineSetNumVoices", [count] { return ZubAL_EngineSetNumVoices(count); });
}

void Audio_EngineSetFalloffModel(int32_t model)
{
    Audio_GuardedVoid("Audio_EngineSetFalloffModel", [model] { return ZubAL_EngineSetFalloffModel(model); });
}

void Audio_EngineSetDebugMode(bool on)
{
    if (!Audio_Ready("Audio_EngineSetDebugMode"))
        return;
    GraphicsPerf::ms_DisplayFlags = on ? 0x40000010u : 0u;
    CheckZubAL(ZubAL_EngineSetDebugMode(on));
}

double Audio_LinToDb(double linear)
{
    return Audio_Guarded("Audio_LinToDb", -HUGE_VAL, [linear](double* out) {
        *out = 20.0 * std::log10(linear);
        return ZUBAL_OK;
    });
}

double Audio_DbToLin(double decibels)
{
    return Audio_Guarded("Audio_DbToLin", 0.0, [decibels](double* out) {
        *out = std::pow(10.0, decibels / 20.0);
        return ZUBAL_OK;
    });
}

void Audio_StopAll() { Audio_GuardedVoid("Audio_SoundStopAll", [] { return ZubAL_AudioStopAll(true); }); }
