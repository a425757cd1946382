// The engine's consoles: debug and release output.
#pragma once

#include <cstdarg>

struct tagIConsole {
    virtual ~tagIConsole() = default;
    virtual void Create(const wchar_t* title, bool flag);
    virtual void Output(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    virtual void OutputV(const char* fmt, va_list args);
};

// Prints the whole text to standard output (the debug console only while
// g_fVerboseOutput is set), then hands it (cut to 4096
// bytes) to the output hook, the system log and the console's output file:
// the -debugoutput file for the debug console, the -output file otherwise.
struct TConsole : tagIConsole {
    explicit TConsole(bool debug) : m_debug(debug) {}
    void OutputV(const char* fmt, va_list args) override;

private:
    void AppendToFile(const char* text) const;

    bool m_debug;
};

// Bytes of one line kept for the hook, the system log and the files
// (the terminating zero not counted).
constexpr int CONSOLE_LINE_SIZE = 4096;

// No standard output while set.
extern bool g_fInhibitDefaultOutput;
// Called with every line when set.
extern void (*g_pOutputFunc)(const char* text);

extern TConsole g_DebugConsole;
extern TConsole g_ReleaseConsole;
#define dbg_csol g_DebugConsole
#define rel_csol g_ReleaseConsole
