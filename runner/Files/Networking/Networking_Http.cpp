// The HTTP client on libcurl's multi interface, polled on the main thread.
#include "Files/Networking/Networking_Http.h"

#include <curl/curl.h>

#include <cstring>

#include "Files/Code/Code_String.h"
#include "Files/Support/DS_Native.h"
#include "Platform/Console.h"
#include "Platform/Thread.h"

namespace {

constexpr long MAX_REDIRECTS = 10;

class HttpLock {
public:
    HttpLock() { HttpMutex()->Lock(); }
    ~HttpLock() { HttpMutex()->Unlock(); }
    HttpLock(const HttpLock&) = delete;
    HttpLock& operator=(const HttpLock&) = delete;
};

void FreeContext(HttpRequestRecord* record);

// Visits the HTTP request records carrying the id.
template <typename Visit>
void ForEachRecordWithId(int id, Visit visit) {
    HttpLock lock;
    for (HttpRequestRecord* record = g_pHttpHead; record != nullptr; record = record->m_pNext)
        if (record->m_id == id && record->m_pCleanup == FreeContext) visit(record);
}

void FreeContext(HttpRequestRecord* record) {
    HttpRequestState* context = HttpContextOf(record);
    if (context->freeUserData != nullptr) context->freeUserData(context->userData);
    if (context->headersMap >= 0) DestroyDsMap(context->headersMap, true);
    delete context;
    record->m_pData = nullptr;
}

// Fills the headers map from "name: value" lines; the first value of a name
// wins, lines without ": " are skipped.
void SetResponseHeaders(HttpRequestState* context, const char* text) {
    if (text == nullptr) return;
    if (GetDsMap(context->headersMap) == nullptr) {
        dbg_csol.Output("Unable to find ResponseHeaders map\n");
        return;
    }
    const std::string block = text;
    size_t start = 0;
    while (start < block.size()) {
        size_t end = block.find_first_of("\r\n", start);
        if (end == std::string::npos) end = block.size();
        const std::string line = block.substr(start, end - start);
        const size_t colon = line.find(": ");
        if (colon != std::string::npos)
            AddToDsMap(context->headersMap, line.substr(0, colon).c_str(), line.substr(colon + 2).c_str());
        start = end + 1;
    }
}

}  // namespace

struct HTTPRequestHandler::Transfer {
    CURL* easy = nullptr;
    int id = -1;
    bool reportsProgress = false;
    bool tooLarge = false;
    std::vector<uint8_t> body;
    std::string headerText;
    std::string postData;
    curl_slist* headers = nullptr;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        curl_slist_free_all(headers);
        if (easy != nullptr) curl_easy_cleanup(easy);
    }
};

namespace {

size_t WriteBody(char* bytes, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<HTTPRequestHandler::Transfer*>(user);
    const size_t length = size * count;
    if (int64_t(transfer->body.size() + length) > HTTP_MAX_RESPONSE_BYTES) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.insert(transfer->body.end(), bytes, bytes + length);
    if (transfer->reportsProgress) {
        curl_off_t announced = -1;
        curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        ForEachRecordWithId(transfer->id, [&](HttpRequestRecord* record) {
            record->m_status = HTTP_STATUS_IN_PROGRESS;
            record->m_length = announced >= 0 && announced <= INT32_MAX ? int32_t(announced) : -1;
            record->m_received += int32_t(length);
        });
    }
    return length;
}

// Keeps the header lines of the last response (a redirect starts anew).
size_t WriteHeader(char* bytes, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<HTTPRequestHandler::Transfer*>(user);
    const size_t length = size * count;
    const std::string line(bytes, length);
    if (line.rfind("HTTP/", 0) == 0) transfer->headerText.clear();
    else if (line != "\r\n" && line != "\n") transfer->headerText += line;
    return length;
}

}  // namespace

HttpRequestRecord* HttpCreateRequestRecord(const char* url, HttpProcessCallback callback, void* userData,
                                           void (*freeUserData)(void*)) {
    auto* context = new HttpRequestState();
    context->url = url != nullptr ? url : "";
    context->userData = userData;
    context->freeUserData = freeUserData;
    context->headersMap = CreateDsMap(0);
    auto* record = new HttpRequestRecord();
    record->m_pData = context;
    record->m_pURL = context->url.c_str();
    record->m_pProcess = callback;
    record->m_pCleanup = FreeContext;
    record->m_pProgress = [](HttpRequestRecord*) { HTTPRequestHandler::getInstance()->Poll(); };
    HttpRequest_Append(record);
    return record;
}

HttpRequestState* HttpContextOf(HttpRequestRecord* record) { return static_cast<HttpRequestState*>(record->m_pData); }

HTTPRequestHandler* HTTPRequestHandler::getInstance() {
    static HTTPRequestHandler* handler = new HTTPRequestHandler();
    return handler;
}

HTTPRequestHandler::HTTPRequestHandler() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_multi = curl_multi_init();
}

void HTTPRequestHandler::SetExtraCAFile(const char* path) { m_extraCAFile = path != nullptr ? path : ""; }

long HTTPRequestHandler::TimeoutSeconds(int timeoutMs) { return timeoutMs > 0 ? (long(timeoutMs) + 999) / 1000 : 0; }

namespace {

HTTPRequestHandler::Transfer* NewTransfer(const char* url, int id, int timeoutMs, const std::string& extraCA) {
    auto* transfer = new HTTPRequestHandler::Transfer();
    transfer->id = id;
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    const bool secure = strncmp(url, "https://", 8) == 0;
    curl_easy_setopt(easy, CURLOPT_URL, url);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!extraCA.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, extraCA.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, HTTPRequestHandler::TimeoutSeconds(timeoutMs));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(HTTP_MAX_RESPONSE_BYTES));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, WriteHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer);
    return transfer;
}

void SetBody(HTTPRequestHandler::Transfer* transfer, const uint8_t* body, int length) {
    transfer->postData.assign(reinterpret_cast<const char*>(body), size_t(length));
    curl_easy_setopt(transfer->easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer->postData.size()));
    curl_easy_setopt(transfer->easy, CURLOPT_POSTFIELDS, transfer->postData.data());
}

}  // namespace

void HTTPRequestHandler::Start(Transfer* transfer) {
    curl_easy_setopt(transfer->easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_multi_add_handle(m_multi, transfer->easy);
    Poll();
}

void HTTPRequestHandler::httpGet(const char* url, int id, int timeoutMs) {
    Transfer* transfer = NewTransfer(url, id, timeoutMs, m_extraCAFile);
    transfer->reportsProgress = true;
    Start(transfer);
}

void HTTPRequestHandler::httpPost(const char* url, const char* body, int id, int timeoutMs) {
    Transfer* transfer = NewTransfer(url, id, timeoutMs, m_extraCAFile);
    const char* text = body != nullptr ? body : "";
    SetBody(transfer, reinterpret_cast<const uint8_t*>(text), int(strlen(text)));
    transfer->headers = curl_slist_append(transfer->headers, "Content-Type: application/x-www-form-urlencoded");
    Start(transfer);
}

void HTTPRequestHandler::httpRequest(const char* url, const char* method, const char* headerText,
                                     const uint8_t* body, int bodyLength, int id, int timeoutMs) {
    Transfer* transfer = NewTransfer(url, id, timeoutMs, m_extraCAFile);
    if (body != nullptr) SetBody(transfer, body, bodyLength);
    const std::string text = headerText != nullptr ? headerText : "";
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t split = line.find(": ");
        if (split != std::string::npos && line.find(": ", split + 2) == std::string::npos)
            transfer->headers = curl_slist_append(transfer->headers, line.c_str());
        start = end + 2;
    }
    curl_easy_setopt(transfer->easy, CURLOPT_CUSTOMREQUEST, method != nullptr ? method : "GET");
    Start(transfer);
}

void HTTPRequestHandler::Poll() {
    int running = 0;
    curl_multi_perform(m_multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        long code = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &code);
        const char* finalUrl = nullptr;
        curl_easy_getinfo(transfer->easy, CURLINFO_EFFECTIVE_URL, &finalUrl);
        const std::string url = finalUrl != nullptr ? finalUrl : "";
        if (message->data.result == CURLE_OK) {
            FinishHTTPRequest(transfer->body.data(), true, int(code), transfer->headerText.c_str(), transfer->id,
                              int(transfer->body.size()), url.c_str());
        } else {
            std::string reason = transfer->tooLarge ? "response too large" : curl_easy_strerror(message->data.result);
            if (transfer->error[0] != '\0') reason += std::string(": ") + transfer->error;
            dbg_csol.Output("Download Error : %s\n", reason.c_str());
            if (code == 200) {
                dbg_csol.Output("http request failed yet has success response code\n");
                code = 500;
            }
            FinishHTTPRequest(reinterpret_cast<const uint8_t*>(reason.c_str()), false, int(code),
                              transfer->headerText.c_str(), transfer->id, int(reason.size() + 1), url.c_str());
        }
        curl_multi_remove_handle(m_multi, transfer->easy);
        delete transfer;
    }
}

void HTTPRequestHandler::FinishHTTPRequest(const uint8_t* data, bool success, int statusCode, const char* headerText,
                                           int id, int length, const char* url) {
    ForEachRecordWithId(id, [&](HttpRequestRecord* record) {
        HttpRequestState* context = HttpContextOf(record);
        record->m_status = HTTP_STATUS_COMPLETE;
        context->success = success;
        context->statusCode = statusCode;
        SetResponseHeaders(context, headerText);
        if (url != nullptr && url[0] != '\0') {
            context->url = url;
            record->m_pURL = context->url.c_str();
        }
        if (data != nullptr) {
            context->data.assign(data, data + length);
            record->m_received = length;
        }
    });
}
