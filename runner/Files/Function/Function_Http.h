// The HTTP built-ins and the result callbacks that turn a finished request
// into async event 62.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

struct CInstance;
struct HttpRequestRecord;

constexpr int ASYNC_EVENT_HTTP = 62;

// Connect time-out of every request in milliseconds, kept in 1..600000.
extern int32_t g_httpConnectTimeout;

// The reply as a string result (named apart from the record callback type).
int HttpStringRequestCallback(HttpRequestRecord* record, void* data, int32_t* asyncLoad);
int HttpBufferRequestCallback(HttpRequestRecord* record, void* data, int32_t* asyncLoad);
int HttpGetFileCallback(HttpRequestRecord* record, void* data, int32_t* asyncLoad);

#define HTTP_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
HTTP_BUILTIN(F_HttpPostString);
HTTP_BUILTIN(F_HttpGet);
HTTP_BUILTIN(F_HttpGetFile);
HTTP_BUILTIN(F_HttpRequest);
HTTP_BUILTIN(F_HttpGetRequestCrossOrigin);
HTTP_BUILTIN(F_HttpSetRequestCrossOrigin);
HTTP_BUILTIN(F_HttpGetConnectTimeout);
HTTP_BUILTIN(F_HttpSetConnectTimeout);
#undef HTTP_BUILTIN
