// Per-tick cost of the application shell running an empty engine frame
// (event pump, the view's frame bracket, present) against a bare SDL2 loop
// (SDL_PollEvent and a buffer swap). Both swap with interval 0. Needs a
// display: run it under xvfb-run.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Run/Run_Main.h"
#include "Platform/Platform_Main.h"
#include "Platform/Platform_SDL.h"
#include "Platform/Platform_View.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// An engine whose frame draws nothing but asks to be shown.
class EmptyFrameEngine final : public ShellEngine {
public:
    void Startup() override {}
    void SecondPass() override {}
    void Process() override { g_fFlip = true; }
    void End() override {}
};

bool DisplayPresent(benchmark::State& state) {
    if (SDL_VideoStart()) return true;
    state.SkipWithError("no display: run under xvfb-run");
    return false;
}

void BM_BareSdlLoop(benchmark::State& state) {
    if (!DisplayPresent(state)) return;
    SDLWindowContext context;
    if (!context.Create(kWidth, kHeight)) {
        state.SkipWithError("no GL context");
        return;
    }
    SDL_ShowWindow(context.Window());
    SDL_GL_SetSwapInterval(0);
    for (auto _ : state) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) benchmark::DoNotOptimize(event.type);
        SDL_GL_SwapWindow(context.Window());
    }
}
BENCHMARK(BM_BareSdlLoop)->MinTime(2.0);

void BM_ShellTickEmptyFrame(benchmark::State& state) {
    if (!DisplayPresent(state)) return;
    ZubGLView glView;
    g_pGLView = &glView;
    glView.initWithFrame(kWidth, kHeight, false);
    if (glView.getContext() == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    glView.setWaitForVBlank(0);
    g_FrameTimingMethod = 2;
    DesktopView view(glView);
    EmptyFrameEngine engine;
    SteadyShellClock clock;
    Mac_RunnerAppDelegate delegate(view, engine, clock);
    Run_Running = true;
    delegate.enterState(SHELL_RUNNING);
    bool minimised = false;
    for (auto _ : state) RunEventLoopTick(delegate, minimised);
    g_pGLView = nullptr;
}
BENCHMARK(BM_ShellTickEmptyFrame)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
