// The HTTP client: libcurl's multi interface driven from the main loop.
// Requests are tagged with their async record's id; completion fills the
// record in and marks it complete for the next async pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Files/Run/Run_Events.h"

// The pending HTTP request's own data (the async record's m_pData).
struct HttpRequestState {
    std::vector<uint8_t> data;  // the response body, or the error text on failure
    bool success = false;
    int32_t statusCode = 200;
    int32_t headersMap = -1;  // response headers, name to value
    std::string url;          // the final URL once complete
    void* userData = nullptr; // the result callback's data (a path, a buffer index)
    void (*freeUserData)(void* userData) = nullptr;
};

// Replies are held whole; a longer reply fails the request.
constexpr int64_t HTTP_MAX_RESPONSE_BYTES = 64 * 1024 * 1024;

// A new pending record for the URL with its result callback and data, linked
// into the async list; returns it (its id is m_id).
HttpRequestRecord* HttpCreateRequestRecord(const char* url, HttpProcessCallback callback, void* userData,
                                           void (*freeUserData)(void*));
HttpRequestState* HttpContextOf(HttpRequestRecord* record);

class HTTPRequestHandler {
public:
    static HTTPRequestHandler* getInstance();

    // Only http and https URLs are fetched, also on redirects; an https
    // request never follows a redirect to http. Peer and host are verified.
    void httpGet(const char* url, int id, int timeoutMs);
    void httpPost(const char* url, const char* body, int id, int timeoutMs);
    // headerText: lines "name: value\r\n"; a line that does not split into
    // exactly one name and one value is dropped.
    void httpRequest(const char* url, const char* method, const char* headerText, const uint8_t* body,
                     int bodyLength, int id, int timeoutMs);
    // Advances every transfer and completes the finished ones.
    void Poll();
    // Extra CA certificates trusted besides the system's (settings and tests).
    void SetExtraCAFile(const char* path);

    // Finds every record with the id and completes it.
    static void FinishHTTPRequest(const uint8_t* data, bool success, int statusCode, const char* headerText, int id,
                                  int length, const char* url);
    // Seconds of a millisecond time-out, rounded up (0 for 0 and below).
    static long TimeoutSeconds(int timeoutMs);

    struct Transfer;

private:
    HTTPRequestHandler();
    void Start(Transfer* transfer);
    void* m_multi = nullptr;
    std::string m_extraCAFile;
};
