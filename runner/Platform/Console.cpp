#include "Platform/Console.h"

#include <cstdio>

TConsole g_DebugConsole;

void tagIConsole::Create(const wchar_t*, bool) {}

void tagIConsole::Output(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    OutputV(fmt, args);
    va_end(args);
}

void tagIConsole::OutputV(const char*, va_list) {}

void TConsole::OutputV(const char* fmt, va_list args) {
    char text[4096];
    vsnprintf(text, sizeof text, fmt, args);
    fputs(text, stdout);
    fflush(stdout);
}
