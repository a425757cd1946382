#include "Files/Buffer/Buffer_Vertex.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/RValue.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics/Graphics_VertexFormats.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

std::vector<std::unique_ptr<Buffer_Vertex>> g_VertexBuffers;

constexpr uint32_t DEFAULT_BUFFER_SIZE = 32768;
constexpr uint32_t MIN_BUFFER_SIZE = 256;

// One value of a writer: its bytes and how many there are.
struct Value {
    uint8_t bytes[16];
    uint32_t size = 0;

    void Push(const void* from, uint32_t count)
    {
        memcpy(bytes + size, from, count);
        size += count;
    }
    void Float(float f) { Push(&f, 4); }
    void Word(uint32_t w) { Push(&w, 4); }
};

void SetReal(RValue& result, double value)
{
    result.val = value;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

void MakeBufferRef(RValue& result, int index)
{
    result.v64 = int64_t(uint64_t(REF_VERTEX_BUFFER) << 32 | uint32_t(index));
    result.flags = 0;
    result.kind = VALUE_REF;
}

int ReadBuffer(const RValue* args, int index)
{
    return ZubGetRef(args, index, REF_VERTEX_BUFFER, static_cast<ZubRefValidator>(nullptr), true);
}

int ReadFormat(const RValue* args, int index)
{
    return ZubGetRef(args, index, REF_VERTEX_FORMAT, static_cast<ZubRefValidator>(nullptr), true);
}

uint32_t PackColour(uint32_t colour, float alpha)
{
    const float a = alpha * 255.0f;
    const uint32_t byte = a >= 255.0f ? 255u : a > 0.0f ? uint32_t(a) : 0u;
    return byte << 24 | (colour & 0xFFFFFF);
}

uint32_t ArgbToAbgr(uint32_t argb)
{
    return (argb & 0xFF00FF00u) | (argb >> 16 & 0xFF) | (argb & 0xFF) << 16;
}

Value Floats(std::initializer_list<float> values)
{
    Value v;
    for (float f : values) v.Float(f);
    return v;
}

Value Ubyte4(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    Value v;
    const uint8_t bytes[4] = {uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d)};
    v.Push(bytes, 4);
    return v;
}

// The open buffer at index, whatever the form writing to it.
Buffer_Vertex* OpenBuffer(int index)
{
    Buffer_Vertex* buffer = GetBufferVertex(index);
    if (!buffer || buffer->frozen) ZubError("VERTEX BUILDER: Illegal vertex buffer specified.");
    if (buffer->openFormatId == -1) ZubError("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    return buffer;
}

// Appends size bytes after the previous value; no vertex layout is consulted.
inline void AppendFast(int index, const void* bytes, uint32_t size)
{
    Buffer_Vertex* buffer = OpenBuffer(index);
    buffer->Grow(buffer->openStride, size);
    memcpy(buffer->data + buffer->used, bytes, size);
    buffer->used += size;
    if (++buffer->elementCounter >= int(buffer->elementsPerVertex)) {
        buffer->elementCounter = 0;
        ++buffer->vertexCount;
    }
}

template <size_t N>
void AppendFloats(int index, const float (&values)[N])
{
    AppendFast(index, values, uint32_t(sizeof(values)));
}

void AppendWord(int index, uint32_t word)
{
    AppendFast(index, &word, 4);
}

Buffer_Vertex* Init_Vertex_Write(RValue& result, int argc, RValue* args, int expected)
{
    SetReal(result, 0.0);
    if (argc != expected) ZubError("VERTEX BUILDER: Illegal argument count");
    Buffer_Vertex* buffer = OpenBuffer(ReadBuffer(args, 0));
    if (buffer->writtenBits == 0) buffer->Grow(buffer->openStride, buffer->openStride);
    return buffer;
}

void WarnOutOfOrder(const Buffer_Vertex* buffer, uint32_t bit, const char* name)
{
    for (uint32_t lower = 1; lower < bit; lower <<= 1)
        if ((uint32_t(buffer->writtenBits) & lower) == 0)
            rel_csol.Output("warning - %s - vertex buffer is being filled out of order, should be filled in same "
                            "order as format declaration\n",
                            name);
}

// Writes the value into the first unwritten element matching usage (any
// when negative) and type; the vertex advances once every element is written.
void WriteElement(Buffer_Vertex* buffer, int usage, int type, const char* name, const Value& value)
{
    const VertexFormat* format = GetVertexFormat(buffer->openFormatId);
    if (!format) ZubError("VERTEX BUILDER: vertex format invalid\n\n");
    const VertexElement* target = nullptr;
    bool written = false;
    for (const VertexElement& element : format->elements) {
        if (element.type != type || (usage >= 0 && element.usage != usage)) continue;
        if ((uint32_t(buffer->writtenBits) & element.bit) == 0) {
            target = &element;
            break;
        }
        written = true;
    }
    if (!target)
        ZubError(written ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                         : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
    if (usage >= 0) WarnOutOfOrder(buffer, target->bit, name);
    buffer->writtenBits |= int(target->bit);
    memcpy(buffer->data + buffer->used + target->offset, value.bytes, value.size);
    if (uint32_t(buffer->writtenBits) != format->elementMask) return;
    buffer->writtenBits = 0;
    buffer->used += format->stride;
    ++buffer->vertexCount;
}

void Write(RValue& result, int argc, RValue* args, int expected, int usage, int type, const char* name,
           const Value& value)
{
    Buffer_Vertex* buffer = Init_Vertex_Write(result, argc, args, expected);
    WriteElement(buffer, usage, type, name, value);
}

float F(RValue* args, int index)
{
    return ZubGetFloat(args, index);
}

uint32_t U(RValue* args, int index)
{
    return ZubGetUint32(args, index);
}

void F_Position(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Write(r, argc, a, 3, VU_Position, VT_FLOAT2, "vertex_position", Floats({F(a, 1), F(a, 2)}));
}

void F_Position3d(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Write(r, argc, a, 4, VU_Position, VT_FLOAT3, "vertex_position_3d", Floats({F(a, 1), F(a, 2), F(a, 3)}));
}

void F_Colour(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Value v;
    if (argc == 3) v.Word(PackColour(U(a, 1), F(a, 2)));
    Write(r, argc, a, 3, VU_Colour, VT_COLOUR, "vertex_colour", v);
}

void F_Argb(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Value v;
    if (argc == 2) v.Word(ArgbToAbgr(U(a, 1)));
    Write(r, argc, a, 2, VU_Colour, VT_COLOUR, "vertex_argb", v);
}

void F_Texcoord(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Write(r, argc, a, 3, VU_TextureCoord, VT_FLOAT2, "vertex_texcoord", Floats({F(a, 1), F(a, 2)}));
}

void F_Normal(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Write(r, argc, a, 4, VU_Normal, VT_FLOAT3, "vertex_normal", Floats({F(a, 1), F(a, 2), F(a, 3)}));
}

// Values 1 .. n of a float writer.
Value FloatArgs(RValue* a, int argc, int n)
{
    Value v;
    for (int i = 1; i <= n && i < argc; ++i) v.Float(F(a, i));
    return v;
}

template <int N>
void F_FloatN(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Write(r, argc, a, N + 1, -1, N, "vertex_float", FloatArgs(a, argc, N));
}

void F_Ubyte4(RValue& r, CInstance*, CInstance*, int argc, RValue* a)
{
    Value v;
    if (argc == 5) v = Ubyte4(U(a, 1), U(a, 2), U(a, 3), U(a, 4));
    Write(r, argc, a, 5, -1, VT_UBYTE4, "vertex_ubyte4", v);
}

void F_PositionFast(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    ZubKez_vertex_position(ReadBuffer(a, 0), F(a, 1), F(a, 2));
}

void F_Position3dFast(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    ZubKez_vertex_position_3d(ReadBuffer(a, 0), F(a, 1), F(a, 2), F(a, 3));
}

void F_ColourFast(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    ZubKez_vertex_colour(ReadBuffer(a, 0), U(a, 1), F(a, 2));
}

void F_ArgbFast(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    ZubKez_vertex_argb(ReadBuffer(a, 0), U(a, 1));
}

void F_TexcoordFast(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    ZubKez_vertex_texcoord(ReadBuffer(a, 0), F(a, 1), F(a, 2));
}

void F_NormalFast(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    ZubKez_vertex_normal(ReadBuffer(a, 0), F(a, 1), F(a, 2), F(a, 3));
}

template <int N>
void F_FloatNFast(RValue&, CInstance*, CInstance*, int argc, RValue* a)
{
    const Value v = FloatArgs(a, argc, N);
    AppendFast(ReadBuffer(a, 0), v.bytes, v.size);
}

void F_Ubyte4Fast(RValue&, CInstance*, CInstance*, int, RValue* a)
{
    ZubKez_vertex_ubyte4(ReadBuffer(a, 0), U(a, 1), U(a, 2), U(a, 3), U(a, 4));
}

void F_CreateBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    MakeBufferRef(result, -1);
    if (argc != 0) ZubError("vertex_create_buffer: Illegal argument count");
    MakeBufferRef(result, AllocBufferVertex(DEFAULT_BUFFER_SIZE));
}

void F_CreateBufferExt(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const int size = ZubGetInt32(args, 0);
    MakeBufferRef(result, AllocBufferVertex(size <= int(MIN_BUFFER_SIZE) ? MIN_BUFFER_SIZE : uint32_t(size)));
}

void F_DeleteBuffer(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetReal(result, -1.0);
    if (argc != 1) ZubError("vertex_delete_buffer: Illegal argument count");
    if (!FreeBufferVertex(ReadBuffer(args, 0))) ZubError("vertex_delete_buffer: Invalid vertex buffer specified");
}

void F_Begin(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    ZubKez_vertex_begin(ReadBuffer(args, 0), ReadFormat(args, 1));
}

void F_End(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    ZubKez_vertex_end(ReadBuffer(args, 0));
}

bool IsPrimType(int prim)
{
    return prim >= PT_POINTLIST && prim <= PT_TRIANGLEFAN;
}

void Submit(const char* name, RValue& result, int argc, RValue* args, int expected)
{
    SetReal(result, -1.0);
    if (argc != expected) ZubError("%s: Illegal argument count", name);
    const int index = ReadBuffer(args, 0);
    const Buffer_Vertex* buffer = GetBufferVertex(index);
    if (!buffer) ZubError("%s: Illegal vertex buffer specified.", name);
    if (buffer->formatId == -1) ZubError("%s: Must finish with vertex_end() before submitting.", name);
    const int prim = ZubGetInt32(args, 1);
    if (!IsPrimType(prim) || (prim == PT_TRIANGLEFAN && buffer->frozen)) ZubError("%s: Primitive type error.", name);
    const int offset = expected == 5 ? ZubGetInt32(args, 3) : 0;
    if (offset < 0) ZubError("%s: offset cannot be a negative number!", name);
    ZubKez_Vertex_Submit(index, prim, ZubGetPtrOrInt(args, 2), offset, expected == 5 ? ZubGetInt32(args, 4) : -1);
}

void F_Submit(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Submit("vertex_submit", result, argc, args, 3);
}

void F_SubmitExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Submit("vertex_submit_ext", result, argc, args, 5);
}

void F_SubmitFast(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, -1.0);
    ZubKez_Vertex_Submit(ReadBuffer(args, 0), ZubGetInt32(args, 1), ZubGetPtrOrInt(args, 2), 0, -1);
}

void F_SubmitExtFast(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, -1.0);
    ZubKez_Vertex_Submit(ReadBuffer(args, 0), ZubGetInt32(args, 1), ZubGetPtrOrInt(args, 2), ZubGetInt32(args, 3),
                         ZubGetInt32(args, 4));
}

void F_Freeze(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetReal(result, -1.0);
    if (argc != 1) ZubError("vertex_freeze: Illegal argument count");
    Buffer_Vertex* buffer = GetBufferVertex(ReadBuffer(args, 0));
    if (!buffer || buffer->frozen) ZubError("vertex_freeze: Illegal vertex buffer specified.");
    if (buffer->openFormatId != -1) ZubError("vertex_freeze: must end the vertex builder first");
    SetReal(result, _FreezeBuffer(buffer));
}

void F_GetNumber(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SetReal(result, 0.0);
    if (argc != 1) ZubError("vertex_get_number: Illegal argument count");
    const Buffer_Vertex* buffer = GetBufferVertex(ReadBuffer(args, 0));
    if (!buffer) ZubError("vertex_get_number: specified vertex buffer doesn't exists");
    SetReal(result, buffer->vertexCount);
}

void F_GetBufferSize(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, -1.0);
    const Buffer_Vertex* buffer = GetBufferVertex(ReadBuffer(args, 0));
    if (!buffer) ZubError("Vertex Buffer index is out of range");
    SetReal(result, buffer->capacity);
}

void F_BufferExists(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    result.val = GetBufferVertex(ReadBuffer(args, 0)) ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = VALUE_BOOL;
}

// The format both buffers of a vertex copy share; the destination takes the
// source's when its own is not registered.
const VertexFormat* CopyFormat(Buffer_Vertex* to, const Buffer_Vertex* from)
{
    const VertexFormat* format = GetVertexFormat(from->formatId);
    if (!format) ZubError("vertex_update_buffer_from_vertex: unknown source vertex buffer format");
    const VertexFormat* own = GetVertexFormat(to->formatId);
    if (own && !own->Equals(*format))
        ZubError("vertex_update_buffer_from_vertex: source and destination vertex buffers must use the same vertex "
                 "format");
    to->formatId = format->id;
    return format;
}

// Leaves the buffer closed and covering the bytes up to end.
void CloseAfterCopy(Buffer_Vertex* buffer, const VertexFormat* format, uint32_t end)
{
    buffer->writtenBits = 0;
    buffer->openFormatId = -1;
    buffer->elementCounter = 0;
    buffer->elementsPerVertex = uint32_t(format->Count());
    buffer->used = std::max(buffer->used, end);
    buffer->vertexCount = std::max(buffer->vertexCount, int(end / format->stride));
}

void F_UpdateFromVertex(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    result.kind = VALUE_UNDEFINED;
    if (argc < 3 || argc > 5) ZubError("vertex_update_buffer_from_vertex: Illegal argument count");
    Buffer_Vertex* to = GetBufferVertex(ReadBuffer(args, 0));
    if (!to) ZubError("vertex_update_buffer_from_vertex: destination vertex buffer index is out of range");
    const int toVertex = ZubGetInt32(args, 1);
    if (toVertex < 0) ZubError("vertex_update_buffer_from_vertex: destination vertex must be a positive number");
    const Buffer_Vertex* from = GetBufferVertex(ReadBuffer(args, 2));
    if (!from) ZubError("vertex_update_buffer_from_vertex: source vertex buffer index is out of range");
    if (from == to)
        ZubError("vertex_update_buffer_from_vertex: source and destination cannot be the same vertex buffer");
    if (to->frozen) ZubError("vertex_update_buffer_from_vertex: destination vertex buffer cannot be frozen");
    if (from->frozen) ZubError("vertex_update_buffer_from_vertex: source vertex buffer cannot be frozen");
    const VertexFormat* format = CopyFormat(to, from);
    const int fromVertex = argc > 3 ? ZubGetInt32(args, 3) : 0;
    if (fromVertex < 0) ZubError("vertex_update_buffer_from_vertex: source vertex must be a positive number");
    const int count = argc > 4 ? ZubGetInt32(args, 4) : -1;
    const int available = from->vertexCount - fromVertex;
    const int copied = count < 0 ? available : std::min(count, available);
    const uint32_t stride = format->stride;
    if (copied <= 0 || stride == 0) return;
    const uint32_t size = uint32_t(copied) * stride;
    const uint32_t end = uint32_t(toVertex) * stride + size;
    if (to->capacity < end) to->Realloc(end);
    memmove(to->data + end - size, from->data + size_t(fromVertex) * stride, size);
    CloseAfterCopy(to, format, end);
}

// The texture a submit draws with; errors for a value naming none.
Texture* SubmitTexture(int64_t value)
{
    if (value == -1) return nullptr;
    if (value >= 0 && value < tex_numb) {
        if (!GR_Texture_Exists(int(value), false, false, false, false))
            ZubError("vertex_submit: trying to use a texture that does not exist");
        return GR_Texture_Get(int(value));
    }
    const ZubTPageEntry* entry = TPageEntry_FromValue(value);
    if (!entry || !GR_Texture_Exists(entry->texture, false, false, false, false))
        ZubError("vertex_submit: trying to use a texture that does not exist");
    return GR_Texture_Get(entry->texture);
}

void SubmitFrozen(Buffer_Vertex* buffer, int prim, Texture* texture, int offset, int count)
{
    if ((!buffer->gpuCopy || !buffer->gpuCopy->IsValid()) && buffer->data) {
        delete buffer->gpuCopy;
        buffer->gpuCopy = nullptr;
        buffer->frozen = false;
        if (_FreezeBuffer(buffer) != 0) return;
    }
    if (!buffer->gpuCopy) return;
    const VertexFormat* format = GetVertexFormat(buffer->formatId);
    if (!format) ZubError("vertex_submit: vertex format invalid");
    Graphics::Flush();
    Graphics::DrawArrayFromVB(prim, count, uint32_t(offset) * format->stride, buffer->formatId, texture,
                              buffer->gpuCopy);
}

int ChunkUnit(int prim)
{
    switch (prim) {
    case PT_POINTLIST: return 1;
    case PT_LINELIST: return 2;
    case PT_TRIANGLELIST: return 3;
    default: return 0;
    }
}

void SubmitToBatch(const Buffer_Vertex* buffer, int prim, Texture* texture, int offset, int count)
{
    const VertexFormat* format = GetVertexFormat(buffer->formatId);
    if (!format) ZubError("vertex_submit: vertex format invalid");
    const size_t stride = format->stride;
    if (stride == 0) return;
    const uint8_t* from = buffer->data + size_t(offset) * stride;
    const int maxSpace = Graphics::GetMaxDynamicVertexSpace();
    const int maxCount = Graphics::GetMaxDynamicVertexCount();
    if (size_t(count) * stride < size_t(maxSpace) && count < maxCount) {
        memcpy(Graphics::AllocVerts(prim, texture, buffer->formatId, count), from, size_t(count) * stride);
        return;
    }
    const int unit = ChunkUnit(prim);
    if (unit == 0) {
        dbg_csol.Output("vertex_submit()::size exceeds maximum allowable size\n");
        return;
    }
    int chunk = std::min(int(size_t(maxSpace) / stride), maxCount);
    chunk -= chunk % unit;
    for (int done = 0; done < count; done += chunk) {
        const int n = std::min(chunk, count - done);
        memcpy(Graphics::AllocVerts(prim, texture, buffer->formatId, n), from + size_t(done) * stride,
               size_t(n) * stride);
        if (done + n < count) Graphics::Flush();
    }
}

struct Row {
    const char* name;
    TRoutine validating;
    TRoutine fast;
    int argc;
};

const Row kWriters[] = {
    {"vertex_position", F_Position, F_PositionFast, 3},
    {"vertex_position_3d", F_Position3d, F_Position3dFast, 4},
    {"vertex_colour", F_Colour, F_ColourFast, 3},
    {"vertex_color", F_Colour, F_ColourFast, 3},
    {"vertex_argb", F_Argb, F_ArgbFast, 2},
    {"vertex_texcoord", F_Texcoord, F_TexcoordFast, 3},
    {"vertex_normal", F_Normal, F_NormalFast, 4},
    {"vertex_float1", F_FloatN<1>, F_FloatNFast<1>, 2},
    {"vertex_float2", F_FloatN<2>, F_FloatNFast<2>, 3},
    {"vertex_float3", F_FloatN<3>, F_FloatNFast<3>, 4},
    {"vertex_float4", F_FloatN<4>, F_FloatNFast<4>, 5},
    {"vertex_ubyte4", F_Ubyte4, F_Ubyte4Fast, 5},
    {"vertex_submit", F_Submit, F_SubmitFast, 3},
    {"vertex_submit_ext", F_SubmitExt, F_SubmitExtFast, 5},
    {"vertex_freeze", F_Freeze, F_Freeze, 1},
};

const Row kOthers[] = {
    {"vertex_create_buffer", F_CreateBuffer, nullptr, 0},
    {"vertex_create_buffer_ext", F_CreateBufferExt, nullptr, 1},
    {"vertex_delete_buffer", F_DeleteBuffer, nullptr, 1},
    {"vertex_begin", F_Begin, nullptr, 2},
    {"vertex_end", F_End, nullptr, 1},
    {"vertex_get_number", F_GetNumber, nullptr, 1},
    {"vertex_get_buffer_size", F_GetBufferSize, nullptr, 1},
    {"vertex_buffer_exists", F_BufferExists, nullptr, 1},
    {"vertex_update_buffer_from_vertex", F_UpdateFromVertex, nullptr, -1},
};

}  // namespace

VertexBuffer::~VertexBuffer()
{
    if (m_buffer != 0) glDeleteBuffers(1, &m_buffer);
}

bool VertexBuffer::Init(int, int, int)
{
    if (!g_SupportVBOs) return false;
    glGenBuffers(1, &m_buffer);
    return m_buffer != 0;
}

void VertexBuffer::UpdateFromBuffer(const void* data, uint32_t size)
{
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size), data, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool VertexBuffer::IsValid() const
{
    return m_buffer != 0 && glIsBuffer(m_buffer);
}

void Buffer_Vertex::Realloc(uint32_t size)
{
    if (size == capacity) return;
    data = static_cast<uint8_t*>(MemoryManager::ReAlloc(data, size, __FILE__, __LINE__, false));
    capacity = size;
}

void Buffer_Vertex::Grow(uint32_t stride, uint32_t size)
{
    const uint32_t need = std::max(stride, size);
    if (capacity < used + need) Realloc(capacity + capacity / 2 + need);
}

Buffer_Vertex* GetBufferVertex(int index)
{
    if (index < 0 || size_t(index) >= g_VertexBuffers.size()) return nullptr;
    return g_VertexBuffers[size_t(index)].get();
}

int AllocBufferVertex(uint32_t size)
{
    auto slot = std::find(g_VertexBuffers.begin(), g_VertexBuffers.end(), nullptr);
    if (slot == g_VertexBuffers.end()) {
        const size_t first = g_VertexBuffers.size();
        g_VertexBuffers.resize(first == 0 ? 32 : first * 2);
        slot = g_VertexBuffers.begin() + std::ptrdiff_t(first);
    }
    auto buffer = std::make_unique<Buffer_Vertex>();
    buffer->Realloc(size);
    *slot = std::move(buffer);
    return int(slot - g_VertexBuffers.begin());
}

bool FreeBufferVertex(int index)
{
    Buffer_Vertex* buffer = GetBufferVertex(index);
    if (!buffer) return false;
    MemoryManager::Free(buffer->data, false);
    delete buffer->gpuCopy;
    g_VertexBuffers[size_t(index)].reset();
    return true;
}

int CountVertexBuffers(int* highest, int* slots)
{
    int count = 0;
    *highest = -1;
    for (size_t i = 0; i < g_VertexBuffers.size(); ++i) {
        if (!g_VertexBuffers[i]) continue;
        ++count;
        *highest = int(i);
    }
    *slots = int(g_VertexBuffers.size());
    return count;
}

void InvalidateFrozenVBs()
{
    for (auto& buffer : g_VertexBuffers) {
        if (!buffer) continue;
        delete buffer->gpuCopy;
        buffer->gpuCopy = nullptr;
    }
}

int _FreezeBuffer(Buffer_Vertex* buffer)
{
    auto copy = std::make_unique<VertexBuffer>();
    if (!copy->Init(buffer->formatId, buffer->vertexCount, 0)) return -1;
    copy->UpdateFromBuffer(buffer->data, buffer->used);
    buffer->gpuCopy = copy.release();
    buffer->frozen = true;
    MemoryManager::Free(buffer->data, false);
    buffer->data = nullptr;
    return 0;
}

void Graphics::DrawArrayFromVB(int prim, int count, uint32_t byteOffset, int format, void* texture, VertexBuffer* vb)
{
    Graphics::SetTexture(g_DefaultTextureStage, static_cast<Texture*>(texture));
    glBindBuffer(GL_ARRAY_BUFFER, vb->Name());
    _DrawArray(prim, count, 0, reinterpret_cast<void*>(uintptr_t(byteOffset)), format);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ZubKez_vertex_begin(int index, int formatId)
{
    Buffer_Vertex* buffer = GetBufferVertex(index);
    if (!buffer || buffer->frozen) ZubError("Illegal vertex buffer specified");
    const VertexFormat* format = GetVertexFormat(formatId);
    if (!format) ZubError("Illegal vertex format specified");
    buffer->writtenBits = 0;
    buffer->used = 0;
    buffer->vertexCount = 0;
    buffer->elementCounter = 0;
    buffer->elementsPerVertex = uint32_t(format->Count());
    buffer->openFormatId = formatId;
    buffer->openStride = format->stride;
}

void ZubKez_vertex_end(int index)
{
    Buffer_Vertex* buffer = GetBufferVertex(index);
    if (!buffer || buffer->frozen) ZubError("Illegal vertex buffer specified.");
    if (buffer->writtenBits != 0) ZubError("Must finish writing vertex before end.");
    buffer->formatId = buffer->openFormatId;
    buffer->openFormatId = -1;
}

void ZubKez_vertex_position(int buffer, float x, float y)
{
    AppendFloats(buffer, {x, y});
}

void ZubKez_vertex_position_3d(int buffer, float x, float y, float z)
{
    AppendFloats(buffer, {x, y, z});
}

void ZubKez_vertex_colour(int buffer, uint32_t colour, float alpha)
{
    AppendWord(buffer, PackColour(colour, alpha));
}

void ZubKez_vertex_argb(int buffer, uint32_t argb)
{
    AppendWord(buffer, ArgbToAbgr(argb));
}

void ZubKez_vertex_texcoord(int buffer, float u, float v)
{
    AppendFloats(buffer, {u, v});
}

void ZubKez_vertex_normal(int buffer, float x, float y, float z)
{
    AppendFloats(buffer, {x, y, z});
}

void ZubKez_vertex_float1(int buffer, float a)
{
    AppendFloats(buffer, {a});
}

void ZubKez_vertex_float2(int buffer, float a, float b)
{
    AppendFloats(buffer, {a, b});
}

void ZubKez_vertex_float3(int buffer, float a, float b, float c)
{
    AppendFloats(buffer, {a, b, c});
}

void ZubKez_vertex_float4(int buffer, float a, float b, float c, float d)
{
    AppendFloats(buffer, {a, b, c, d});
}

void ZubKez_vertex_ubyte4(int buffer, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    const uint8_t bytes[4] = {uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d)};
    AppendFast(buffer, bytes, 4);
}

void ZubKez_Vertex_Submit(int index, int prim, int64_t textureValue, int offset, int count)
{
    Buffer_Vertex* buffer = GetBufferVertex(index);
    if (!buffer) ZubError("Vertex Submit being passed an invalid buffer index");
    if (offset < 0) ZubError("vertex_submit_ext: offset cannot be a negative number!");
    const int n = buffer->vertexCount;
    if (count < 0 || offset + count > n) count = n - offset;
    if (count < 1) return;
    Texture* texture = SubmitTexture(textureValue);
    if (buffer->frozen)
        SubmitFrozen(buffer, prim, texture, offset, count);
    else
        SubmitToBatch(buffer, prim, texture, offset, count);
}

void Setup_VertexBufferFunctions(bool validating)
{
    for (const Row& row : kWriters) Function_Replace(row.name, validating ? row.validating : row.fast);
}

void InitBufferVertexFunctions()
{
    for (const Row& row : kWriters) Function_Add(row.name, row.validating, row.argc, false);
    for (const Row& row : kOthers) Function_Add(row.name, row.validating, row.argc, false);
}
