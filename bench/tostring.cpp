// Number to text: F_JS_ToString (shortest round-trip form through
// std::to_chars) against snprintf("%.17g").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "Files/Code/Code_String.h"
#include "Files/Code/Javascript_Conversion.h"
#include "Files/Code/ZubRValue.h"

namespace {

// A fixed mix of integers, short fractions and full-precision doubles.
const std::vector<double>& Numbers() {
    static const std::vector<double> numbers = [] {
        std::mt19937_64 random(42);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<double> values;
        for (int i = 0; i < 1024; ++i) {
            switch (i % 3) {
            case 0: values.push_back(static_cast<double>(random() % 100000)); break;
            case 1: values.push_back(static_cast<double>(random() % 1000) / 100.0); break;
            default: values.push_back(unit(random) * 1e6); break;
            }
        }
        return values;
    }();
    return numbers;
}

void BM_JSToString(benchmark::State& state) {
    const std::vector<double>& numbers = Numbers();
    size_t i = 0;
    for (auto _ : state) {
        ZubRValue value(numbers[i++ & 1023]);
        ZubRValue text;
        F_JS_ToString(&text, &value);
        benchmark::DoNotOptimize(text.pRefString);
    }
}
BENCHMARK(BM_JSToString);

// The baseline writes into a string value the same way.
void BM_Snprintf17g(benchmark::State& state) {
    const std::vector<double>& numbers = Numbers();
    size_t i = 0;
    for (auto _ : state) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", numbers[i++ & 1023]);
        ZubRValue text;
        ZubCreateString(&text, buffer);
        benchmark::DoNotOptimize(text.pRefString);
    }
}
BENCHMARK(BM_Snprintf17g);

}  // namespace

BENCHMARK_MAIN();
