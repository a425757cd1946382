// The buffer built-ins and their registration table.
#include "Files/Function/Function_Buffer.h"

#include "Files/Function/Function_Gif.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>

#include "Files/Buffer/Buffer_Async.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/Buffer_Vertex.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_VertexFormats.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr uint32_t REF_SURFACE = 0x8000004;
constexpr int MAX_ALIGNMENT = 1024;

void SetReal(RValue& result, double value) {
    FREE_RValue(&result);
    result.kind = VALUE_REAL;
    result.flags = 0;
    result.val = value;
}

void SetBool(RValue& result, bool value) {
    SetReal(result, value ? 1.0 : 0.0);
    result.kind = VALUE_BOOL;
}

// The index of a buffer argument, checked against the table size.
int BufferIndexArg(const RValue* args, int index) {
    return ZubGetRef(args, index, REF_BUFFER, g_BufferCount, nullptr);
}

// The common buffer check: null (with the error raised) for a free slot.
IBuffer* BufferArg(const RValue* args, int index, const char* illegal = "Illegal Buffer Index %d") {
    const int id = BufferIndexArg(args, index);
    IBuffer* buffer = GetIBuffer(id);
    if (buffer == nullptr) ZubError(illegal, id);
    return buffer;
}

// Kinds a handle can be read from without an error.
bool IsHandleKind(const RValue& value) {
    switch (value.Kind()) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_REF: return true;
    default: return false;
    }
}

// buffer_get_type and buffer_get_alignment: the kind filter, then the
// table check without the free-slot error.
IBuffer* QueriedBuffer(const RValue* args) {
    if (!IsHandleKind(args[0])) return nullptr;
    return GetIBuffer(BufferIndexArg(args, 0));
}

// A new buffer made from a block: the source's kind and alignment; a
// buffer_fast result copies the block.
void AdoptBlock(RValue& result, const IBuffer& source, uint8_t* block, unsigned size) {
    if (block == nullptr) return;
    const auto kind = static_cast<eBuffer_Format>(source.m_Type);
    const int index = AllocateIBuffer(block, int(size), true, kind, source.m_Alignment);
    if (kind == buffer_fast) MemoryManager::Free(block, false);
    Buffer_SetRef(result, index);
}

int SurfaceArg(const RValue* args, int index) {
    const int surface = ZubGetRef(args, index, REF_SURFACE, INT_MAX, nullptr);
    if (!GR_Surface_Exists(surface)) ZubError("surface does not exist %d", surface);
    return surface;
}

// Offsets of buffer_copy_stride: negative ones count back from the end.
int64_t WrapOffset(int64_t offset, int size) {
    if (offset >= 0 || size <= 0) return std::max<int64_t>(offset, 0);
    return ((offset % size) + size) % size;
}

// One byte index of a stride copy: the index in the buffer, or -1 where a
// buffer that does not wrap ends.
int64_t StrideIndex(const IBuffer& buffer, int64_t index) {
    if (index >= 0 && index < buffer.m_Size) return index;
    if (buffer.m_Type != buffer_wrap || buffer.m_Size <= 0) return -1;
    return ((index % buffer.m_Size) + buffer.m_Size) % buffer.m_Size;
}

// Texts of the three vertex-buffer built-ins, in check order.
struct VertexTexts {
    const char* missing;
    const char* frozen;
    const char* empty;
    const char* alignment;
    const char* count;
    const char* start;
    const char* format;
};

const VertexTexts kCreateTexts{"buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist.",
                               "buffer_create_from_vertex_buffer: Can't create buffer from frozen vertex buffer.",
                               "buffer_create_from_vertex_buffer: Can't create buffer from empty vertex buffer.",
                               "buffer_create_from_vertex_buffer: Illegal alignment size",
                               nullptr,
                               nullptr,
                               nullptr};
const VertexTexts kCreateExtTexts{
    "buffer_create_from_vertex_buffer_ext: Specified vertex buffer doesn't exist.",
    "buffer_create_from_vertex_buffer_ext: Can't create buffer from frozen vertex buffer.",
    "buffer_create_from_vertex_buffer_ext: Can't create buffer from empty vertex buffer.",
    "buffer_create_from_vertex_buffer_ext: Illegal alignment size",
    "buffer_create_from_vertex_buffer_ext: Specified number of verts invalid.",
    "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range.",
    "buffer_create_from_vertex_buffer_ext: vertex format is invalid."};
const VertexTexts kCopyTexts{"buffer_copy_from_vertex_buffer: Illegal Vertex Buffer Index",
                             "buffer_copy_from_vertex_buffer: Can't copy from frozen vertex buffer.",
                             "buffer_copy_from_vertex_buffer: Can't copy from empty vertex buffer.",
                             nullptr,
                             "buffer_copy_from_vertex_buffer: Specified number of verts invalid.",
                             "buffer_copy_from_vertex_buffer: Specified start vertex out of range.",
                             "buffer_copy_from_vertex_buffer: vertex format is invalid."};

// The vertex bytes a vertex-buffer built-in takes.
struct VertexRange {
    const Buffer_Vertex* vertices = nullptr;
    uint32_t stride = 0;
    int start = 0;
    int count = 0;
};

// Runs the checks in order; false (with the first failing text raised, or
// silently for a missing format of the first form) when one fails.
bool CheckVertexRange(const RValue* args, const VertexTexts& texts, int alignment, int start, int count,
                      VertexRange* out) {
    const Buffer_Vertex* vertices = GetBufferVertex(ZubGetRef(args, 0, REF_VERTEX_BUFFER, INT_MAX, nullptr, true));
    const char* failure = nullptr;
    const VertexFormat* format = vertices != nullptr ? GetVertexFormat(vertices->formatId) : nullptr;
    if (vertices == nullptr) failure = texts.missing;
    else if (vertices->frozen) failure = texts.frozen;
    else if (vertices->vertexCount == 0 || vertices->formatId < 0) failure = texts.empty;
    else if (texts.alignment != nullptr && (alignment < 1 || alignment > MAX_ALIGNMENT)) failure = texts.alignment;
    else if (texts.count != nullptr && count < 1) failure = texts.count;
    else if (texts.start != nullptr && (start < 0 || start >= vertices->vertexCount)) failure = texts.start;
    else if (format == nullptr || format->stride == 0) {
        if (texts.format != nullptr) ZubErrorC(texts.format);
        return false;
    }
    if (failure != nullptr) {
        ZubErrorC(failure);
        return false;
    }
    out->vertices = vertices;
    out->stride = format->stride;
    out->start = start;
    out->count = std::min(count, vertices->vertexCount - start);
    return true;
}

void CreateFromVertexBuffer(RValue& result, const RValue* args, const VertexTexts& texts, int start, int count) {
    Buffer_SetRef(result, -1);
    const auto kind = static_cast<eBuffer_Format>(ZubGetInt32(args, 1));
    const int alignment = ZubGetInt32(args, 2);
    VertexRange range;
    if (!CheckVertexRange(args, texts, alignment, start, count, &range)) return;
    const int64_t bytes = int64_t(range.count) * range.stride;
    const int index = bytes <= INT_MAX ? CreateBuffer(int(bytes), kind, alignment) : -1;
    IBuffer* buffer = GetIBuffer(index);
    if (buffer == nullptr) {
        ZubError("buffer_create_from_vertex_buffer: Error occurred created buffer");
        return;
    }
    IBuffer::CopyMemoryToBuffer(buffer, range.vertices->data, int(range.vertices->used),
                                int(int64_t(range.start) * range.stride), int(bytes), 0, false, false, false);
    Buffer_SetRef(result, index);
}

}  // namespace

void F_BUFFER_Create(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    const int size = ZubGetInt32(args, 0);
    const auto kind = static_cast<eBuffer_Format>(ZubGetInt32(args, 1));
    const int alignment = ZubGetInt32(args, 2);
    if (size < 0) {
        ZubError("buffer_create: Illegal size %d", size);
        return;
    }
    if (alignment < 1 || alignment > MAX_ALIGNMENT) {
        ZubError("buffer_create: Illegal alignment size %d", alignment);
        return;
    }
    const int index = CreateBuffer(size, kind, alignment);
    if (index >= 0) Buffer_SetRef(result, index);
}

void F_BUFFER_Delete(RValue&, CInstance*, CInstance*, int, RValue* args) { DeleteBuffer(BufferIndexArg(args, 0)); }

void F_BUFFER_Write(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer == nullptr) return;
    if (args[2].Kind() == VALUE_UNDEFINED)
        ZubError("%s: argument 3 incorrect type (%s) expecting a Number (ZubGR)", "buffer_write", KindName(&args[2]));
    SetReal(result, buffer->Write(static_cast<eBuffer_Type>(ZubGetInt32(args, 1)), &args[2]));
}

void F_BUFFER_Read(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer == nullptr) return;
    if (buffer->Read(static_cast<eBuffer_Type>(ZubGetInt32(args, 1)), &result) == 0) return;
    const bool outside = result.Kind() == VALUE_REAL && result.val == -3.0;
    SetReal(result, 0.0);
    if (outside) ZubError("Attempting to read from outside the buffer, returning 0");
}

void F_BUFFER_Poke(RValue&, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->Poke(ZubGetInt32(args, 1), static_cast<eBuffer_Type>(ZubGetInt32(args, 2)), &args[3]);
}

void F_BUFFER_Peek(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FREE_RValue(&result);
    result.kind = VALUE_UNDEFINED;
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->Peek(ZubGetInt32(args, 1), static_cast<eBuffer_Type>(ZubGetInt32(args, 2)), &result);
}

void F_BUFFER_Seek(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr)
        SetReal(result, buffer->Seek(static_cast<eBuffer_Seek>(ZubGetInt32(args, 1)), ZubGetInt32(args, 2)));
}

void F_BUFFER_Save(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->Save(ZubGetString(args, 1), 0, -1);
}

void F_BUFFER_Save_Ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->Save(ZubGetString(args, 1), ZubGetInt32(args, 2), ZubGetInt32(args, 3));
}

void F_BUFFER_Load(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    const char* file = ZubGetString(args, 0);
    const int index = CreateBuffer(0, buffer_grow, 1);
    if (!GetIBuffer(index)->Load(file, 0, -1, 0)) {
        dbg_csol.Output("ERROR!!! :: Failed to open file: %s for buffer_load()\n", file);
        FreeIBuffer(index);
        return;
    }
    Buffer_SetRef(result, index);
}

void F_BUFFER_Load_Ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->Load(ZubGetString(args, 1), 0, -1, ZubGetInt32(args, 2));
}

void F_BUFFER_Load_Partial(RValue&, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr)
        buffer->Load(ZubGetString(args, 1), ZubGetInt32(args, 2), ZubGetInt32(args, 3), ZubGetInt32(args, 4));
}

void F_BUFFER_Save_Async(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    const int index = BufferIndexArg(args, 0);
    SetReal(result, BufferSaveAsync(index, ZubGetString(args, 1), ZubGetInt32(args, 2), ZubGetInt32(args, 3), nullptr,
                                    0, nullptr, true, nullptr));
}

void F_BUFFER_Load_Async(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    const int index = BufferIndexArg(args, 0);
    SetReal(result, BufferLoadAsync(index, ZubGetString(args, 1), ZubGetInt32(args, 2), ZubGetInt32(args, 3), nullptr,
                                    0, nullptr, true, nullptr));
}

void F_BUFFER_Async_Group_Begin(RValue&, CInstance*, CInstance*, int, RValue* args) {
    BufferAsyncGroupBegin(ZubGetString(args, 0));
}

void F_BUFFER_Async_Group_End(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, -1.0);
    SetReal(result, BufferAsyncGroupEnd());
}

void F_BUFFER_Async_Group_Option(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, BufferAsyncGroupOption(ZubGetString(args, 0), &args[1]));
}

void F_BUFFER_Copy(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    IBuffer* source = BufferArg(args, 0, "Illegal Source Buffer Index %d");
    IBuffer* dest = BufferArg(args, 3, "Illegal Destination Buffer Index %d");
    if (source == nullptr || dest == nullptr) return;
    if (source == dest) {
        ZubError("Source and Destination buffers can't be the same");
        return;
    }
    source->Copy(ZubGetInt32(args, 1), ZubGetInt32(args, 2), dest, ZubGetInt32(args, 4), true);
}

void F_BUFFER_Copy_Stride(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    const int sourceIndex = ZubGetInt32(args, 0);
    const int destIndex = ZubGetInt32(args, 5);
    IBuffer* source = GetIBuffer(sourceIndex);
    IBuffer* dest = GetIBuffer(destIndex);
    if (source == nullptr) return ZubError("Illegal Source Buffer Index %d", sourceIndex);
    if (dest == nullptr) return ZubError("Illegal Destination Buffer Index %d", destIndex);
    if (sourceIndex == destIndex) return ZubError("Source and Destination buffers can't be the same");
    const int64_t sourceOffset = WrapOffset(ZubGetInt32(args, 1), source->m_Size);
    const int64_t size = ZubGetInt32(args, 2);
    const int64_t sourceStride = ZubGetInt32(args, 3);
    const int64_t count = ZubGetInt32(args, 4);
    const int64_t destOffset = WrapOffset(ZubGetInt32(args, 6), dest->m_Size);
    const int64_t destStride = ZubGetInt32(args, 7);
    if (size < 0) return ZubError("Size cannot be a negative number");
    if (count < 0) return ZubError("Count cannot be a negative number");
    if (size == 0 || count == 0) return;
    if (dest->m_Type == buffer_grow) {
        const int64_t needed = destOffset + (destStride >= 1 ? destStride * (count - 1) : 0) + size;
        if (needed > dest->m_Size && needed <= INT_MAX) dest->Resize(int(needed));
    }
    for (int64_t record = 0; record < count; ++record)
        for (int64_t byte = 0; byte < size; ++byte) {
            const int64_t from = StrideIndex(*source, sourceOffset + record * sourceStride + byte);
            const int64_t to = StrideIndex(*dest, destOffset + record * destStride + byte);
            if (from < 0 || to < 0) return;
            dest->m_pData[to] = source->m_pData[from];
            dest->GrowUsedSize(to + 1);
        }
}

void F_BUFFER_Exists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBool(result, false);
    if (!IsHandleKind(args[0])) return;
    const int index = ZubGetRef(args, 0, REF_BUFFER, g_BufferCount, nullptr, true, true);
    SetBool(result, GetIBuffer(index) != nullptr);
}

void F_BUFFER_Get_Type(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    if (const IBuffer* buffer = QueriedBuffer(args)) SetReal(result, buffer->m_Type);
}

void F_BUFFER_Get_Alignment(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    if (const IBuffer* buffer = QueriedBuffer(args)) SetReal(result, buffer->m_Alignment);
}

void F_BUFFER_Fill(RValue&, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr)
        buffer->Fill(ZubGetInt32(args, 1), ZubGetInt32(args, 4), static_cast<eBuffer_Type>(ZubGetInt32(args, 2)),
                     &args[3], -1, true);
}

void F_BUFFER_Get_Size(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    if (const IBuffer* buffer = BufferArg(args, 0)) SetReal(result, buffer->m_Size);
}

void F_BUFFER_Tell(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    if (const IBuffer* buffer = BufferArg(args, 0)) SetReal(result, buffer->m_Tell);
}

void F_BUFFER_Resize(RValue&, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->Resize(ZubGetInt32(args, 1));
}

void F_BUFFER_MD5(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->MD5(&result, ZubGetInt32(args, 1), ZubGetInt32(args, 2));
}

void F_BUFFER_SHA1(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->SHA1(&result, ZubGetInt32(args, 1), ZubGetInt32(args, 2));
}

void F_BUFFER_CRC32(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->CRC32(&result, ZubGetInt32(args, 1), ZubGetInt32(args, 2));
}

void F_BUFFER_Base64_Encode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->Base64encode(&result, ZubGetInt32(args, 1), ZubGetInt32(args, 2));
}

void F_BUFFER_Base64_Decode(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Buffer_SetRef(result, -1);
    const char* text = ZubGetString(args, 0);
    const int index = CreateBuffer(0, buffer_grow, 1);
    if (!GetIBuffer(index)->Base64decode(text, 0, -1)) {
        FreeIBuffer(index);
        return;
    }
    Buffer_SetRef(result, index);
}

void F_BUFFER_Base64_Decode_Ext(RValue&, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer != nullptr) buffer->Base64decode(ZubGetString(args, 1), ZubGetInt32(args, 2), -1);
}

void F_BUFFER_Sizeof(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, IBuffer::SizeOf(static_cast<eBuffer_Type>(ZubGetInt32(args, 0))));
}

void F_BUFFER_Get_Address(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArg(args, 0);
    FREE_RValue(&result);
    result.kind = VALUE_PTR;
    result.flags = 0;
    result.ptr = buffer != nullptr ? buffer->m_pData : nullptr;
}

void F_BUFFER_Get_Surface(RValue&, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArg(args, 0);
    const int surface = SurfaceArg(args, 1);
    if (buffer == nullptr) return;
    buffer->Seek(buffer_seek_start, ZubGetInt32(args, 2));
    buffer->GetSurface(surface);
}

void F_BUFFER_Get_Surface_Depth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBool(result, false);
    IBuffer* buffer = BufferArg(args, 0);
    const int surface = SurfaceArg(args, 1);
    if (buffer == nullptr) return;
    buffer->Seek(buffer_seek_start, ZubGetInt32(args, 2));
    SetBool(result, buffer->GetSurfaceDepth(surface));
}

void F_BUFFER_Set_Surface(RValue&, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArg(args, 0);
    const int surface = SurfaceArg(args, 1);
    if (buffer != nullptr) buffer->SetSurface(surface, ZubGetInt32(args, 2));
}

void F_BUFFER_Set_Surface_Depth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetBool(result, false);
    IBuffer* buffer = BufferArg(args, 0);
    const int surface = SurfaceArg(args, 1);
    if (buffer != nullptr) SetBool(result, buffer->SetSurfaceDepth(surface, ZubGetInt32(args, 2)));
}

void F_BUFFER_Get_Used_Size(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, -1.0);
    if (const IBuffer* buffer = BufferArg(args, 0)) SetReal(result, buffer->m_UsedSize);
}

void F_BUFFER_Set_Used_Size(RValue&, CInstance*, CInstance*, int, RValue* args) {
    IBuffer* buffer = BufferArg(args, 0);
    const int size = ZubGetInt32(args, 1);
    if (size < 0) return ZubError("Illegal size passed to buffer_set_used_size %d", size);
    if (buffer != nullptr) buffer->GrowUsedSize(size);
}

void F_BUFFER_Create_From_Vertex_Buffer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CreateFromVertexBuffer(result, args, kCreateTexts, 0, INT_MAX);
}

void F_BUFFER_Create_From_Vertex_Buffer_Ext(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CreateFromVertexBuffer(result, args, kCreateExtTexts, ZubGetInt32(args, 3), ZubGetInt32(args, 4));
}

void F_BUFFER_Copy_From_Vertex_Buffer(RValue&, CInstance*, CInstance*, int, RValue* args) {
    VertexRange range;
    if (!CheckVertexRange(args, kCopyTexts, 1, ZubGetInt32(args, 1), ZubGetInt32(args, 2), &range)) return;
    IBuffer* dest = GetIBuffer(ZubGetRef(args, 3, REF_BUFFER, g_BufferCount, nullptr, true));
    if (dest == nullptr) return ZubErrorC("buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index");
    IBuffer::CopyMemoryToBuffer(dest, range.vertices->data, int(range.vertices->used),
                                int(int64_t(range.start) * range.stride), int(int64_t(range.count) * range.stride),
                                ZubGetInt32(args, 4), dest->m_Type == buffer_grow || dest->m_Size == 0,
                                dest->m_Type == buffer_wrap, false);
}

void F_BUFFER_Compress(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Buffer_SetRef(result, -1);
    IBuffer* buffer = BufferArg(args, 0, "Error in buffer_compress(): Illegal Buffer Index");
    if (buffer == nullptr) return;
    unsigned size = 0;
    uint8_t* block = buffer->Compress(ZubGetInt32(args, 1), ZubGetInt32(args, 2), size);
    AdoptBlock(result, *buffer, block, size);
}

void F_BUFFER_Decompress(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Buffer_SetRef(result, -1);
    IBuffer* buffer = BufferArg(args, 0, "Error in buffer_decompress(): Illegal Buffer Index");
    if (buffer == nullptr) return;
    unsigned size = 0;
    uint8_t* block = buffer->Decompress(size);
    AdoptBlock(result, *buffer, block, size);
}

namespace {

const BuiltinRow kBufferRows[] = {
    {"buffer_create", F_BUFFER_Create, 3, false},
    {"buffer_delete", F_BUFFER_Delete, 1, false},
    {"buffer_write", F_BUFFER_Write, 3, false},
    {"buffer_read", F_BUFFER_Read, 2, false},
    {"buffer_poke", F_BUFFER_Poke, 4, false},
    {"buffer_peek", F_BUFFER_Peek, 3, false},
    {"buffer_seek", F_BUFFER_Seek, 3, false},
    {"buffer_save", F_BUFFER_Save, 2, false},
    {"buffer_save_ext", F_BUFFER_Save_Ext, 4, false},
    {"buffer_load", F_BUFFER_Load, 1, false},
    {"buffer_load_ext", F_BUFFER_Load_Ext, 3, false},
    {"buffer_load_partial", F_BUFFER_Load_Partial, 5, false},
    {"buffer_save_async", F_BUFFER_Save_Async, 4, false},
    {"buffer_load_async", F_BUFFER_Load_Async, 4, false},
    {"buffer_async_group_begin", F_BUFFER_Async_Group_Begin, 1, false},
    {"buffer_async_group_end", F_BUFFER_Async_Group_End, 0, false},
    {"buffer_async_group_option", F_BUFFER_Async_Group_Option, 2, false},
    {"buffer_copy", F_BUFFER_Copy, 5, false},
    {"buffer_copy_stride", F_BUFFER_Copy_Stride, 8, false},
    {"buffer_exists", F_BUFFER_Exists, 1, false},
    {"buffer_get_type", F_BUFFER_Get_Type, 1, false},
    {"buffer_get_alignment", F_BUFFER_Get_Alignment, 1, false},
    {"buffer_fill", F_BUFFER_Fill, 5, false},
    {"buffer_get_size", F_BUFFER_Get_Size, 1, false},
    {"buffer_tell", F_BUFFER_Tell, 1, false},
    {"buffer_resize", F_BUFFER_Resize, 2, false},
    {"buffer_md5", F_BUFFER_MD5, 3, false},
    {"buffer_sha1", F_BUFFER_SHA1, 3, false},
    {"buffer_crc32", F_BUFFER_CRC32, 3, false},
    {"buffer_base64_encode", F_BUFFER_Base64_Encode, 3, false},
    {"buffer_base64_decode", F_BUFFER_Base64_Decode, 1, false},
    {"buffer_base64_decode_ext", F_BUFFER_Base64_Decode_Ext, 3, false},
    {"buffer_sizeof", F_BUFFER_Sizeof, 1, false},
    {"buffer_get_address", F_BUFFER_Get_Address, 1, false},
    {"buffer_get_surface", F_BUFFER_Get_Surface, 3, false},
    {"buffer_get_surface_depth", F_BUFFER_Get_Surface_Depth, 3, false},
    {"buffer_set_surface", F_BUFFER_Set_Surface, 3, false},
    {"buffer_set_surface_depth", F_BUFFER_Set_Surface_Depth, 3, false},
    {"buffer_get_used_size", F_BUFFER_Get_Used_Size, 1, false},
    {"buffer_set_used_size", F_BUFFER_Set_Used_Size, 2, false},
    {"buffer_create_from_vertex_buffer", F_BUFFER_Create_From_Vertex_Buffer, 3, false},
    {"buffer_create_from_vertex_buffer_ext", F_BUFFER_Create_From_Vertex_Buffer_Ext, 5, false},
    {"buffer_copy_from_vertex_buffer", F_BUFFER_Copy_From_Vertex_Buffer, 5, false},
    {"buffer_compress", F_BUFFER_Compress, 3, false},
    {"buffer_decompress", F_BUFFER_Decompress, 1, false},
};
static_assert(std::size(kBufferRows) == 45, "the buffer table has 45 rows");

}  // namespace

void InitBufferFunctions() {
    g_pGifBufferAdopter = Buffer_Adopt;
    RegisterBuiltins(kBufferRows, std::size(kBufferRows));
}
