// json_encode and json_decode of a nested map of 1,000 entries (100 inner
// maps of 10 numbers and strings) against json-c alone (printing a ready
// tree, parsing the same text): the figures measure the wrapper's cost.
#include <benchmark/benchmark.h>
#include <json-c/json.h>

#include <string>

#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Json.h"
#include "Files/Support/DS_Map.h"

namespace {

// The index of a map of 100 marked inner maps.
int32_t NestedMap() {
    DS_AutoMutex lock;
    auto* outer = new CDS_Map();
    const int32_t index = DS_MapCreate(outer);
    for (int i = 0; i < 100; ++i) {
        auto* inner = new CDS_Map();
        ZubRValue handle;
        handle = static_cast<double>(DS_MapCreate(inner));
        for (int j = 0; j < 10; ++j) {
            const std::string key = "field" + std::to_string(j);
            if (j % 2 == 0)
                inner->Add(key.c_str(), i * 10.5 + j, nullptr);
            else
                inner->Add(key.c_str(), 0, ("text " + std::to_string(i * j)).c_str());
        }
        DS_SetMark(&handle, DS_MARK_MAP);
        ZubRValue key;
        ZubCreateString(&key, ("entry" + std::to_string(i)).c_str());
        outer->Add(&key, &handle);
    }
    return index;
}

std::string EncodeText(int32_t map) {
    RValue args[1]{};
    args[0].val = map;
    ZubRValue result;
    F_JsonEncode(result, nullptr, nullptr, 1, args);
    return result.pRefString->get();
}

void BM_JsonEncode(benchmark::State& state) {
    const int32_t map = NestedMap();
    RValue args[1]{};
    args[0].val = map;
    for (auto _ : state) {
        ZubRValue result;
        F_JsonEncode(result, nullptr, nullptr, 1, args);
        benchmark::DoNotOptimize(result.pRefString);
    }
    FreeAllDataStructures();
}
BENCHMARK(BM_JsonEncode);

void BM_JsonC_Print(benchmark::State& state) {
    const int32_t map = NestedMap();
    json_object* tree = json_tokener_parse(EncodeText(map).c_str());
    FreeAllDataStructures();
    for (auto _ : state) {
        // Printing caches the text in the tree; a fresh copy is printed each time.
        json_object* copy = nullptr;
        state.PauseTiming();
        json_object_deep_copy(tree, &copy, nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(json_object_to_json_string_ext(copy, JSON_C_TO_STRING_PLAIN));
        json_object_put(copy);
    }
    json_object_put(tree);
}
BENCHMARK(BM_JsonC_Print);

void BM_JsonDecode(benchmark::State& state) {
    const int32_t map = NestedMap();
    ZubRValue text;
    ZubCreateString(&text, EncodeText(map).c_str());
    FreeAllDataStructures();
    for (auto _ : state) {
        ZubRValue result;
        F_JsonDecode(result, nullptr, nullptr, 1, &text);
        state.PauseTiming();
        FreeAllDataStructures();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_JsonDecode);

void BM_JsonC_Parse(benchmark::State& state) {
    const int32_t map = NestedMap();
    const std::string text = EncodeText(map);
    FreeAllDataStructures();
    for (auto _ : state) {
        json_object* tree = json_tokener_parse(text.c_str());
        benchmark::DoNotOptimize(tree);
        json_object_put(tree);
    }
}
BENCHMARK(BM_JsonC_Parse);

}  // namespace

BENCHMARK_MAIN();
