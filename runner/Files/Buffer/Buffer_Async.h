// Asynchronous buffer saves and loads: each request does its file work in
// the step's async handling and completes as a save-and-load event (72).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Files/Run/Run_Events.h"

constexpr int ASYNC_EVENT_SAVE_LOAD = 72;

// One file of an asynchronous operation.
struct SAsyncBuffer {
    int32_t buffer = -1;
    std::string fileName;
    std::vector<uint8_t> data;  // saves: the copied bytes
    int32_t size = 0;           // saves: byte count; loads: bytes to load (-1 whole file)
    int32_t offset = 0;         // saves: source offset; loads: destination offset
    int64_t extra = 0;          // for the result callback
    bool done = false;
};

// Result callback of a request: stores a new async_load map through the last
// argument and returns the event number (59 or less: no event). `data` is
// the request's ASYNC_SAVE_LOAD_REQ_CONTEXT.
using AsyncSaveLoadCallback = int (*)(HttpRequestRecord* record, void* data, int32_t* asyncLoad);

// The request, carried as the data of its async record.
struct ASYNC_SAVE_LOAD_REQ_CONTEXT {
    std::vector<SAsyncBuffer> entries;  // in processing order
    std::string groupName;
    bool isSave = false;
    int32_t status = 1;  // 0 once any file failed
    int32_t error = 0;
    bool isGroup = false;
    bool nameEmpty = false;
    void* filePointer = nullptr;
    int32_t id = -1;
};

int BufferSaveAsync(int buffer, const char* file, int offset, int length, AsyncSaveLoadCallback callback,
                    int64_t extra, void* filePointer, bool queue, const char* groupName, bool ignored = false);
int BufferLoadAsync(int buffer, const char* file, int offset, int length, AsyncSaveLoadCallback callback,
                    int64_t extra, void* filePointer, bool queue, const char* groupName, bool ignored = false);
bool IsInBufferGroupOperation();
// The default result callback: lowers the load buffers' reference counts and
// posts {"id", "status", "error"}; 72.
int AsyncSaveLoadCreateUpdateMap(HttpRequestRecord* record, void* data, int32_t* asyncLoad);

// Group built-in helpers: raise their script errors and return -1 on failure.
void BufferAsyncGroupBegin(const char* name);
int BufferAsyncGroupEnd();
// 1 or 0 as the option table gives.
int BufferAsyncGroupOption(const char* option, const RValue* value);

// Forgets the open group and the queued entries (module reset).
void BufferAsync_Reset();
