#include "Files/Run/Run_Async.h"

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Run/Run_Events.h"

namespace {

// What a queued event carries until the step delivers it.
struct AsyncEventData {
    int32_t map;
    int32_t number;
    int32_t buffer;
};

int DeliverEvent(HttpRequestRecord*, void* data, int32_t* asyncLoad) {
    const auto* event = static_cast<AsyncEventData*>(data);
    *asyncLoad = event->map;
    return event->number;
}

void FreeEvent(HttpRequestRecord* record) {
    auto* event = static_cast<AsyncEventData*>(record->m_pData);
    if (event->buffer >= 0) FreeIBuffer(event->buffer);
    delete event;
}

}  // namespace

void CreateAsynEventWithDSMap(int32_t map, int32_t number) { CreateAsynEventWithDSMapAndBuffer(map, -1, number); }

void CreateAsynEventWithDSMapAndBuffer(int32_t map, int32_t buffer, int32_t number) {
    auto* record = new HttpRequestRecord();
    record->m_pData = new AsyncEventData{map, number, buffer};
    record->m_pProcess = DeliverEvent;
    record->m_pCleanup = FreeEvent;
    record->m_status = HTTP_STATUS_COMPLETE;
    HttpRequest_Append(record);
}
