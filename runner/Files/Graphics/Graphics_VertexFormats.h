// Script vertex formats: element layouts registered under ids carrying
// 0x01000000, so the batcher tells them from its built-in layouts.
#pragma once

#include <cstdint>
#include <vector>

struct GLSLShader;

constexpr uint32_t REF_VERTEX_FORMAT = 0x8000003;
constexpr int VERTEX_FORMAT_ID_BIT = 0x01000000;

enum zubVertexType { VT_FLOAT1 = 1, VT_FLOAT2, VT_FLOAT3, VT_FLOAT4, VT_COLOUR, VT_UBYTE4 };

struct VertexElement {
    int offset;
    int type;
    int usage;
    uint32_t bit;
};

struct VertexFormat {
    int id = 0;
    std::vector<VertexElement> elements;
    uint32_t elementMask = 0;
    uint32_t stride = 0;
    uint32_t usageMask = 0;

    int Count() const { return int(elements.size()); }
    void Add(int type, int usage, uint32_t bit);
    bool Equals(const VertexFormat& other) const;
    // Reverses the bytes of every 32-bit component of count vertices from
    // offset; size < 0 means unbounded, wrap walks around a block of size bytes.
    void EndianSwapBuffer(uint8_t* data, int count, int offset, int size, bool wrap) const;
    static int GetTypeSize(int type);
    static int GetNumElementsInType(int type);
    static int GetElementSizeInType(int type);
};

// Registered format by id, or null.
VertexFormat* GetVertexFormat(int id);
bool VertexFormatExists(int id);
// Registers a format built elsewhere under the next id.
VertexFormat* AddVertexFormat(VertexFormat* format);
void DeleteVertexFormat(VertexFormat* format);
void VertexFormat_Set(VertexFormat* format);
void FINALIZE_VertexFormats();
// Deletes every format and forgets the one under construction.
void ClearVertexFormats();

// Drawing a custom format: the built-in layout (16, 24 or 36) whose shader
// variation covers its usages, and the attribute pointers of its elements.
int VertexFormat_BuiltinLayout(int id);
void VertexFormat_AttribPointers(const GLSLShader* shader, int id, const uint8_t* data);

void InitVertexFormats();
