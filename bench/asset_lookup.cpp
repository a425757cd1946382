// Content lists and name lookups: tag_get_asset_ids over ~3 000 tagged
// scripts against an std::unordered_map<std::string, std::vector<int>> tag
// index, and ResourceGetTypeIndex of script names against an
// std::unordered_map<std::string, int>.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Function_Tags.h"
#include "Files/Script/Script_Main.h"
#include "Files/Tags/TagManager.h"

namespace {

constexpr int kScripts = 3000;
const char* const kTags[] = {"standardCard", "relic", "enemyTier1", "event"};

struct Content {
    std::vector<std::string> names;
    std::unordered_map<std::string, std::vector<int>> byTag;
    std::unordered_map<std::string, int> byName;

    Content() {
        Script_Init();
        for (int i = 0; i < kScripts; ++i) names.push_back("card_" + std::to_string(i) + "_content");
        for (int i = 0; i < kScripts; ++i) {
            Script_Add(names[size_t(i)].c_str(), nullptr);
            const char* tag = kTags[i % 4];
            CTagManager::AddTags(100000 + i, eAssetType_Script, &tag, 1);
            byTag[tag].push_back(100000 + i);
            byName[names[size_t(i)]] = 100000 + i;
        }
    }
};

Content& Game() {
    static Content content;
    return content;
}

void TagGetAssetIds(benchmark::State& state) {
    Game();
    RValue args[2]{};
    ZubCreateString(&args[0], "standardCard");
    args[1].kind = VALUE_REAL;
    args[1].val = eAssetType_Script;
    for (auto _ : state) {
        RValue result{};
        F_TagGetAssetIds(result, nullptr, nullptr, 2, args);
        benchmark::DoNotOptimize(result.pArray);
        FREE_RValue(&result);
    }
    FREE_RValue(&args[0]);
}
BENCHMARK(TagGetAssetIds);

void TagIndexBaseline(benchmark::State& state) {
    const auto& byTag = Game().byTag;
    for (auto _ : state) {
        const std::vector<int>& ids = byTag.at("standardCard");
        std::vector<RValue> refs(ids.size());
        for (size_t i = 0; i < ids.size(); ++i) {
            refs[i].kind = VALUE_REF;
            refs[i].v64 = int64_t(uint64_t(0x1000005) << 32 | uint32_t(ids[i]));
        }
        benchmark::DoNotOptimize(refs.data());
    }
}
BENCHMARK(TagIndexBaseline);

void AssetGetIndexOfScripts(benchmark::State& state) {
    const auto& names = Game().names;
    size_t i = 0;
    for (auto _ : state) {
        int type = -1;
        benchmark::DoNotOptimize(ResourceGetTypeIndex(names[i].c_str(), &type));
        i = (i + 97) % names.size();
    }
}
BENCHMARK(AssetGetIndexOfScripts);

void NameMapBaseline(benchmark::State& state) {
    const auto& content = Game();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(content.byName.at(content.names[i]));
        i = (i + 97) % content.names.size();
    }
}
BENCHMARK(NameMapBaseline);

}  // namespace

BENCHMARK_MAIN();
