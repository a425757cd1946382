// The bunnymark: N instances of obj_bunny (a 4x4 sprite) moving in their Step
// event and drawn by the default Draw in a 1280x720 room.
//
//   bench_bunnymark [--window] N       median frame time over 300 frames, in ms
//   bench_bunnymark [--window] --find  largest N whose median frame < 1/60 s
//
// Frames draw to an offscreen EGL pbuffer, or with --window to an SDL window
// (an X display, e.g. Xvfb). --find runs every N in a fresh process.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Files/Graphics/Graphics_Device.h"
#include "Files/Graphics_API/CommonOpenGL/Graphics_FunctionsM.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"
#include "Files/Runner/Runner_Main.h"
#include "GameAssets.h"
#include "Platform/Platform_GL.h"
#include "Platform/Platform_SDL.h"
#include "Platform/Platform_View.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kWarmUpFrames = 30;
constexpr int kMeasuredFrames = 300;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr int kFirstCount = 1000;
const char* const kResultPrefix = "median_ms ";

struct Options {
    bool window = false;
    bool find = false;
    int count = 0;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0)
            options.window = true;
        else if (std::strcmp(argv[i], "--find") == 0)
            options.find = true;
        else
            options.count = std::atoi(argv[i]);
    }
    if (!options.find && options.count <= 0) return std::nullopt;
    return options;
}

// The view the runner draws through: an offscreen EGL pbuffer under
// -headless, else a window. Then the game and its first room.
bool StartGame(ZubGLView& view, bool window) {
    const std::string commandLine = std::string("-game ") + BUNNYMARK_IOS + (window ? "" : " -headless");
    ProcessCommandLine(commandLine.c_str());
    g_pGLView = &view;
    view.initWithFrame(kWidth, kHeight, false);
    if (!view.bContextCreated()) return false;
    view.setWaitForVBlank(0);
    if (!Init()) return false;
    BeginToEnd();
    if (!g_fGameLoaded) return false;
    BeginToEnd();
    if (g_pSDLWindow != nullptr) SDL_ShowWindow(g_pSDLWindow);
    g_FrameTimingMethod = 2;  // unpaced: no wait for the vertical blank
    return Run_Room != nullptr && Current_Room == rm_bunnies;
}

// Bunnies at random places; their Create event picks the velocity.
void AddBunnies(int count) {
    std::mt19937 random(1);
    std::uniform_real_distribution<float> x(0.0f, float(kWidth));
    std::uniform_real_distribution<float> y(0.0f, float(kHeight));
    for (int i = 0; i < count; ++i) {
        CInstance* bunny = Run_Room->AddInstance(x(random), y(random), obj_bunny);
        bunny->i_flags |= INSTANCE_CREATED;
        Perform_Event(bunny, bunny, EVENT_CREATE, 0);
    }
}

// One frame as the runner's game step runs it: the step and the room drawn
// between the view's begin and end, finished on the GPU, shown when asked.
void RunFrame(ZubGLView& view, bool show) {
    g_fFlip = true;
    view.beginRender(false);
    GR_D3D_Start_Frame();
    DoAStep();
    GR_D3D_Finish_Frame(true);
    view.endRender(view.frameSize(), g_fFlip, show && g_fFlip);
}

// White pixels of a frame just drawn: none means the bunnies were not drawn.
int CountWhitePixels() {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, g_defaultFramebuffer);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int white = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (pixels[i] == 255 && pixels[i + 1] == 255 && pixels[i + 2] == 255) ++white;
    return white;
}

double MedianFrameMs(ZubGLView& view) {
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < kWarmUpFrames; ++i) RunFrame(view, true);
    std::vector<double> frames;
    Clock::time_point last = Clock::now();
    for (int i = 0; i < kMeasuredFrames; ++i) {
        RunFrame(view, true);
        const Clock::time_point now = Clock::now();
        frames.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    std::nth_element(frames.begin(), frames.begin() + kMeasuredFrames / 2, frames.end());
    return frames[kMeasuredFrames / 2];
}

int MeasureCount(const Options& options) {
    ZubGLView view;
    if (!StartGame(view, options.window)) {
        std::fprintf(stderr, "bunnymark: the game did not start (%s)\n", BUNNYMARK_IOS);
        return 1;
    }
    AddBunnies(options.count);
    const double median = MedianFrameMs(view);
    RunFrame(view, false);
    if (CountWhitePixels() == 0) {
        std::fprintf(stderr, "bunnymark: no bunny was drawn\n");
        return 1;
    }
    std::printf("%s%.3f\n", kResultPrefix, median);
    return 0;
}

std::string OwnPath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "bench_bunnymark";
    path[length] = '\0';
    return path;
}

// The median of count bunnies, measured by a fresh process; nullopt when it
// failed.
std::optional<double> MeasureInChild(const Options& options, int count) {
    const std::string command =
        "'" + OwnPath() + "'" + (options.window ? " --window " : " ") + std::to_string(count) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::optional<double> median;
    char line[512];
    const size_t prefix = std::strlen(kResultPrefix);
    while (std::fgets(line, sizeof line, pipe) != nullptr)
        if (std::strncmp(line, kResultPrefix, prefix) == 0) median = std::atof(line + prefix);
    if (pclose(pipe) != 0) return std::nullopt;
    return median;
}

bool FitsFrame(const Options& options, int count) {
    const std::optional<double> median = MeasureInChild(options, count);
    if (!median) {
        std::fprintf(stderr, "bunnymark: the run of %d bunnies failed\n", count);
        std::exit(1);
    }
    std::fprintf(stderr, "%7d bunnies: %8.3f ms\n", count, *median);
    return *median < kFrameBudgetMs;
}

// Doubles from kFirstCount until a frame is over budget, then halves the
// interval down to 1% of the count.
int FindLargestCount(const Options& options) {
    int fits = 0;
    int over = kFirstCount;
    while (FitsFrame(options, over)) {
        fits = over;
        over *= 2;
    }
    while (over - fits > std::max(fits / 100, 10)) {
        const int middle = fits + (over - fits) / 2;
        if (FitsFrame(options, middle))
            fits = middle;
        else
            over = middle;
    }
    return fits;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: bench_bunnymark [--window] (N | --find)\n");
        return 2;
    }
    if (!options->find) return MeasureCount(*options);
    std::printf("%d\n", FindLargestCount(*options));
    return 0;
}
