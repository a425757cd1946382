#include "Platform/Console.h"

#include <syslog.h>

#include <cstdio>

#include "Files/Runner/Runner_Main.h"

bool g_fInhibitDefaultOutput = false;
void (*g_pOutputFunc)(const char* text) = nullptr;

TConsole g_DebugConsole(true);
TConsole g_ReleaseConsole(false);

void tagIConsole::Create(const wchar_t*, bool) {}

void tagIConsole::Output(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    OutputV(fmt, args);
    va_end(args);
}

void tagIConsole::OutputV(const char*, va_list) {}

void TConsole::OutputV(const char* fmt, va_list args) {
    if (fmt == nullptr) return;
    if (!g_fInhibitDefaultOutput && (!m_debug || g_fVerboseOutput)) {
        va_list whole;
        va_copy(whole, args);
        vfprintf(stdout, fmt, whole);
        va_end(whole);
    }
    char text[CONSOLE_LINE_SIZE + 1];
    vsnprintf(text, sizeof text, fmt, args);
    fflush(stdout);
    if (g_pOutputFunc != nullptr) g_pOutputFunc(text);
    if (g_OutputDebugOutput) syslog(LOG_INFO, "%s", text);
    AppendToFile(text);
}

void TConsole::AppendToFile(const char* text) const {
    const bool enabled = m_debug ? g_DebugConsoleOutput : g_ConsoleOutput;
    const char* name = m_debug ? g_DebugConsoleOutputFileName : g_ConsoleOutputFileName;
    if (!enabled || name == nullptr) return;
    FILE* file = fopen(name, "a+");
    if (file == nullptr) return;
    fputs(text, file);
    fclose(file);
}
