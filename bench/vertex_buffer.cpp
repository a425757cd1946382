// Vertex buffers on llvmpipe: 100,000 vertices written through the compiled
// code's vertex entry points against appending the same floats to a
// std::vector<float>, and one submit of a frozen buffer against one direct
// glDrawArrays of the same buffer object.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <vector>

#include "Files/Buffer/Buffer_Vertex.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_VertexFormats.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "Files/Graphics_API/CommonOpenGL/Shaders_Builtin.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Platform/Platform_GL.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kVertices = 100000;
constexpr int kDrawVertices = 3000;

// Position 3D, colour, texture coordinate: 24 bytes, the batcher's own layout.
int Format()
{
    static const int id = [] {
        auto* format = new VertexFormat;
        format->Add(VT_FLOAT3, VU_Position, 1);
        format->Add(VT_COLOUR, VU_Colour, 2);
        format->Add(VT_FLOAT2, VU_TextureCoord, 4);
        return AddVertexFormat(format)->id;
    }();
    return id;
}

void OpenContext()
{
    static EGLPbufferContext context;
    static const bool ready = [] {
        setenv("EGL_PLATFORM", "surfaceless", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        if (!context.Create(kWidth, kHeight)) abort();
        g_DisplayWidth = kWidth;
        g_DisplayHeight = kHeight;
        GR_D3D_Init(nullptr, kWidth, kHeight, 0);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const float projection[16] = {2.0f / kWidth, 0, 0, 0, 0, -2.0f / kHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
        Graphics::SetMatrices(identity, identity, projection);
        Graphics::Flush();
        return true;
    }();
    (void)ready;
}

void Fill(int buffer, int count)
{
    ZubKez_vertex_begin(buffer, Format());
    for (int i = 0; i < count; ++i) {
        const float x = float(i % 64);
        ZubKez_vertex_position_3d(buffer, x, x + 1, 0);
        ZubKez_vertex_colour(buffer, 0xFFFFFF, 1.0f);
        ZubKez_vertex_texcoord(buffer, 0, 1);
    }
    ZubKez_vertex_end(buffer);
}

void BM_FillKez(benchmark::State& state)
{
    const int buffer = AllocBufferVertex(32768);
    for (auto _ : state) {
        Fill(buffer, kVertices);
        benchmark::DoNotOptimize(GetBufferVertex(buffer)->data);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
    FreeBufferVertex(buffer);
}
BENCHMARK(BM_FillKez);

void BM_FillVectorBaseline(benchmark::State& state)
{
    std::vector<float> data;
    for (auto _ : state) {
        data.clear();
        for (int i = 0; i < kVertices; ++i) {
            const float x = float(i % 64);
            data.push_back(x);
            data.push_back(x + 1);
            data.push_back(0);
            data.push_back(1.0f);
            data.push_back(0);
            data.push_back(1);
        }
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_FillVectorBaseline);

void BM_SubmitFrozen(benchmark::State& state)
{
    OpenContext();
    const int buffer = AllocBufferVertex(32768);
    Fill(buffer, kDrawVertices);
    if (_FreezeBuffer(GetBufferVertex(buffer)) != 0) abort();
    for (auto _ : state) {
        ZubKez_Vertex_Submit(buffer, PT_TRIANGLELIST, -1, 0, -1);
        glFinish();
    }
    FreeBufferVertex(buffer);
}
BENCHMARK(BM_SubmitFrozen);

void BM_DirectDrawArraysBaseline(benchmark::State& state)
{
    OpenContext();
    const int buffer = AllocBufferVertex(32768);
    Fill(buffer, kDrawVertices);
    if (_FreezeBuffer(GetBufferVertex(buffer)) != 0) abort();
    Graphics::Flush();
    const GLSLShader* shader = StartShaderBlock(24);
    glBindBuffer(GL_ARRAY_BUFFER, GetBufferVertex(buffer)->gpuCopy->Name());
    glVertexAttribPointer(GLuint(shader->positionAttrib), 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    glVertexAttribPointer(GLuint(shader->colourAttrib), 4, GL_UNSIGNED_BYTE, GL_TRUE, 24,
                          reinterpret_cast<void*>(12));
    glVertexAttribPointer(GLuint(shader->textureCoordAttrib), 2, GL_FLOAT, GL_FALSE, 24,
                          reinterpret_cast<void*>(16));
    for (auto _ : state) {
        glDrawArrays(GL_TRIANGLES, 0, kDrawVertices);
        glFinish();
    }
    EndShaderBlock();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    FreeBufferVertex(buffer);
}
BENCHMARK(BM_DirectDrawArraysBaseline);

}  // namespace

BENCHMARK_MAIN();
