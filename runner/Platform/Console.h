// The engine's consoles: debug and release output.
#pragma once

#include <cstdarg>

struct tagIConsole {
    virtual ~tagIConsole() = default;
    virtual void Create(const wchar_t* title, bool flag);
    virtual void Output(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    virtual void OutputV(const char* fmt, va_list args);
};

// Prints to standard output (at most 4096 bytes a call).
struct TConsole : tagIConsole {
    void OutputV(const char* fmt, va_list args) override;
};

extern TConsole g_DebugConsole;
// `dbg_csol` and `rel_csol` both name the program's debug console.
#define dbg_csol g_DebugConsole
#define rel_csol g_DebugConsole
