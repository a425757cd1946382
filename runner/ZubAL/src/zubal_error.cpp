#include "ZubAL/src/zubal_error.h"

#include <cstdarg>
#include <cstdio>

#include "ZubAL/src/ZubOpenAL/zubal.h"
#include "ZubAL/src/zubal_hooks.h"

namespace {
char m_msg[1024];
}

const char* ZubAL_GetErrorMsg() { return m_msg; }

zubal_result_t zubal::error::set(zubal_result_t code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(m_msg, sizeof m_msg, format, args);
    va_end(args);
    return code;
}

int __CheckAL(const char* after, const char* file, const char* function, int line)
{
    int32_t error = zubalGetError();
    if (error != AL_NO_ERROR)
        zubal::log::_prelog(zubal::log::Error,
                            "OpenAL Error: %d (%s)\n    After: %s\n    In file: %s\n    In function: %s\n    On line: %d\n",
                            error, zubalGetString(error), after, file, function, line);
    return error;
}
