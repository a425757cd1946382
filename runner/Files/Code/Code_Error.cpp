#include "Files/Code/Code_Error.h"

#include <cstdarg>
#include <cstdio>

#include "Platform/Console.h"

void ZubError(const char* fmt, ...) {
    char text[1024];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    fprintf(stderr, "%s", text);
    throw ZubErrorException(text);
}

void ZubWarning(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    dbg_csol.OutputV(fmt, args);
    va_end(args);
}
