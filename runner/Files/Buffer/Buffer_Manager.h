// The buffer table: scripts and engine code address buffers by slot index.
#pragma once

#include <cstdint>

#include "Files/Buffer/IBuffer.h"

class Mutex;

// Reference kind of buffer handles in script values.
constexpr uint32_t REF_BUFFER = 0x8000001;

// The slot table; a slot is null (free), the reservation marker or a buffer.
extern IBuffer** g_Buffers;
extern int32_t g_BufferCount;
// Guards buffer contents against other threads (held by the frame).
extern Mutex* g_pBufferMutex;
// Guards the slot table while a slot is reserved or freed.
extern Mutex* g_pBufferSlotMutex;

// Scope guard of the buffer mutex, for threads outside the frame.
class Buffer_AutoMutex {
public:
    Buffer_AutoMutex();
    ~Buffer_AutoMutex();
    Buffer_AutoMutex(const Buffer_AutoMutex&) = delete;
    Buffer_AutoMutex& operator=(const Buffer_AutoMutex&) = delete;

private:
    bool m_locked = false;
};

// A new buffer of that kind in the lowest free slot; an unknown kind raises
// the kind error and takes no slot (-1).
int CreateBuffer(int size, eBuffer_Format kind, int alignment);
// A buffer over the memory (buffer_fast copies it into its own block) with
// used size = size, in the lowest free slot.
int AllocateIBuffer(void* memory, int size, bool owns, eBuffer_Format kind, int alignment);
// Reserves a slot without a buffer.
int AllocBuffer();
// Takes a buffer made elsewhere into the lowest free slot; its index.
int Buffer_Adopt(IBuffer* buffer);
// The slot's buffer; null for an index outside the table or a free or
// reserved slot. Off the main thread the slot mutex is taken.
IBuffer* GetIBuffer(int index);
// The buffer whose data pointer is `data`, or null.
IBuffer* GetIBuffer(const void* data);
// Destroys the slot's buffer and frees the slot; no reference-count check.
void FreeIBuffer(int index);
int CountBuffers(int& last, int& slots);
int BufferManager_GetBufferCount();
void FreeAllBuffers();
bool IsInsideBuffer(const void* p);

// Deletes the buffer unless an asynchronous operation still uses it: false
// (with the in-use error raised) when its reference count is above 0. A free
// slot or an index outside the table is ignored (true).
bool DeleteBuffer(int index);
// Lowers the reference count of a buffer kept alive by an asynchronous
// operation, reporting a bad index or a count that was not above 0 on the
// debug console.
void Buffer_ReleaseRef(int index);

// The fast write of compiled code: the typed write, or -1 with "Illegal
// Buffer Index %d" raised.
int ZubKez_BUFFER_Write(int index, int type, const RValue& value);
int Buffer_Write_Array(int index, const uint8_t* bytes, int count);

// A buffer reference value of that index.
void Buffer_SetRef(RValue& result, int32_t index);

// Entry points for native extensions: the buffer's size (false for a bad
// index or a free slot); a grow buffer resized, true when it now has that
// size. The second argument of bufferGetContents is not used.
bool bufferGetContents(int index, void** unused, int* size);
bool bufferResize(int index, int size);

// Registers the buffer built-ins.
void InitBufferFunctions();
