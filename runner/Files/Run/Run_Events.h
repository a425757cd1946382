// The event stages of a step: each walks the object types that handle an
// event and raises it on their instances.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

class Mutex;
struct CInstance;

void HandleStep(int kind);  // 1 Begin Step, 0 Step, 2 End Step
void HandleAlarm();
void HandleKeyboard();
void HandleKey(int key);
void HandleKeyPress(int key);
void HandleKeyRelease(int key);
void HandleJoystick();
void HandleMouse();
void HandleButton(int number);
void HandleMouseGlobal(int number);
void HandleEnter();
void HandleOther();
void HandleTimeLine();
void HandleAsyncEvents();
// Raises async event number (Other 60 to 80) on every instance handling it.
void HandleWebEvent(int number);

// A method call queued for the next async stage; the argument is copied.
void AddAsyncMethod(const RValue& method, const RValue* argument);

// An async request as the async stage reads it.
struct HttpRequestRecord;
using HttpProcessCallback = int (*)(HttpRequestRecord* record, void* data, int32_t* asyncLoad);
using HttpRequestCallback = void (*)(HttpRequestRecord* record);

enum : int32_t { HTTP_STATUS_NEW = 1, HTTP_STATUS_IN_PROGRESS = 3, HTTP_STATUS_COMPLETE = 7 };

struct HttpRequestRecord {
    HttpRequestRecord* m_pNext = nullptr;
    void* m_pData = nullptr;
    void* m_pUserData = nullptr;
    const char* m_pURL = "";
    HttpProcessCallback m_pProcess = nullptr;
    HttpRequestCallback m_pCleanup = nullptr;
    HttpRequestCallback m_pProgress = nullptr;
    uint8_t m_live = 1;
    int32_t m_status = HTTP_STATUS_NEW;
    int32_t m_id = 0;
    int32_t m_received = 0;
    int32_t m_length = -1;
};

// The request list, guarded by "HttpMutex" (made on first use).
extern HttpRequestRecord* g_pHttpHead;
extern Mutex* g_pHTTPMutex;
Mutex* HttpMutex();
// Appends a record (taking ownership) with the next request id.
int32_t HttpRequest_Append(HttpRequestRecord* record);
// Process callback of in-progress requests: the progress map; 62.
int HttpCreateUpdateMap(HttpRequestRecord* record, void* data, int32_t* asyncLoad);
