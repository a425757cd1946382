// GIF frames of 640 x 480: the quantiser's nearest-colour search against a
// linear scan over the same 256 colours, and a whole quantised frame against
// a fixed-palette frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Function/Function_Gif.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A smooth gradient with noise, like a game screen.
const std::vector<uint32_t>& Frame() {
    static const std::vector<uint32_t> pixels = [] {
        std::mt19937 generator(7);
        std::uniform_int_distribution<int> noise(0, 15);
        std::vector<uint32_t> out(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t r = (x * 255 / kWidth + noise(generator)) & 0xFF;
                const uint32_t g = (y * 255 / kHeight + noise(generator)) & 0xFF;
                const uint32_t b = ((x + y) * 255 / (kWidth + kHeight)) & 0xFF;
                out[size_t(y) * kWidth + x] = r | (g << 8) | (b << 16);
            }
        return out;
    }();
    return pixels;
}

const NeuQuant& Trained() {
    static const NeuQuant quantiser = [] {
        NeuQuant q(30);
        q.setPixels(Frame().data(), kWidth, kHeight);
        q.init();
        return q;
    }();
    return quantiser;
}

int LinearNearest(const NeuQuant& q, int red, int green, int blue) {
    int best = 0;
    int bestDist = 1 << 30;
    for (int k = 0; k < NeuQuant::kNetSize; ++k) {
        const NeuQuant::Colour& c = q.colour(k);
        const int dist = std::abs(c.red - red) + std::abs(c.green - green) + std::abs(c.blue - blue);
        if (dist < bestDist) {
            bestDist = dist;
            best = k;
        }
    }
    return best;
}

void BM_GreenIndexSearch(benchmark::State& state) {
    const NeuQuant& q = Trained();
    for (auto _ : state)
        for (uint32_t p : Frame()) benchmark::DoNotOptimize(q.map(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF));
}
BENCHMARK(BM_GreenIndexSearch)->Unit(benchmark::kMillisecond);

void BM_LinearSearchBaseline(benchmark::State& state) {
    const NeuQuant& q = Trained();
    for (auto _ : state)
        for (uint32_t p : Frame())
            benchmark::DoNotOptimize(LinearNearest(q, p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF));
}
BENCHMARK(BM_LinearSearchBaseline)->Unit(benchmark::kMillisecond);

void EncodeFrame(benchmark::State& state, bool quantise) {
    for (auto _ : state) {
        RValue args[2] = {{{double(kWidth)}, 0, VALUE_REAL}, {{double(kHeight)}, 0, VALUE_REAL}};
        RValue result{};
        result.kind = VALUE_UNDEFINED;
        F_GifOpen(result, nullptr, nullptr, 2, args);
        const int id = static_cast<int>(result.val);
        Gif_AddFrame(id, Frame().data(), kWidth, kHeight, 3, 0, 0, quantise);
        delete Gif_Encode(id);
    }
}

void BM_QuantisedFrame(benchmark::State& state) { EncodeFrame(state, true); }
BENCHMARK(BM_QuantisedFrame)->Unit(benchmark::kMillisecond);

void BM_FixedPaletteFrameBaseline(benchmark::State& state) { EncodeFrame(state, false); }
BENCHMARK(BM_FixedPaletteFrameBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
