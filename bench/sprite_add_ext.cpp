// sprite_add_ext of a 2048 x 2048 PNG: main-thread time per call and wall
// time until the load has finished, against a bare libpng decode of the
// same bytes.
#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Files/Code/Code_String.h"
#include "Files/Graphics/Graphics_Support.h"
#include "Files/Graphics/Graphics_TextureLoad.h"
#include "Files/IO/LoadSave.h"
#include "Files/Run/Run_Events.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Runtime.h"
#include "Platform/JobManager.h"
#include "Platform/MemoryManager.h"
#include "Platform/Platform_Paths.h"

namespace {

constexpr int kSize = 2048;

struct Setup {
    std::vector<uint8_t> file;
    TextureLoadManager manager;
    Setup() {
        char pattern[] = "/tmp/molvane-bench.XXXXXX";
        const std::string root = mkdtemp(pattern);
        std::filesystem::create_directories(root + "/game/");
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        SetGameIdentifier("molvane");
        SetFilePrePend((root + "/game/").c_str());
        g_pWorkingDirectory = ZubStrDup((root + "/game/").c_str());
        std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 2654435761u >> 13);
        WritePNG32("big.png", rgba.data(), kSize, kSize, nullptr);
        int size = 0;
        void* bytes = LoadSave::ReadSaveFile("big.png", &size);
        file.assign(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
        MemoryManager::Free(bytes, false);
        if (file.empty()) std::abort();
        g_pJobMan = new JobManager();
        g_pJobMan->Init(4);
        manager.Init();
        g_pTexLoadMan = &manager;
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

// Runs texture load processing and drops the posted events until no sprite
// load is pending.
void Finish() {
    while (g_pTexLoadMan->m_spriteRequests.m_pFirst != nullptr) {
        TextureLoadManager_Process();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (HttpRequestRecord* record = g_pHttpHead; record != nullptr; record = g_pHttpHead) {
        g_pHttpHead = record->m_pNext;
        if (record->m_pCleanup != nullptr) record->m_pCleanup(record);
        delete record;
    }
}

void BM_SpriteAddExtMainThread(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        const int index = Sprite_Add_Async("big.png", 1, 0, 0, false);
        state.PauseTiming();
        Finish();
        Sprite_Remove(index);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpriteAddExtMainThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpriteAddExtToFinish(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        const int index = Sprite_Add_Async("big.png", 1, 0, 0, false);
        Finish();
        state.PauseTiming();
        Sprite_Remove(index);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SpriteAddExtToFinish)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibpngDecode(benchmark::State& state) {
    const std::vector<uint8_t>& file = Shared().file;
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        image.format = PNG_FORMAT_RGBA;
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
