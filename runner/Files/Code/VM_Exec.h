// The call interface of compiled code.
#pragma once

#include "Files/Code/RValue.h"

// Whether a value can be called.
bool RValue_IsCallable(const RValue* value);

// One frame of the script stack trace, on the native stack of each running
// compiled function; the newest frame is the head.
struct SZubStackTrace {
    SZubStackTrace* pPrev;
    const char* pName;
    int line;

    static inline SZubStackTrace* s_pStart = nullptr;

    SZubStackTrace(const char* name, int startLine) : pPrev(s_pStart), pName(name), line(startLine) { s_pStart = this; }
    ~SZubStackTrace() { s_pStart = pPrev; }
    SZubStackTrace(const SZubStackTrace&) = delete;
    SZubStackTrace& operator=(const SZubStackTrace&) = delete;
};
