// Quads per second through the batcher (AllocVerts and Flush) on llvmpipe,
// against one glDrawArrays per quad and against a hand-written single-VBO
// batch, for 10,000 quads of one texture and 10,000 alternating between two.
// Argument 1 waits for the GPU (glFinish) after each frame of quads.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <vector>

#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/RenderStateManager.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManagerM.h"
#include "Files/Graphics_API/CommonOpenGL/Shaders_Builtin.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Platform/Platform_GL.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kQuads = 10000;
constexpr uint32_t kColour = 0xFF8080FFu;

struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

struct Scene {
    EGLPbufferContext context;
    Texture textures[2] = {};
    bool ready = false;
};

Scene& GetScene()
{
    static Scene scene;
    if (scene.ready) return scene;
    setenv("EGL_PLATFORM", "surfaceless", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    if (!scene.context.Create(kWidth, kHeight)) abort();
    g_DisplayWidth = kWidth;
    g_DisplayHeight = kHeight;
    GR_D3D_Init(nullptr, kWidth, kHeight, 0);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float projection[16] = {2.0f / kWidth, 0, 0, 0, 0, -2.0f / kHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    Graphics::SetMatrices(identity, identity, projection);
    for (Texture& texture : scene.textures) {
        const uint32_t white = 0xFFFFFFFFu;
        glGenTextures(1, &texture.texture);
        glBindTexture(GL_TEXTURE_2D, texture.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    }
    Graphics::Flush();
    scene.ready = true;
    return scene;
}

void QuadRect(int i, float& left, float& top)
{
    left = float(i * 7 % (kWidth - 8));
    top = float(i * 13 % (kHeight - 8));
}

void WriteQuad(Vertex* v, int i)
{
    float left, top;
    QuadRect(i, left, top);
    const float right = left + 8, bottom = top + 8;
    v[0] = {left, top, 0, kColour, 0, 0};
    v[1] = {right, top, 0, kColour, 1, 0};
    v[2] = {right, bottom, 0, kColour, 1, 1};
    v[3] = {right, bottom, 0, kColour, 1, 1};
    v[4] = {left, bottom, 0, kColour, 0, 1};
    v[5] = {left, top, 0, kColour, 0, 0};
}

void EndFrame(const benchmark::State& state)
{
    if (state.range(1) != 0) glFinish();
}

// The batcher: every quad goes through AllocVerts.
void BM_Batcher(benchmark::State& state)
{
    Scene& scene = GetScene();
    const int textures = int(state.range(0));
    const int draws = g_DrawArraysCalls;
    for (auto _ : state) {
        for (int i = 0; i < kQuads; ++i) {
            auto* v = static_cast<Vertex*>(Graphics::AllocVerts(PT_TRIANGLELIST, &scene.textures[i % textures], 24, 6));
            WriteQuad(v, i);
        }
        Graphics::Flush();
        EndFrame(state);
    }
    state.counters["draws"] = double(g_DrawArraysCalls - draws) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kQuads);
}

// The same shader and client-side vertices, one glDrawArrays per quad.
void BM_OneDrawPerQuad(benchmark::State& state)
{
    Scene& scene = GetScene();
    const int textures = int(state.range(0));
    GLSLShader* shader = StartShaderBlock(24);
    Vertex quad[6];
    glVertexAttribPointer(GLuint(shader->positionAttrib), 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), &quad[0].x);
    glVertexAttribPointer(GLuint(shader->colourAttrib), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), &quad[0].colour);
    glVertexAttribPointer(GLuint(shader->textureCoordAttrib), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), &quad[0].u);
    GLuint bound = 0;
    for (auto _ : state) {
        for (int i = 0; i < kQuads; ++i) {
            const GLuint texture = scene.textures[i % textures].texture;
            if (texture != bound) glBindTexture(GL_TEXTURE_2D, bound = texture);
            WriteQuad(quad, i);
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
        EndFrame(state);
    }
    EndShaderBlock();
    state.SetItemsProcessed(state.iterations() * kQuads);
}

// The upper bound: all quads of one texture written into one buffer object
// and drawn with a single call.
void BM_HandWrittenVBO(benchmark::State& state)
{
    GetScene();
    std::vector<Vertex> vertices(size_t(kQuads) * 6);
    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    GLSLShader* shader = StartShaderBlock(24);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glVertexAttribPointer(GLuint(shader->positionAttrib), 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(0));
    glVertexAttribPointer(GLuint(shader->colourAttrib), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), offset(12));
    glVertexAttribPointer(GLuint(shader->textureCoordAttrib), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(16));
    for (auto _ : state) {
        for (int i = 0; i < kQuads; ++i) WriteQuad(&vertices[size_t(i) * 6], i);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
        EndFrame(state);
    }
    EndShaderBlock();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &vbo);
    state.SetItemsProcessed(state.iterations() * kQuads);
}

// Arguments: number of textures (1 or 2), wait for the GPU (0 or 1).
BENCHMARK(BM_Batcher)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDrawPerQuad)->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandWrittenVBO)->ArgsProduct({{1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
