// Which thread is the main thread: the thread that ran start-up.
#pragma once

namespace RunThread {
// True on the main thread only; main is false until a thread is marked.
extern constinit thread_local bool t_isMainThread;
extern constinit bool g_mainThreadMarked;
}  // namespace RunThread

// Whether the calling thread is the main thread (any thread is, until the
// main thread is marked at static initialisation).
inline bool IsMainThread() { return RunThread::t_isMainThread || !RunThread::g_mainThreadMarked; }
// Makes the calling thread the main thread: the thread that runs the static
// initialisers, which start-up is.
void SetMainThread();
// Off the main thread, reports "THREAD SAFETY ERROR, this code can only be
// executed on the main thread:" with the message on the debug console and
// returns false; the caller continues.
bool ErrorIfNotMainThread(const char* message);
