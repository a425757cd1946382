#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

#include "Files/Graphics/Graphics_VertexFormats.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "Files/Graphics_API/CommonOpenGL/Shaders_Builtin.h"
#include "Files/Graphics_API/CommonOpenGL/TexturesM.h"
#include "Files/Support/Support_Hash.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

uint8_t* SrcVerts = nullptr;
int g_sizeSrcVerts = 0;
int g_maxSrcVerts = 0;
int g_LastPrimType = -1;
void* g_pLastTexture = nullptr;
int g_LastVertexFormat = 0;
int g_LastVertexSize = 0;
int g_CurrentVertexCount = 0;
int g_LastBatchStart = 0;
int g_MaxVertCount = 0;
int g_TrianglesDrawn = 0;
int g_numVertexBatches = 0;
int g_DefaultTextureStage = 0;
int g_DrawArraysCalls = 0;
int g_LastDrawArraysCount = 0;
bool g_MarkVerts = false;

namespace {

// Room a continuing batch keeps free for the slots that join strips. A batch
// closed for want of it makes the memory grow by the same rule, so batches
// never stay stuck just below the capacity.
constexpr int BATCH_SPARE_VERTICES = 3;

struct AttribLayout {
    int offset;
    GLint size;
    GLenum type;
    GLboolean normalised;
};

struct BuiltinLayout {
    AttribLayout position, normal, colour, textureCoord;
};

constexpr AttribLayout NONE = {-1, 0, 0, GL_FALSE};
constexpr BuiltinLayout LAYOUT_16 = {{0, 3, GL_FLOAT, GL_FALSE}, NONE, {12, 4, GL_UNSIGNED_BYTE, GL_TRUE}, NONE};
constexpr BuiltinLayout LAYOUT_24 = {
    {0, 3, GL_FLOAT, GL_FALSE}, NONE, {12, 4, GL_UNSIGNED_BYTE, GL_TRUE}, {16, 2, GL_FLOAT, GL_FALSE}};
constexpr BuiltinLayout LAYOUT_36 = {{0, 3, GL_FLOAT, GL_FALSE},
                                     {12, 3, GL_FLOAT, GL_FALSE},
                                     {24, 4, GL_UNSIGNED_BYTE, GL_TRUE},
                                     {28, 2, GL_FLOAT, GL_FALSE}};

// A vertex of the 24-byte layout.
struct VertexPosColTex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

GLenum PrimMode(int prim)
{
    switch (prim) {
    case PT_POINTLIST: return GL_POINTS;
    case PT_LINELIST: return GL_LINES;
    case PT_LINESTRIP: return GL_LINE_STRIP;
    case PT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case PT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

bool CountsAsTriangles(int prim)
{
    return prim == PT_POINTLIST || prim == PT_TRIANGLELIST || prim == PT_TRIANGLESTRIP || prim == PT_TRIANGLEFAN;
}

void CopyVertex(int to, int from)
{
    memcpy(SrcVerts + size_t(to) * size_t(g_LastVertexSize), SrcVerts + size_t(from) * size_t(g_LastVertexSize),
           size_t(g_LastVertexSize));
}

// Degenerate triangles joining the strip appended last to the one before it.
void FillStripJoin()
{
    if (g_LastPrimType != PT_TRIANGLESTRIP || g_LastBatchStart <= 0) return;
    const int s = g_LastBatchStart;
    CopyVertex(s, s - 1);
    if (s % 2 == 0) {
        CopyVertex(s + 1, s + 2);
    } else {
        CopyVertex(s + 1, s + 3);
        CopyVertex(s + 2, s + 3);
    }
}

bool BatchContinues(int prim, void* texture, int format, int count)
{
    return prim == g_LastPrimType && texture == g_pLastTexture && format == g_LastVertexFormat &&
           prim != PT_LINESTRIP && prim != PT_TRIANGLEFAN &&
           g_CurrentVertexCount + count <= g_maxSrcVerts - BATCH_SPARE_VERTICES &&
           !g_States.Pending() && !g_ShaderDirtyM;
}

// Opens a new batch; returns the vertices the memory must hold beyond count.
int OpenBatch(int prim, void* texture, int format, int count)
{
    const int old = g_CurrentVertexCount;
    Graphics::Flush();
    g_LastPrimType = prim;
    g_pLastTexture = texture;
    g_LastVertexFormat = format;
    g_LastVertexSize = VertexFormatStride(format);
    g_maxSrcVerts = g_sizeSrcVerts / g_LastVertexSize;
    int extra = old + count > g_maxSrcVerts - BATCH_SPARE_VERTICES ? old + BATCH_SPARE_VERTICES : 0;
    if (extra + count > MAX_DYNAMIC_VERTEX_COUNT) extra = 0;
    return extra;
}

void GrowVertexMemory(int vertices)
{
    const size_t needed = size_t(vertices) * size_t(g_LastVertexSize);
    if (needed <= size_t(g_sizeSrcVerts)) return;
    const uint32_t size = NextPowerOfTwo(uint32_t(needed));
    SrcVerts = static_cast<uint8_t*>(MemoryManager::ReAlloc(SrcVerts, size, __FILE__, __LINE__, false));
    g_sizeSrcVerts = int(size);
    g_maxSrcVerts = g_sizeSrcVerts / g_LastVertexSize;
}

void ReportFlushError(int step)
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) dbg_csol.Output("OpenGL Error: Graphics::Flush(%d): 0x%04X\n", step, error);
}

void AttribPointer(int location, const AttribLayout& layout, int stride, const uint8_t* data)
{
    if (location < 0 || layout.offset < 0) return;
    glVertexAttribPointer(GLuint(location), layout.size, layout.type, layout.normalised, stride, data + layout.offset);
}

void BuiltinAttribPointers(const GLSLShader* shader, int format, const uint8_t* data)
{
    const BuiltinLayout& layout = format == 16 ? LAYOUT_16 : format == 24 ? LAYOUT_24 : LAYOUT_36;
    const int stride = VertexFormatStride(format);
    AttribPointer(shader->positionAttrib, layout.position, stride, data);
    AttribPointer(shader->normalAttrib, layout.normal, stride, data);
    AttribPointer(shader->colourAttrib, layout.colour, stride, data);
    AttribPointer(shader->textureCoordAttrib, layout.textureCoord, stride, data);
}

// Quads of a triangle list, drawn indexed: four vertices each and a shared
// index pattern, in draws of at most QUADS_PER_DRAW quads (llvmpipe is
// fastest with batches of about this size).
constexpr int QUADS_PER_DRAW = 2048;
constexpr int MIN_INDEXED_QUADS = 2;

const GLushort* QuadIndices()
{
    static const std::vector<GLushort> indices = [] {
        std::vector<GLushort> pattern;
        pattern.reserve(size_t(QUADS_PER_DRAW) * 6);
        for (int q = 0; q < QUADS_PER_DRAW; ++q) {
            const auto first = GLushort(q * 4);
            for (int corner : {0, 1, 2, 2, 3, 0}) pattern.push_back(GLushort(first + corner));
        }
        return pattern;
    }();
    return indices.data();
}

// True when every six vertices are one quad as DrawQuad writes it: the third
// repeated as the fourth and the first as the sixth.
bool HoldsQuads(const uint8_t* data, int count, int stride)
{
    if (count % 6 != 0 || count / 6 < MIN_INDEXED_QUADS) return false;
    const size_t s = size_t(stride);
    for (const uint8_t* q = data; q < data + size_t(count) * s; q += 6 * s)
        if (memcmp(q + 3 * s, q + 2 * s, s) != 0 || memcmp(q + 5 * s, q, s) != 0) return false;
    return true;
}

// Keeps the four corners of each quad, in place.
void CompactQuads(uint8_t* data, int quads, int stride)
{
    const size_t s = size_t(stride);
    for (int q = 0; q < quads; ++q) {
        uint8_t* to = data + size_t(q) * 4 * s;
        const uint8_t* from = data + size_t(q) * 6 * s;
        memmove(to, from, 3 * s);
        memmove(to + 3 * s, from + 4 * s, s);
    }
}

// The shader's attribute pointers at the data.
void AttribPointers(const GLSLShader* shader, int format, const uint8_t* data)
{
    if (IsCustomVertexFormat(format))
        VertexFormat_AttribPointers(shader, format, data);
    else
        BuiltinAttribPointers(shader, format, data);
}

// Draws the batch's quads indexed; false (nothing drawn) when it holds
// anything else.
bool DrawQuadBatch(int count, int format)
{
    if (!g_UsingGL2 || !HoldsQuads(SrcVerts, count, g_LastVertexSize)) return false;
    g_TrianglesDrawn += count;
    const int quads = count / 6;
    CompactQuads(SrcVerts, quads, g_LastVertexSize);
    const bool custom = IsCustomVertexFormat(format);
    const GLSLShader* shader = StartShaderBlock(custom ? VertexFormat_BuiltinLayout(format) : format);
    if (!shader) return true;
    RebindDirtyTextures(static_cast<int>(shader->samplers.size()));
    for (int first = 0; first < quads; first += QUADS_PER_DRAW) {
        const int n = std::min(QUADS_PER_DRAW, quads - first);
        AttribPointers(shader, format, SrcVerts + size_t(first) * 4 * size_t(g_LastVertexSize));
        glDrawRangeElements(GL_TRIANGLES, 0, GLuint(n * 4 - 1), n * 6, GL_UNSIGNED_SHORT, QuadIndices());
    }
    ++g_DrawArraysCalls;
    g_LastDrawArraysCount = count;
    EndShaderBlock();
    return true;
}

void CloseBatch()
{
    g_LastPrimType = -1;
    g_CurrentVertexCount = 0;
    g_LastBatchStart = 0;
    ++g_numVertexBatches;
}

}  // namespace

int VertexFormatStride(int format)
{
    if (IsCustomVertexFormat(format)) {
        const VertexFormat* custom = GetVertexFormat(format);
        if (custom && custom->stride > 0) return int(custom->stride);
        dbg_csol.Output("Invalid vertex format: 0x%x\n", format);
        return 1;
    }
    return format == 16 || format == 24 ? format : 36;
}

void* Graphics::AllocVerts(int prim, void* texture, int format, int count)
{
    int extra = g_CurrentVertexCount;
    if (!BatchContinues(prim, texture, format, count)) extra = OpenBatch(prim, texture, format, count);
    FillStripJoin();
    if (prim == PT_TRIANGLESTRIP && g_CurrentVertexCount > 0) {
        const int join = 2 + g_CurrentVertexCount % 2;
        g_LastBatchStart = g_CurrentVertexCount;
        g_CurrentVertexCount += join;
        extra += join;
    }
    GrowVertexMemory(extra + count);
    uint8_t* vertices = SrcVerts + size_t(g_CurrentVertexCount) * size_t(g_LastVertexSize);
    g_CurrentVertexCount += count;
    return vertices;
}

int Graphics::FreeVerts(int count)
{
    assert((g_CurrentVertexCount - count) >= 0 && "(g_CurrentVertexCount-_FreeCount)>=0");
    g_CurrentVertexCount = std::max(0, g_CurrentVertexCount - count);
    return g_CurrentVertexCount;
}

void Graphics::Flush()
{
    if (g_LastPrimType >= 0) {
        g_MaxVertCount = std::max(g_MaxVertCount, g_CurrentVertexCount);
        FillStripJoin();
        ReportFlushError(1);
        Graphics::SetTexture(g_DefaultTextureStage, static_cast<Texture*>(g_pLastTexture));
        ReportFlushError(2);
        const bool quads = g_LastPrimType == PT_TRIANGLELIST && DrawQuadBatch(g_CurrentVertexCount, g_LastVertexFormat);
        if (!quads && g_CurrentVertexCount != 0)
            _DrawArray(g_LastPrimType, g_CurrentVertexCount, 0, SrcVerts, g_LastVertexFormat);
        ReportFlushError(3);
        CloseBatch();
    }
    g_States.Flush();
    if (g_UsingGL2) Shader_Commit();
}

void Graphics::ResetVBuffers()
{
    g_LastPrimType = -1;
    g_CurrentVertexCount = 0;
    g_LastBatchStart = 0;
    g_TrianglesDrawn = 0;
}

int Graphics::GetMaxDynamicVertexCount()
{
    return MAX_DYNAMIC_VERTEX_COUNT;
}

int Graphics::GetMaxDynamicVertexSpace()
{
    return MAX_DYNAMIC_VERTEX_COUNT * 36;
}

bool Graphics::IsSupportedNativePrimtype(int)
{
    return true;
}

void Graphics::DrawArrayEx(int prim, int count, void* data, int format)
{
    if (count != 0) _DrawArray(prim, count, 0, data, format);
}

void _DrawArray(int prim, int count, int first, void* data, int format)
{
    if (CountsAsTriangles(prim)) g_TrianglesDrawn += count;
    if (!g_UsingGL2) return;
    const bool custom = IsCustomVertexFormat(format);
    const GLSLShader* shader = StartShaderBlock(custom ? VertexFormat_BuiltinLayout(format) : format);
    if (!shader) return;
    AttribPointers(shader, format, static_cast<const uint8_t*>(data));
    RebindDirtyTextures(static_cast<int>(shader->samplers.size()));
    glDrawArrays(PrimMode(prim), first, count);
    ++g_DrawArraysCalls;
    g_LastDrawArraysCount = count;
    EndShaderBlock();
}

uint32_t* Graphics::GetColourArray(uint32_t colour, float alpha)
{
    static uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    static uint32_t markedWhite[4] = {0xFFFEFFFEu, 0xFFFEFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu};
    static uint32_t colours[4];
    if (colour == 0xFFFFFF && alpha >= 1.0f) return g_MarkVerts ? markedWhite : white;
    const uint32_t a = uint32_t(std::clamp(int(alpha * 255.0f), 0, 255));
    const uint32_t c = a << 24 | (colour & 0xFFFFFF);
    if (!g_MarkVerts) {
        std::fill(std::begin(colours), std::end(colours), c);
        return colours;
    }
    const uint32_t base = c & ~0x10001u;
    colours[0] = base;
    colours[1] = base | 0x1;
    colours[2] = base | 0x10000;
    colours[3] = base | 0x10001;
    return colours;
}

void Graphics::DrawQuad(Texture* texture, float left, float top, float right, float bottom, float uLeft, float vTop,
                        float uRight, float vBottom, uint32_t colour)
{
    auto* v = static_cast<VertexPosColTex*>(AllocVerts(PT_TRIANGLELIST, texture, 24, 6));
    const VertexPosColTex topLeft = {left, top, 0.0f, colour, uLeft, vTop};
    const VertexPosColTex topRight = {right, top, 0.0f, colour, uRight, vTop};
    const VertexPosColTex bottomRight = {right, bottom, 0.0f, colour, uRight, vBottom};
    const VertexPosColTex bottomLeft = {left, bottom, 0.0f, colour, uLeft, vBottom};
    v[0] = topLeft;
    v[1] = topRight;
    v[2] = bottomRight;
    v[3] = bottomRight;
    v[4] = bottomLeft;
    v[5] = topLeft;
}
