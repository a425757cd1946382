// The buffer table and its two mutexes.
#include "Files/Buffer/Buffer_Manager.h"

#include <cassert>
#include <cstring>

#include "Files/Code/Code_Error.h"
#include "Files/Run/Run_Thread.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"
#include "Platform/Thread.h"

IBuffer** g_Buffers = nullptr;
int32_t g_BufferCount = 0;

namespace {

constexpr const char* SOURCE_FILE = "Files/Buffer/Buffer_Manager";
constexpr int FIRST_SLOT_COUNT = 32;

// Marks a slot reserved while its buffer is being constructed.
IBuffer* const RESERVED = reinterpret_cast<IBuffer*>(uintptr_t(1));

Mutex s_bufferMutex("g_pBufferMutex");
Mutex s_slotMutex("Buffer_Alloc");

class SlotLock {
public:
    SlotLock() { g_pBufferSlotMutex->Lock(); }
    ~SlotLock() { g_pBufferSlotMutex->Unlock(); }
    SlotLock(const SlotLock&) = delete;
    SlotLock& operator=(const SlotLock&) = delete;
};

IBuffer* Occupant(int index) {
    if (index < 0 || index >= g_BufferCount) return nullptr;
    IBuffer* buffer = g_Buffers[index];
    return buffer == RESERVED ? nullptr : buffer;
}

// The lowest free slot, growing the table when none is free; marked
// reserved. Called under the slot mutex.
int ReserveSlotLocked() {
    for (int i = 0; i < g_BufferCount; ++i)
        if (g_Buffers[i] == nullptr) {
            g_Buffers[i] = RESERVED;
            return i;
        }
    const int first = g_BufferCount;
    const int count = g_BufferCount == 0 ? FIRST_SLOT_COUNT : g_BufferCount * 2;
    g_Buffers = static_cast<IBuffer**>(
        MemoryManager::ReAlloc(g_Buffers, sizeof(IBuffer*) * size_t(count), SOURCE_FILE, __LINE__, false));
    for (int i = first; i < count; ++i) g_Buffers[i] = nullptr;
    g_BufferCount = count;
    g_Buffers[first] = RESERVED;
    return first;
}

int ReserveSlot() {
    SlotLock lock;
    return ReserveSlotLocked();
}

void Store(int index, IBuffer* buffer) {
    SlotLock lock;
    g_Buffers[index] = buffer;
}

IBuffer* Construct(int size, eBuffer_Format kind, int alignment) {
    if (kind == buffer_fast) return new Buffer_Fast(size, kind, alignment);
    return new Buffer_Standard(size, kind, alignment);
}

}  // namespace

Mutex* g_pBufferMutex = &s_bufferMutex;
Mutex* g_pBufferSlotMutex = &s_slotMutex;

Buffer_AutoMutex::Buffer_AutoMutex() {
    assert(g_pBufferMutex != nullptr && "g_pBufferMutex != NULL");
    g_pBufferMutex->Lock();
    m_locked = true;
}

Buffer_AutoMutex::~Buffer_AutoMutex() {
    if (m_locked) g_pBufferMutex->Unlock();
}

int CreateBuffer(int size, eBuffer_Format kind, int alignment) {
    if (kind < buffer_fixed || kind > buffer_vbuffer) {
        ZubError("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
                 "buffer_vbuffer");
        return -1;
    }
    const int index = ReserveSlot();
    Store(index, Construct(size, kind, alignment));
    return index;
}

int AllocateIBuffer(void* memory, int size, bool owns, eBuffer_Format kind, int alignment) {
    const int index = ReserveSlot();
    IBuffer* buffer;
    if (kind == buffer_fast) {
        buffer = new Buffer_Fast(size, kind, alignment);
        buffer->WriteArray(buffer_u8, static_cast<const uint8_t*>(memory), size);
    } else {
        buffer = new Buffer_Standard(memory, size, kind, alignment, owns);
    }
    buffer->m_UsedSize = buffer->m_Size;
    Store(index, buffer);
    return index;
}

int AllocBuffer() { return ReserveSlot(); }

int Buffer_Adopt(IBuffer* buffer) {
    const int index = ReserveSlot();
    Store(index, buffer);
    return index;
}

bool bufferGetContents(int index, void**, int* size) {
    const IBuffer* buffer = GetIBuffer(index);
    if (buffer == nullptr) return false;
    if (size != nullptr) *size = buffer->m_Size;
    return true;
}

bool bufferResize(int index, int size) {
    IBuffer* buffer = GetIBuffer(index);
    if (buffer == nullptr || buffer->m_Type != buffer_grow) return false;
    buffer->Resize(size);
    return buffer->m_Size == size;
}

IBuffer* GetIBuffer(int index) {
    if (IsMainThread()) return Occupant(index);
    SlotLock lock;
    return Occupant(index);
}

IBuffer* GetIBuffer(const void* data) {
    for (int i = 0; i < g_BufferCount; ++i) {
        IBuffer* buffer = Occupant(i);
        if (buffer != nullptr && buffer->m_pData == data) return buffer;
    }
    return nullptr;
}

void FreeIBuffer(int index) {
    SlotLock lock;
    if (index < 0 || index >= g_BufferCount) return;
    IBuffer* buffer = g_Buffers[index];
    g_Buffers[index] = nullptr;
    if (buffer != RESERVED) delete buffer;
}

int CountBuffers(int& last, int& slots) {
    int count = 0;
    last = -1;
    for (int i = 0; i < g_BufferCount; ++i)
        if (g_Buffers[i] != nullptr) {
            ++count;
            last = i;
        }
    slots = g_BufferCount;
    return count;
}

int BufferManager_GetBufferCount() { return g_BufferCount; }

void FreeAllBuffers() {
    for (int i = 0; i < g_BufferCount; ++i) {
        if (g_Buffers[i] != RESERVED) delete g_Buffers[i];
        g_Buffers[i] = nullptr;
    }
    MemoryManager::Free(g_Buffers, false);
    g_Buffers = nullptr;
    g_BufferCount = 0;
}

bool IsInsideBuffer(const void* p) {
    const auto* byte = static_cast<const uint8_t*>(p);
    for (int i = 0; i < g_BufferCount; ++i) {
        const IBuffer* buffer = Occupant(i);
        if (buffer != nullptr && byte >= buffer->m_pData && byte < buffer->m_pData + buffer->m_UsedSize) return true;
    }
    return false;
}

bool DeleteBuffer(int index) {
    SlotLock lock;
    IBuffer* buffer = Occupant(index);
    if (buffer == nullptr) return true;
    if (buffer->m_RefCount > 0) {
        ZubError("Cannot delete buffer, it's in use by %d others", buffer->m_RefCount);
        return false;
    }
    g_Buffers[index] = nullptr;
    delete buffer;
    return true;
}

void Buffer_ReleaseRef(int index) {
    if (index < 0 || index >= g_BufferCount) {
        dbg_csol.Output("Attempting to dec buffer ref count on buffer with invalid index %d\n", index);
        return;
    }
    IBuffer* buffer = GetIBuffer(index);
    if (buffer == nullptr) {
        dbg_csol.Output("Attempting to dec buffer ref count on buffer that doesn't exist index: %d\n", index);
        return;
    }
    if (buffer->m_RefCount <= 0) {
        dbg_csol.Output("Decrementing buffer ref count to less than zero\n");
        return;
    }
    --buffer->m_RefCount;
}

int ZubKez_BUFFER_Write(int index, int type, const RValue& value) {
    IBuffer* buffer = GetIBuffer(index);
    if (buffer == nullptr) {
        ZubError("Illegal Buffer Index %d", index);
        return -1;
    }
    return buffer->Write(static_cast<eBuffer_Type>(type), const_cast<RValue*>(&value));
}

int Buffer_Write_Array(int index, const uint8_t* bytes, int count) {
    IBuffer* buffer = GetIBuffer(index);
    if (buffer == nullptr) {
        ZubError("Illegal Buffer Index %d", index);
        return -1;
    }
    return buffer->WriteArray(buffer_u8, bytes, count);
}

void Buffer_SetRef(RValue& result, int32_t index) {
    FREE_RValue(&result);
    result.kind = VALUE_REF;
    result.flags = 0;
    result.v64 = static_cast<int64_t>(uint64_t(REF_BUFFER) << 32 | static_cast<uint32_t>(index));
}
