// The string nursery (per-frame scratch memory) and the value cell pool.
#include <cstring>

#include "Files/Code/Code_String.h"
#include "Files/Instance/ZubObject.h"
#include "Platform/MemoryManager.h"
#include "Platform/Thread.h"

namespace {

struct Nursery {
    char* mainBuffer = nullptr;
    size_t mainSize = 0;
    size_t targetSize = 0;
    char* current = nullptr;
    size_t freeBytes = 0;
    char* last = nullptr;
    void* chunks = nullptr;  // overflow chunks, linked through their first 8 bytes
};

Nursery g_nursery;

Mutex& NurseryMutex() {
    static Mutex mutex("NurseryMutex");
    return mutex;
}

struct NurseryLock {
    NurseryLock() { NurseryMutex().Lock(); }
    ~NurseryLock() { NurseryMutex().Unlock(); }
    NurseryLock(const NurseryLock&) = delete;
    NurseryLock& operator=(const NurseryLock&) = delete;
};

// Requests are rounded to 8 bytes so that values kept there stay aligned.
size_t Rounded(size_t bytes) { return (bytes + 7) & ~size_t{7}; }

void AddOverflowChunk(size_t bytes) {
    Nursery& n = g_nursery;
    n.targetSize = n.targetSize * 3 / 2;
    if (n.targetSize < bytes) n.targetSize = bytes * 3 / 2;
    auto* chunk = static_cast<char*>(MemoryManager::Alloc(n.targetSize + 8, "Platform/MemoryManager", 94, true));
    *reinterpret_cast<void**>(chunk) = n.chunks;
    n.chunks = chunk;
    n.current = chunk + 8;
    n.freeBytes = n.targetSize;
}

}  // namespace

void* NurseryAlloc(size_t bytes) {
    NurseryLock lock;
    Nursery& n = g_nursery;
    bytes = Rounded(bytes);
    if (n.freeBytes < bytes) AddOverflowChunk(bytes);
    char* result = n.current;
    n.current += bytes;
    n.freeBytes -= bytes;
    n.last = result;
    return result;
}

void NurseryFree(void* block) {
    NurseryLock lock;
    Nursery& n = g_nursery;
    if (block == nullptr || block != n.last) return;
    n.freeBytes += static_cast<size_t>(n.current - n.last);
    n.current = n.last;
    n.last = nullptr;
}

void NurseryReset() {
    NurseryLock lock;
    Nursery& n = g_nursery;
    while (n.chunks != nullptr) {
        void* next = *static_cast<void**>(n.chunks);
        MemoryManager::Free(n.chunks, false);
        n.chunks = next;
    }
    if (n.targetSize != n.mainSize) {
        n.mainBuffer = static_cast<char*>(
            MemoryManager::ReAlloc(n.mainBuffer, n.targetSize, "Platform/MemoryManager", 98, false));
        n.mainSize = n.targetSize;
    }
    n.current = n.mainBuffer;
    n.freeBytes = n.mainSize;
    n.last = nullptr;
}

void NurseryCheck() { NurseryLock lock; }

namespace {

CBucket<16, 1048576, false> g_rvaluePool;
RValue* g_pFreeRValues = nullptr;  // cells returned on the main thread
size_t g_numFreeRValues = 0;

RValue*& NextCell(RValue* cell) { return *reinterpret_cast<RValue**>(cell); }

}  // namespace

RValue* GetRValue() {
    if (g_pFreeRValues == nullptr) return static_cast<RValue*>(g_rvaluePool.Alloc(false));
    RValue* cell = g_pFreeRValues;
    g_pFreeRValues = NextCell(cell);
    --g_numFreeRValues;
    return cell;
}

void FreeRValue(RValue* cell, GCContext* context) {
    if (context == nullptr) {
        NextCell(cell) = g_pFreeRValues;
        g_pFreeRValues = cell;
        ++g_numFreeRValues;
        return;
    }
    NextCell(cell) = context->m_pCellHead;
    context->m_pCellHead = cell;
    if (context->m_pCellTail == nullptr) context->m_pCellTail = cell;
    ++context->m_cellCount;
}

size_t GetRValueFreeSize() {
    return (g_numFreeRValues + static_cast<size_t>(g_rvaluePool.GetFreeCount())) * sizeof(RValue);
}
