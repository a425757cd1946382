#include "Files/Run/Run_Thread.h"

#include "Platform/Console.h"

namespace RunThread {
constinit thread_local bool t_isMainThread = false;
constinit bool g_mainThreadMarked = false;
}  // namespace RunThread

namespace {

struct MarkMainThreadAtStart {
    MarkMainThreadAtStart() { SetMainThread(); }
} g_markMainThreadAtStart;

}  // namespace

void SetMainThread() {
    RunThread::t_isMainThread = true;
    RunThread::g_mainThreadMarked = true;
}

bool ErrorIfNotMainThread(const char* message) {
    if (IsMainThread()) return true;
    dbg_csol.Output("THREAD SAFETY ERROR, this code can only be executed on the main thread:\n%s\n", message);
    return false;
}
