// HTTP requests from scripts, completed as async event 62.
#include "Files/Function/Function_Http.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_String.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/DS_Map.h"
#include "Files/Support/DS_Native.h"
#include "Files/Support/Support_Various.h"
#include "Files/Networking/Networking_Http.h"
#include "Platform/MemoryManager.h"

int32_t g_httpConnectTimeout = 60000;

namespace {

constexpr int32_t MAX_CONNECT_TIMEOUT = 600000;
constexpr int PATH_CAPACITY = 1024;

void SetReal(RValue& result, double value) {
    FREE_RValue(&result);
    result.kind = VALUE_REAL;
    result.flags = 0;
    result.val = value;
}

bool IsHttpUrl(const char* url) {
    return url != nullptr && (strncmp(url, "http://", 7) == 0 || strncmp(url, "https://", 8) == 0);
}

int StatusOf(const HttpRequestState* context) { return context->success ? 0 : -1; }

void FreeText(void* text) { ZubFree(text); }

intptr_t BufferIndexOf(void* data) { return reinterpret_cast<intptr_t>(data); }

// The header text of a ds_map and what it says about the body: an exact
// "Content-Length" line is rewritten with the smaller of the two lengths.
struct HeaderText {
    std::string text;
    int contentLength;
};

HeaderText BuildHeaders(const RValue* mapArg, int contentLength) {
    DS_AutoMutex lock;
    HeaderText headers{"", contentLength};
    CDS_Map* map = GetDsMap(ZubGetRef(mapArg, 0, REF_DS_MAP, 0, nullptr, true, true));
    if (map == nullptr) return headers;
    for (MapStore* entry = map->FindFirst(); entry != nullptr; entry = map->FindNext(&entry->k)) {
        if (entry->v.Kind() != VALUE_STRING || entry->k.Kind() != VALUE_STRING) continue;
        if (strcasecmp(entry->k.pRefString->get(), "Content-Length") != 0) continue;
        const int stated = atoi(entry->v.pRefString->get());
        headers.contentLength = headers.contentLength < 0 ? stated : std::min(headers.contentLength, stated);
    }
    for (MapStore* entry = map->FindFirst(); entry != nullptr; entry = map->FindNext(&entry->k)) {
        const std::string name = ZubGetString(&entry->k, 0);
        const bool exact = entry->v.Kind() == VALUE_STRING && name == "Content-Length";
        const std::string value = exact ? std::to_string(headers.contentLength) : ZubGetString(&entry->v, 0);
        headers.text += name + ": " + value + "\r\n";
    }
    return headers;
}

}  // namespace

int LoadSave::HTTP_Get(const char* url, HttpCallback callback, void* data, void (*freeData)(void*), int timeoutMs) {
    HttpRequestRecord* record = HttpCreateRequestRecord(url, callback, data, freeData);
    const int id = record->m_id;
    HTTPRequestHandler::getInstance()->httpGet(url, id, timeoutMs);
    return id;
}

int LoadSave::HTTP_Post(const char* url, const char* body, HttpCallback callback, void* data, void (*freeData)(void*),
                        int timeoutMs) {
    HttpRequestRecord* record = HttpCreateRequestRecord(url, callback, data, freeData);
    const int id = record->m_id;
    HTTPRequestHandler::getInstance()->httpPost(url, body, id, timeoutMs);
    return id;
}

int LoadSave::HTTP_Request(const char* url, const char* method, const char* headers, const uint8_t* body,
                           HttpCallback callback, void* data, void (*freeData)(void*), int timeoutMs,
                           int contentLength) {
    HttpRequestRecord* record = HttpCreateRequestRecord(url, callback, data, freeData);
    const int id = record->m_id;
    const int length = body == nullptr ? 0 : contentLength >= 0 ? contentLength : int(strlen(reinterpret_cast<const char*>(body)));
    HTTPRequestHandler::getInstance()->httpRequest(url, method, headers, body, length, id, timeoutMs);
    return id;
}

int HttpStringRequestCallback(HttpRequestRecord* record, void*, int32_t* asyncLoad) {
    const HttpRequestState* context = HttpContextOf(record);
    const std::string text(reinterpret_cast<const char*>(context->data.data()),
                           std::min<size_t>(size_t(std::max(record->m_received, 0)), context->data.size()));
    *asyncLoad = CreateDsMap(6, "id", double(record->m_id), nullptr, "url", 0.0, context->url.c_str(), "result", 0.0,
                             text.c_str(), "http_status", double(context->statusCode), nullptr, "response_headers",
                             double(context->headersMap), nullptr, "status", double(StatusOf(context)), nullptr);
    return ASYNC_EVENT_HTTP;
}

int HttpBufferRequestCallback(HttpRequestRecord* record, void*, int32_t* asyncLoad) {
    const HttpRequestState* context = HttpContextOf(record);
    const int index = int(BufferIndexOf(context->userData));
    IBuffer* buffer = GetIBuffer(index);
    int position = 0;
    if (buffer != nullptr) {
        const int end = IBuffer::CopyMemoryToBuffer(buffer, context->data.data(), int(context->data.size()), 0, -1,
                                                    buffer->m_Tell, true, false, false);
        position = buffer->Seek(buffer_seek_start, std::max(end, 0));
    }
    *asyncLoad = CreateDsMap(8, "id", double(record->m_id), nullptr, "url", 0.0, context->url.c_str(), "result",
                             double(position), nullptr, "http_status", double(context->statusCode), nullptr,
                             "response_headers", double(context->headersMap), nullptr, "status",
                             double(StatusOf(context)), nullptr, "contentLength", double(record->m_received), nullptr,
                             "sizeDownloaded", double(record->m_received), nullptr);
    Buffer_ReleaseRef(index);
    return ASYNC_EVENT_HTTP;
}

int HttpGetFileCallback(HttpRequestRecord* record, void*, int32_t* asyncLoad) {
    const HttpRequestState* context = HttpContextOf(record);
    const auto* path = static_cast<const char*>(context->userData);
    // Only a successful reply replaces the file (written whole, atomically).
    const bool replied = context->success && context->statusCode >= 200 && context->statusCode < 300;
    const bool written = replied && LoadSave::WriteFile(path, context->data.data(), int(context->data.size()));
    *asyncLoad = CreateDsMap(6, "id", double(record->m_id), nullptr, "url", 0.0, context->url.c_str(), "result", 0.0,
                             path, "http_status", double(context->statusCode), nullptr, "response_headers",
                             double(context->headersMap), nullptr, "status", written ? 0.0 : -1.0, nullptr);
    return ASYNC_EVENT_HTTP;
}

void F_HttpGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* url = ZubGetString(args, 0);
    SetReal(result, -1.0);
    if (!IsHttpUrl(url)) return;
    SetReal(result, LoadSave::HTTP_Get(url, HttpStringRequestCallback, nullptr, nullptr, g_httpConnectTimeout));
}

void F_HttpPostString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* url = ZubGetString(args, 0);
    const char* body = ZubGetString(args, 1);
    SetReal(result, -1.0);
    if (!IsHttpUrl(url)) return;
    SetReal(result, LoadSave::HTTP_Post(url, body, HttpStringRequestCallback, nullptr, nullptr, g_httpConnectTimeout));
}

void F_HttpGetFile(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* url = ZubGetString(args, 0);
    const char* local = ZubGetString(args, 1);
    SetReal(result, -1.0);
    if (!IsHttpUrl(url)) return;
    char path[PATH_CAPACITY];
    LoadSave::_GetSaveFileName(path, PATH_CAPACITY, local);
    if (path[0] != '\0' && LoadSave::IsSafeSavePath(path)) EnsureDirectoryIsCreated(path);
    SetReal(result, LoadSave::HTTP_Get(url, HttpGetFileCallback, ZubStrDup(path), FreeText, g_httpConnectTimeout));
}

void F_HttpRequest(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* url = ZubGetString(args, 0);
    const char* method = ZubGetString(args, 1);
    SetReal(result, -1.0);
    const bool textBody = args[3].Kind() == VALUE_STRING && args[3].pRefString->get()[0] != '\0';
    IBuffer* buffer = nullptr;
    int bufferIndex = -1;
    int contentLength = -1;
    // An empty text is no body at all, not a buffer id.
    if (args[3].Kind() != VALUE_STRING) {
        bufferIndex = ZubGetRef(args, 3, REF_BUFFER, 0, nullptr, true, true);
        buffer = GetIBuffer(bufferIndex);
        if (buffer != nullptr && buffer->m_UsedSize > 0) contentLength = buffer->m_UsedSize;
    }
    const HeaderText headers = BuildHeaders(&args[2], contentLength);
    if (!IsHttpUrl(url)) return;
    const int timeout = g_httpConnectTimeout;
    if (textBody) {
        const auto* body = reinterpret_cast<const uint8_t*>(args[3].pRefString->get());
        SetReal(result, LoadSave::HTTP_Request(url, method, headers.text.c_str(), body, HttpStringRequestCallback, nullptr,
                                               nullptr, timeout, -1));
    } else if (buffer != nullptr && buffer->m_UsedSize > 0) {
        const int length = std::clamp(headers.contentLength, 0, buffer->m_UsedSize);
        SetReal(result, LoadSave::HTTP_Request(url, method, headers.text.c_str(), buffer->m_pData, HttpStringRequestCallback,
                                               nullptr, nullptr, timeout, length));
    } else if (buffer != nullptr) {
        ++buffer->m_RefCount;
        SetReal(result, LoadSave::HTTP_Request(url, method, headers.text.c_str(), nullptr, HttpBufferRequestCallback,
                                               reinterpret_cast<void*>(intptr_t(bufferIndex)), nullptr, timeout, -1));
    } else {
        SetReal(result, LoadSave::HTTP_Request(url, method, headers.text.c_str(), nullptr, HttpStringRequestCallback,
                                               nullptr, nullptr, timeout, headers.contentLength));
    }
}

void F_HttpGetRequestCrossOrigin(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ZubCreateString(&result, "");
}

void F_HttpSetRequestCrossOrigin(RValue&, CInstance*, CInstance*, int, RValue*) {}

void F_HttpGetConnectTimeout(RValue& result, CInstance*, CInstance*, int, RValue*) {
    FREE_RValue(&result);
    result.kind = VALUE_INT32;
    result.flags = 0;
    result.v64 = g_httpConnectTimeout;
}

void F_HttpSetConnectTimeout(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const int32_t value = ZubGetInt32(args, 0);
    g_httpConnectTimeout = value < 2 ? 1 : std::min(value, MAX_CONNECT_TIMEOUT);
}
