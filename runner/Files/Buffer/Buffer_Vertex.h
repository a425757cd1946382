// Script vertex buffers: CPU vertices written against a vertex format, drawn
// through the batcher or, once frozen, from a GPU buffer object.
#pragma once

#include <cstdint>

constexpr uint32_t REF_VERTEX_BUFFER = 0x8000002;

// A GPU copy of a frozen buffer's vertices.
class VertexBuffer {
public:
    VertexBuffer() = default;
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;
    ~VertexBuffer();

    // False without buffer-object support.
    bool Init(int format, int count, int flags);
    void UpdateFromBuffer(const void* data, uint32_t size);
    bool IsValid() const;
    uint32_t Name() const { return m_buffer; }

private:
    uint32_t m_buffer = 0;
};

struct Buffer_Vertex {
    uint8_t* data = nullptr;
    uint32_t capacity = 0;
    uint32_t used = 0;
    int elementCounter = 0;
    uint32_t elementsPerVertex = 0;
    int writtenBits = 0;
    int vertexCount = 0;
    bool frozen = false;
    int openFormatId = -1;
    int formatId = -1;
    // Stride of the open format, kept so a format deleted while the buffer
    // is open never leaves the writers reading a freed record.
    uint32_t openStride = 0;
    VertexBuffer* gpuCopy = nullptr;

    void Realloc(uint32_t size);
    // Makes room for one more vertex of the stride (at least size bytes).
    void Grow(uint32_t stride, uint32_t size);
};

// The buffer at index, or null (outside the table or a free slot).
Buffer_Vertex* GetBufferVertex(int index);
int AllocBufferVertex(uint32_t size);
bool FreeBufferVertex(int index);
// Buffers in use, the highest used index (-1 when none) and the slot count.
int CountVertexBuffers(int* highest, int* slots);
// Deletes the GPU copies of every frozen vertex buffer.
void InvalidateFrozenVBs();
int _FreezeBuffer(Buffer_Vertex* buffer);

namespace Graphics {
// Draws count vertices of a buffer object from byte offset on.
void DrawArrayFromVB(int prim, int count, uint32_t byteOffset, int format, void* texture, VertexBuffer* vb);
}

// Entry points of compiled code. begin and end check like the built-ins; the
// writers append in call order, checking the buffer and its room.
void ZubKez_vertex_begin(int buffer, int format);
void ZubKez_vertex_end(int buffer);
void ZubKez_vertex_position(int buffer, float x, float y);
void ZubKez_vertex_position_3d(int buffer, float x, float y, float z);
void ZubKez_vertex_colour(int buffer, uint32_t colour, float alpha);
void ZubKez_vertex_argb(int buffer, uint32_t argb);
void ZubKez_vertex_texcoord(int buffer, float u, float v);
void ZubKez_vertex_normal(int buffer, float x, float y, float z);
void ZubKez_vertex_float1(int buffer, float a);
void ZubKez_vertex_float2(int buffer, float a, float b);
void ZubKez_vertex_float3(int buffer, float a, float b, float c);
void ZubKez_vertex_float4(int buffer, float a, float b, float c, float d);
void ZubKez_vertex_ubyte4(int buffer, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
// texture: -1 none, a texture id or a texture page entry value.
void ZubKez_Vertex_Submit(int buffer, int prim, int64_t texture, int offset, int count);

// Re-points the writers, submits and freeze to the validating or fast forms.
void Setup_VertexBufferFunctions(bool validating);
void InitBufferVertexFunctions();
