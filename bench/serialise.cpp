// Saved-game value records against json-c: 10k records of an id, two
// coordinates, a speed and a name, written then read back.
#include <benchmark/benchmark.h>

#include <json-c/json.h>

#include <string>
#include <vector>

#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Code_Serialise.h"
#include "Files/Code/Code_String.h"

namespace {

constexpr int kRecords = 10000;
constexpr int kFields = 5;

struct Record {
    int32_t id;
    double x, y, speed;
    std::string name;
};

std::vector<Record> MakeRecords() {
    std::vector<Record> records;
    for (int i = 0; i < kRecords; ++i)
        records.push_back({100000 + i, i * 1.5, i * 0.25, 4.0, "obj_enemy" + std::to_string(i % 16)});
    return records;
}

std::vector<RValue> MakeValues(const std::vector<Record>& records) {
    std::vector<RValue> values;
    for (const Record& r : records) {
        RValue v{};
        v.kind = VALUE_INT32;
        v.v32 = r.id;
        values.push_back(v);
        for (double d : {r.x, r.y, r.speed}) {
            v = RValue{};
            v.val = d;
            values.push_back(v);
        }
        v = RValue{};
        ZubCreateString(&v, r.name.c_str());
        values.push_back(v);
    }
    return values;
}

void BM_ValueRecords(benchmark::State& state) {
    std::vector<RValue> values = MakeValues(MakeRecords());
    Buffer_Standard buffer(1 << 20, buffer_grow, 1);
    for (auto _ : state) {
        buffer.Seek(buffer_seek_start, 0);
        for (const RValue& v : values) RValue_Serialise(&buffer, &v);
        buffer.Seek(buffer_seek_start, 0);
        for (size_t i = 0; i < values.size(); ++i) {
            RValue back{};
            RValue_DeSerialise(&buffer, &back);
            benchmark::DoNotOptimize(back.v64);
            FREE_RValue(&back);
        }
    }
    for (RValue& v : values) FREE_RValue(&v);
    state.SetItemsProcessed(state.iterations() * kRecords * kFields);
}
BENCHMARK(BM_ValueRecords);

void BM_JsonC(benchmark::State& state) {
    const std::vector<Record> records = MakeRecords();
    for (auto _ : state) {
        json_object* list = json_object_new_array_ext(kRecords);
        for (const Record& r : records) {
            json_object* item = json_object_new_object();
            json_object_object_add(item, "id", json_object_new_int(r.id));
            json_object_object_add(item, "x", json_object_new_double(r.x));
            json_object_object_add(item, "y", json_object_new_double(r.y));
            json_object_object_add(item, "speed", json_object_new_double(r.speed));
            json_object_object_add(item, "name", json_object_new_string(r.name.c_str()));
            json_object_array_add(list, item);
        }
        json_object* back = json_tokener_parse(json_object_to_json_string_ext(list, JSON_C_TO_STRING_PLAIN));
        benchmark::DoNotOptimize(back);
        json_object_put(back);
        json_object_put(list);
    }
    state.SetItemsProcessed(state.iterations() * kRecords * kFields);
}
BENCHMARK(BM_JsonC);

}  // namespace

BENCHMARK_MAIN();
