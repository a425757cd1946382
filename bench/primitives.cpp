// Filled rectangles and circles per second through the shape routines on
// llvmpipe, against SDL2's SDL_RenderFillRect and SDL_RenderGeometry on an
// offscreen window (its OpenGL renderer when it has one, else software).
// Each iteration draws one frame of shapes and waits for the pixels. The
// built-in rows call draw_rectangle and draw_circle as scripts do, with
// their arguments converted from script values.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "Files/Function/Function_Draw.h"
#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBuilderM.h"
#include "Files/Option/Option_Main.h"
#include "Platform/Platform_GL.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kRects = 10000;
constexpr int kCircles = 2000;
constexpr int kSteps = 24;
constexpr float kRadius = 8;

void Place(int i, float& x, float& y)
{
    x = float(i * 7 % (kWidth - 16));
    y = float(i * 13 % (kHeight - 16));
}

EGLPbufferContext& Engine()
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
        g_CoordFixScaleX = g_CoordFixScaleY = 0;
        GR_Draw_Circle_Precision(kSteps);
        ZubKez_draw_set_colour(0x8080FF);
        return true;
    }();
    (void)ready;
    context.MakeCurrent();
    return context;
}

void FinishEngineFrame()
{
    Graphics::Flush();
    uint32_t pixel;
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    benchmark::DoNotOptimize(pixel);
}

struct SdlScene {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;
};

SdlScene& Sdl()
{
    static SdlScene scene;
    if (scene.renderer) return scene;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) abort();
    scene.window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (scene.window) scene.renderer = SDL_CreateRenderer(scene.window, -1, SDL_RENDERER_ACCELERATED);
    if (!scene.renderer) {
        scene.surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        scene.renderer = SDL_CreateSoftwareRenderer(scene.surface);
    }
    if (!scene.renderer) abort();
    return scene;
}

// SDL tracks its own current context; forgetting it makes the renderer
// activate its context again after the engine's was made current.
SDL_Renderer* SdlRenderer(benchmark::State& state)
{
    SdlScene& scene = Sdl();
    if (scene.window) SDL_GL_MakeCurrent(scene.window, nullptr);
    SDL_RendererInfo info;
    SDL_GetRendererInfo(scene.renderer, &info);
    state.SetLabel(info.name);
    return scene.renderer;
}

void FinishSdlFrame(SDL_Renderer* renderer)
{
    SDL_RenderFlush(renderer);
    SDL_Rect one{0, 0, 1, 1};
    uint32_t pixel;
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
}

void BM_EngineFilledRectangles(benchmark::State& state)
{
    Engine();
    for (auto _ : state) {
        for (int i = 0; i < kRects; ++i) {
            float x, y;
            Place(i, x, y);
            ZubKez_draw_rectangle(x, y, x + 8, y + 8, false);
        }
        FinishEngineFrame();
    }
    state.SetItemsProcessed(state.iterations() * kRects);
}
BENCHMARK(BM_EngineFilledRectangles)->Unit(benchmark::kMillisecond);

void BM_SdlRenderFillRect(benchmark::State& state)
{
    SDL_Renderer* renderer = SdlRenderer(state);
    SDL_SetRenderDrawColor(renderer, 255, 128, 128, 255);
    for (auto _ : state) {
        for (int i = 0; i < kRects; ++i) {
            float x, y;
            Place(i, x, y);
            const SDL_FRect rect{x, y, 8, 8};
            SDL_RenderFillRectF(renderer, &rect);
        }
        FinishSdlFrame(renderer);
    }
    state.SetItemsProcessed(state.iterations() * kRects);
}
BENCHMARK(BM_SdlRenderFillRect)->Unit(benchmark::kMillisecond);

void BM_EngineFilledCircles(benchmark::State& state)
{
    Engine();
    for (auto _ : state) {
        for (int i = 0; i < kCircles; ++i) {
            float x, y;
            Place(i, x, y);
            GR_Draw_Circle(x + kRadius, y + kRadius, kRadius, false);
        }
        FinishEngineFrame();
    }
    state.SetItemsProcessed(state.iterations() * kCircles);
}
BENCHMARK(BM_EngineFilledCircles)->Unit(benchmark::kMillisecond);

// The same triangle list a circle makes, written per circle.
void BM_SdlRenderGeometryCircles(benchmark::State& state)
{
    SDL_Renderer* renderer = SdlRenderer(state);
    float cosines[kSteps + 1], sines[kSteps + 1];
    for (int i = 0; i <= kSteps; ++i) {
        cosines[i] = std::cos(6.2831853f * float(i) / kSteps);
        sines[i] = std::sin(6.2831853f * float(i) / kSteps);
    }
    const SDL_Color colour{255, 128, 128, 255};
    std::vector<SDL_Vertex> vertices(3 * kSteps);
    for (auto _ : state) {
        for (int i = 0; i < kCircles; ++i) {
            float x, y;
            Place(i, x, y);
            const SDL_FPoint centre{x + kRadius, y + kRadius};
            for (int k = 0; k < kSteps; ++k) {
                vertices[3 * k] = {centre, colour, {0, 0}};
                vertices[3 * k + 1] = {{centre.x + cosines[k] * kRadius, centre.y + sines[k] * kRadius}, colour, {0, 0}};
                vertices[3 * k + 2] = {
                    {centre.x + cosines[k + 1] * kRadius, centre.y + sines[k + 1] * kRadius}, colour, {0, 0}};
            }
            SDL_RenderGeometry(renderer, nullptr, vertices.data(), int(vertices.size()), nullptr, 0);
        }
        FinishSdlFrame(renderer);
    }
    state.SetItemsProcessed(state.iterations() * kCircles);
}
BENCHMARK(BM_SdlRenderGeometryCircles)->Unit(benchmark::kMillisecond);

RValue Number(double value)
{
    RValue v{};
    v.kind = VALUE_REAL;
    v.val = value;
    return v;
}

void BM_BuiltinDrawRectangle(benchmark::State& state)
{
    Engine();
    RValue result{};
    for (auto _ : state) {
        for (int i = 0; i < kRects; ++i) {
            float x, y;
            Place(i, x, y);
            RValue args[5] = {Number(x), Number(y), Number(x + 8), Number(y + 8), Number(0)};
            F_DrawRectangle(result, nullptr, nullptr, 5, args);
        }
        FinishEngineFrame();
    }
    state.SetItemsProcessed(state.iterations() * kRects);
}
BENCHMARK(BM_BuiltinDrawRectangle)->Unit(benchmark::kMillisecond);

void BM_BuiltinDrawCircle(benchmark::State& state)
{
    Engine();
    RValue result{};
    for (auto _ : state) {
        for (int i = 0; i < kCircles; ++i) {
            float x, y;
            Place(i, x, y);
            RValue args[4] = {Number(x + kRadius), Number(y + kRadius), Number(kRadius), Number(0)};
            F_DrawCircle(result, nullptr, nullptr, 4, args);
        }
        FinishEngineFrame();
    }
    state.SetItemsProcessed(state.iterations() * kCircles);
}
BENCHMARK(BM_BuiltinDrawCircle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
