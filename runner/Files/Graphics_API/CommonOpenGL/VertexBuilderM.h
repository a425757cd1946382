// The batching vertex builder: every immediate draw reserves vertices in one
// growing array, and a batch is drawn when its primitive type, texture,
// vertex format, the pending render states or the shader change.
#pragma once

#include <cstdint>

struct Texture;

// 1 point list, 2 line list, 3 line strip, 4 triangle list, 5 triangle strip, 6 triangle fan.
enum ePrimType { PT_POINTLIST = 1, PT_LINELIST, PT_LINESTRIP, PT_TRIANGLELIST, PT_TRIANGLESTRIP, PT_TRIANGLEFAN };

// A vertex format argument with this bit names a custom format, otherwise a
// built-in layout by its stride (16, 24, anything else 36).
constexpr int CUSTOM_VERTEX_FORMAT_BIT = 0x1000000;
inline bool IsCustomVertexFormat(int format)
{
    return (format & CUSTOM_VERTEX_FORMAT_BIT) != 0;
}

constexpr int MAX_DYNAMIC_VERTEX_COUNT = 16384;

extern uint8_t* SrcVerts;
extern int g_sizeSrcVerts;
extern int g_maxSrcVerts;
extern int g_LastPrimType;
extern void* g_pLastTexture;
extern int g_LastVertexFormat;
extern int g_LastVertexSize;
extern int g_CurrentVertexCount;
extern int g_LastBatchStart;
extern int g_MaxVertCount;
extern int g_TrianglesDrawn;
extern int g_numVertexBatches;
extern int g_DefaultTextureStage;
// Every glDrawArrays made, and the vertex count of the last one.
extern int g_DrawArraysCalls;
extern int g_LastDrawArraysCount;

namespace Graphics {
// Room for count vertices of the format's stride, valid until the next
// allocation or flush.
void* AllocVerts(int prim, void* texture, int format, int count);
// Gives back the last count vertices of the open batch; the remaining count.
int FreeVerts(int count);
// Draws the open batch, then sends the pending render states and shader.
void Flush();
// Forgets the batch.
void ResetVBuffers();
int GetMaxDynamicVertexCount();
int GetMaxDynamicVertexSpace();
bool IsSupportedNativePrimtype(int prim);
// Draws count vertices from data at once, bypassing the batch.
void DrawArrayEx(int prim, int count, void* data, int format);
// Four vertex colours for a quad, in a static array overwritten by the next call.
uint32_t* GetColourArray(uint32_t colour, float alpha);
// Two textured triangles of the 24-byte layout at depth 0.
void DrawQuad(Texture* texture, float left, float top, float right, float bottom, float uLeft, float vTop,
              float uRight, float vBottom, uint32_t colour);
}

// Corner marking: the low bits of red and blue tell a quad's corners apart.
extern bool g_MarkVerts;

// Bytes per vertex of a format argument.
int VertexFormatStride(int format);
void _DrawArray(int prim, int count, int first, void* data, int format);

void InitVertexBuilderResources();
void FreeVertexBuilderResources();
void DeleteVertexBuilderResources();
