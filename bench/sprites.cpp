// draw_sprite_ext for 10,000 sprites a frame on llvmpipe: called through the
// registry by index as compiled code calls a built-in, and through the
// compiled-code fast path, both into the batcher; against a hand-written
// batch of the same quads (same transform math, plain GL, its own shader,
// one glBufferData and one glDrawArrays a frame). Every frame ends with the
// flush and glFinish. Sprites/s are per wall second; the CPU column is the
// calling thread's time per frame.
// Sprite_Find over 5,000 loaded names against std::unordered_map.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Sprite.h"
#include "Files/Runner/Runner_Register.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Graphics_API/Texture.h"
#include "Files/Room/Wad.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Platform/Platform_GL.h"
#include "IosWriter.h"
#include "SpriteWriter.h"
#include "TextureWriter.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSprites = 10000;
constexpr int kNames = 5000;
// Four 16 x 16 frames side by side on a 64 x 16 page, origin in the middle.
constexpr int kFrames = 4;
constexpr int kFrameSize = 16;
constexpr int kOrigin = 8;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kAngleThreshold = 0.001f;

// One draw_sprite_ext call.
struct SpriteCall {
    float frame, x, y, xscale, yscale, angle;
    uint32_t colour;
    float alpha;
};

struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

struct Scene {
    EGLPbufferContext context;
    std::vector<uint8_t> file;  // sprite names and page entries point into it
    std::vector<SpriteCall> calls;
    std::vector<std::string> names;
    Texture* page = nullptr;
    int sprite = -1;
};

std::string SpriteName(int i)
{
    static const char* kinds[] = {"spr_enemy_", "spr_tile_", "spr_hud_", "spr_player_", "spr_fx_"};
    return kinds[i % 5] + std::to_string(i);
}

// Writes and loads kNames sprites, each showing the same four frames of the
// page texture.
std::vector<uint8_t> WriteFixture(int pageTexture)
{
    iosbuild::IosWriter writer;
    std::vector<iosbuild::IosPageEntry> entries;
    for (int f = 0; f < kFrames; ++f) {
        iosbuild::IosPageEntry e;
        e.x = uint16_t(f * kFrameSize);
        e.w = e.h = e.cropWidth = e.cropHeight = e.originalWidth = e.originalHeight = kFrameSize;
        e.texture = uint16_t(pageTexture);
        entries.push_back(e);
    }
    const std::vector<uint32_t> frames = iosbuild::WritePages(writer, entries);
    std::vector<std::optional<iosbuild::IosSprite>> sprites;
    for (int i = 0; i < kNames; ++i) {
        iosbuild::IosSprite s;
        s.name = SpriteName(i);
        s.width = s.height = kFrameSize;
        s.right = s.bottom = kFrameSize - 1;
        s.xorigin = s.yorigin = kOrigin;
        s.frames = frames;
        sprites.push_back(s);
    }
    const iosbuild::IosSpriteChunk chunk = iosbuild::WriteSprites(writer, sprites);
    std::vector<uint8_t> file = writer.Finish();
    Wad_SetBounds(file.data(), file.size());
    if (!Sprite_Load(file.data() + chunk.payload, chunk.length, file.data())) abort();
    return file;
}

int CreatePage()
{
    std::vector<uint32_t> pixels(size_t(kFrames) * kFrameSize * kFrameSize);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    const int id = GR_Texture_Create_And_Fill(kFrames * kFrameSize, kFrameSize,
                                              reinterpret_cast<const uint8_t*>(pixels.data()),
                                              int(pixels.size() * 4), eTextureFormat_A8R8G8B8, 0);
    if (id < 0) abort();
    return id;
}

std::vector<SpriteCall> MakeCalls()
{
    std::vector<SpriteCall> calls;
    for (int i = 0; i < kSprites; ++i) {
        const float scale = 1.0f + float(i % 4) * 0.25f;
        calls.push_back({float(i % kFrames), float(i * 37 % kWidth), float(i * 53 % kHeight), scale,
                         2.0f - scale / 2.0f, float(i % 360), 0xFFFFFFu - uint32_t(i % 7) * 0x102030u,
                         0.5f + float(i % 3) * 0.25f});
    }
    return calls;
}

void EndFrame()
{
    Graphics::Flush();
    glFinish();
}

// Opens the device, loads the sprites and draws one frame so the page is on
// the GPU; aborts when the frame's quads were culled away.
Scene& GetScene()
{
    static Scene scene;
    if (scene.sprite >= 0) return scene;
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
    GR_Texture_Init();
    const int page = CreatePage();
    scene.file = WriteFixture(page);
    scene.calls = MakeCalls();
    for (int i = 0; i < kNames; ++i) scene.names.push_back(SpriteName(i));
    scene.sprite = Sprite_Find(scene.names[kNames / 2].c_str());
    const int before = g_TrianglesDrawn;
    for (const SpriteCall& c : scene.calls)
        ZubKez_draw_sprite_ext(nullptr, scene.sprite, c.frame, c.x, c.y, c.xscale, c.yscale, c.angle,
                               int(c.colour), c.alpha);
    EndFrame();
    if (g_TrianglesDrawn - before != kSprites * 6) {
        std::fprintf(stderr, "sprites: %d of %d vertices drawn\n", g_TrianglesDrawn - before, kSprites * 6);
        abort();
    }
    scene.page = GR_Texture_Get(page);
    return scene;
}

void Report(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kSprites);
}

int DrawSpriteExtIndex()
{
    static const int index = [] {
        InitGraphicFunctions();
        int found = -1;
        if (!Code_Function_Find("draw_sprite_ext", &found)) abort();
        return found;
    }();
    return index;
}

// As compiled code calls a built-in: the arguments as values, the call by
// registry index.
void BM_DrawSpriteExtRegistry(benchmark::State& state)
{
    Scene& scene = GetScene();
    const int index = DrawSpriteExtIndex();
    ZubRValue sprite((1 << 24) | scene.sprite, true);
    ZubRValue result;
    for (auto _ : state) {
        for (const SpriteCall& c : scene.calls) {
            ZubRValue frame(double(c.frame)), x(double(c.x)), y(double(c.y)), xscale(double(c.xscale)),
                yscale(double(c.yscale)), angle(double(c.angle)), colour(double(c.colour)), alpha(double(c.alpha));
            ZubRValue* args[9] = {&sprite, &frame, &x, &y, &xscale, &yscale, &angle,
                                  &colour, &alpha};
            ZubKez_CallLegacyFunction(nullptr, nullptr, result, 9, index, args);
        }
        EndFrame();
    }
    Report(state);
}

void BM_DrawSpriteExtFastPath(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state) {
        for (const SpriteCall& c : scene.calls)
            ZubKez_draw_sprite_ext(nullptr, scene.sprite, c.frame, c.x, c.y, c.xscale, c.yscale, c.angle,
                                   int(c.colour), c.alpha);
        EndFrame();
    }
    Report(state);
}

// The baseline's shader: texture times vertex colour.
const char kVertexShader[] = R"(#version 120
uniform vec2 u_scale;
attribute vec3 a_position;
attribute vec4 a_colour;
attribute vec2 a_uv;
varying vec4 v_colour;
varying vec2 v_uv;
void main() {
    gl_Position = vec4(a_position.x * u_scale.x - 1.0, 1.0 - a_position.y * u_scale.y, a_position.z, 1.0);
    v_colour = a_colour;
    v_uv = a_uv;
}
)";

const char kFragmentShader[] = R"(#version 120
uniform sampler2D u_texture;
varying vec4 v_colour;
varying vec2 v_uv;
void main() { gl_FragColor = texture2D(u_texture, v_uv) * v_colour; }
)";

GLuint CompileShader(GLenum kind, const char* text)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) abort();
    return shader;
}

GLuint BaselineProgram()
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, CompileShader(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program, CompileShader(GL_FRAGMENT_SHADER, kFragmentShader));
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_colour");
    glBindAttribLocation(program, 2, "a_uv");
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0) abort();
    return program;
}

// One frame's quad: the page rectangle about the origin, scaled, turned by
// the angle and placed, with the colour's alpha byte.
void WriteSpriteQuad(Vertex* v, const SpriteCall& c)
{
    const int frame = int(c.frame) % kFrames;
    const float left = float(-kOrigin) * c.xscale, top = float(-kOrigin) * c.yscale;
    const float right = float(kFrameSize - kOrigin) * c.xscale, bottom = float(kFrameSize - kOrigin) * c.yscale;
    const float local[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    const float rad = c.angle * kDegToRad;
    const bool turned = std::fabs(rad) >= kAngleThreshold;
    const float cs = std::cos(rad), sn = std::sin(rad);
    float corner[4][2];
    for (int i = 0; i < 4; ++i) {
        const float px = local[i][0], py = local[i][1];
        corner[i][0] = turned ? c.x + px * cs + py * sn : c.x + px;
        corner[i][1] = turned ? c.y - px * sn + py * cs : c.y + py;
    }
    const uint32_t alpha = uint32_t(std::clamp(int(c.alpha * 255.0f), 0, 255));
    const uint32_t colour = alpha << 24 | (c.colour & 0xFFFFFFu);
    const float u0 = float(frame) / kFrames, u1 = float(frame + 1) / kFrames;
    const Vertex tl{corner[0][0], corner[0][1], 0, colour, u0, 0};
    const Vertex tr{corner[1][0], corner[1][1], 0, colour, u1, 0};
    const Vertex br{corner[2][0], corner[2][1], 0, colour, u1, 1};
    const Vertex bl{corner[3][0], corner[3][1], 0, colour, u0, 1};
    v[0] = tl;
    v[1] = tr;
    v[2] = br;
    v[3] = br;
    v[4] = bl;
    v[5] = tl;
}

void BindBaselineArrays()
{
    const auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(0));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), offset(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(16));
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
}

// Plain GL on the same context and page texture; the engine's program and
// bindings are put back afterwards.
void BM_HandWrittenBatch(benchmark::State& state)
{
    Scene& scene = GetScene();
    GLint engineProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &engineProgram);
    const GLuint program = BaselineProgram();
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "u_scale"), 2.0f / kWidth, 2.0f / kHeight);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.page->texture);
    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    BindBaselineArrays();
    std::vector<Vertex> vertices(size_t(kSprites) * 6);
    for (auto _ : state) {
        for (size_t i = 0; i < scene.calls.size(); ++i) WriteSpriteQuad(&vertices[i * 6], scene.calls[i]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
        glFinish();
    }
    for (GLuint a = 0; a < 3; ++a) glDisableVertexAttribArray(a);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &vbo);
    glUseProgram(GLuint(engineProgram));
    glDeleteProgram(program);
    Report(state);
}

// Every name once per iteration, in a scattered order; argument 1 looks up
// names that are not there.
std::vector<std::string> Queries(const Scene& scene, bool missing)
{
    std::vector<std::string> queries;
    for (int i = 0; i < kNames; ++i) {
        const std::string& name = scene.names[size_t(i) * 2503 % kNames];
        queries.push_back(missing ? name + "_x" : name);
    }
    return queries;
}

void BM_SpriteFind(benchmark::State& state)
{
    const std::vector<std::string> queries = Queries(GetScene(), state.range(0) != 0);
    for (auto _ : state)
        for (const std::string& q : queries) benchmark::DoNotOptimize(Sprite_Find(q.c_str()));
    state.SetItemsProcessed(state.iterations() * kNames);
}

void BM_UnorderedMapFind(benchmark::State& state)
{
    const Scene& scene = GetScene();
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < kNames; ++i) map.emplace(scene.names[size_t(i)], i);
    const std::vector<std::string> queries = Queries(scene, state.range(0) != 0);
    for (auto _ : state)
        for (const std::string& q : queries) {
            const auto it = map.find(q);
            benchmark::DoNotOptimize(it == map.end() ? -1 : it->second);
        }
    state.SetItemsProcessed(state.iterations() * kNames);
}

BENCHMARK(BM_DrawSpriteExtRegistry)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawSpriteExtFastPath)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HandWrittenBatch)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument: 0 names that are there, 1 names that are not.
BENCHMARK(BM_SpriteFind)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnorderedMapFind)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
