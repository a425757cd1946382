// Ini files: parsing and writing a 500-key save file, against libinih
// parsing the same text (into the same kind of sorted model, or into nothing)
// and a plain writer of that model.
#include <benchmark/benchmark.h>
#include <ini.h>

#include <map>
#include <string>

#include "Files/Base/IniFile.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int kSections = 25;
constexpr int kKeysPerSection = 20;

// A save file in the form the game writes: quoted values, CRLF line ends.
const std::string& SaveFileText()
{
    static const std::string text = [] {
        std::string out;
        for (int s = 0; s < kSections; ++s) {
            out += "[run_" + std::to_string(s) + "]\r\n";
            for (int k = 0; k < kKeysPerSection; ++k) {
                const int n = s * kKeysPerSection + k;
                out += "card_" + std::to_string(k) + "=\"";
                out += (n % 3 == 0) ? "relic_of_the_" + std::to_string(n) : std::to_string(n * 7) + ".000000";
                out += "\"\r\n";
            }
        }
        return out;
    }();
    return text;
}

using Model = std::map<std::string, std::map<std::string, std::string>>;

int StoreInModel(void* user, const char* section, const char* name, const char* value)
{
    static_cast<Model*>(user)->operator[](section).emplace(name, value);
    return 1;
}

int CountOnly(void* user, const char*, const char*, const char*)
{
    ++*static_cast<int*>(user);
    return 1;
}

std::string WriteModel(const Model& model)
{
    std::string out;
    for (const auto& [section, keys] : model) {
        out += '[';
        out += section;
        out += "]\r\n";
        for (const auto& [name, value] : keys) {
            out += name;
            out += "=\"";
            out += value;
            out += "\"\r\n";
        }
    }
    return out;
}

void BM_IniFile_Parse(benchmark::State& state)
{
    const std::string& text = SaveFileText();
    for (auto _ : state) {
        IniFile file;
        file.SetText(text.c_str());
        benchmark::DoNotOptimize(file.Sections().size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_Inih_ParseIntoMap(benchmark::State& state)
{
    const std::string& text = SaveFileText();
    for (auto _ : state) {
        Model model;
        ini_parse_string(text.c_str(), StoreInModel, &model);
        benchmark::DoNotOptimize(model.size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_Inih_ParseOnly(benchmark::State& state)
{
    const std::string& text = SaveFileText();
    for (auto _ : state) {
        int count = 0;
        ini_parse_string(text.c_str(), CountOnly, &count);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_IniFile_ParseAndWrite(benchmark::State& state)
{
    const std::string& text = SaveFileText();
    for (auto _ : state) {
        IniFile file;
        file.SetText(text.c_str());
        char* written = file.WriteIniFile(true);
        benchmark::DoNotOptimize(written);
        MemoryManager::Free(written, false);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_Inih_ParseAndWriteMap(benchmark::State& state)
{
    const std::string& text = SaveFileText();
    for (auto _ : state) {
        Model model;
        ini_parse_string(text.c_str(), StoreInModel, &model);
        const std::string written = WriteModel(model);
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_IniFile_Write(benchmark::State& state)
{
    IniFile file;
    file.SetText(SaveFileText().c_str());
    for (auto _ : state) {
        char* written = file.WriteIniFile(true);
        benchmark::DoNotOptimize(written);
        MemoryManager::Free(written, false);
    }
}

void BM_Map_Write(benchmark::State& state)
{
    Model model;
    ini_parse_string(SaveFileText().c_str(), StoreInModel, &model);
    for (auto _ : state) {
        const std::string written = WriteModel(model);
        benchmark::DoNotOptimize(written.data());
    }
}

}  // namespace

BENCHMARK(BM_IniFile_Parse);
BENCHMARK(BM_Inih_ParseIntoMap);
BENCHMARK(BM_Inih_ParseOnly);
BENCHMARK(BM_IniFile_ParseAndWrite);
BENCHMARK(BM_Inih_ParseAndWriteMap);
BENCHMARK(BM_IniFile_Write);
BENCHMARK(BM_Map_Write);

BENCHMARK_MAIN();
