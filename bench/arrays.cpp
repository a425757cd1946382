// array_sort of 100k shuffled whole numbers (a comparator's result is
// truncated), ascending and with a comparator, against std::sort and Lua
// 5.4's table.sort on the same numbers. The refill before a sort is untimed.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Method.h"
#include "Files/Function/Function_Array.h"

namespace {

constexpr int kCount = 100000;

const std::vector<double>& Source() {
    static const std::vector<double> numbers = [] {
        std::mt19937 generator(12345);
        std::uniform_int_distribution<int> uniform(0, 1000000000);
        std::vector<double> out(kCount);
        for (double& n : out) n = uniform(generator);
        return out;
    }();
    return numbers;
}

const char kLuaCode[] = R"lua(
src, t = {}, {}
function fill() for i = 1, #src do t[i] = src[i] end end
function sort_plain() table.sort(t) end
local less = function(a, b) return a < b end
function sort_less() table.sort(t, less) end
)lua";

lua_State* Lua() {
    static lua_State* state = [] {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        if (luaL_dostring(L, kLuaCode) != LUA_OK) {
            std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
            std::abort();
        }
        lua_getglobal(L, "src");
        for (int i = 0; i < kCount; ++i) {
            lua_pushnumber(L, Source()[i]);
            lua_rawseti(L, -2, i + 1);
        }
        lua_pop(L, 1);
        return L;
    }();
    return state;
}

void CallLua(lua_State* L, const char* function) {
    lua_getglobal(L, function);
    lua_call(L, 0, 0);
}

void RunLua(benchmark::State& state, const char* sorter) {
    lua_State* L = Lua();
    for (auto _ : state) {
        state.PauseTiming();
        CallLua(L, "fill");
        state.ResumeTiming();
        CallLua(L, sorter);
    }
}

// One script array of kCount numbers, refilled from the source.
RValue& ScriptArray() {
    static RValue array = [] {
        RValue value{};
        value.pArray = ARRAY_RefAlloc();
        value.kind = VALUE_ARRAY;
        RValue zero{};
        SET_RValue_Array(&value, &zero, nullptr, kCount - 1);
        return value;
    }();
    return array;
}

void Refill(RValue& array) {
    RValue* elements = array.pArray->m_Array;
    for (int i = 0; i < kCount; ++i) {
        elements[i].val = Source()[i];
        elements[i].flags = 0;
        elements[i].kind = VALUE_REAL;
    }
}

void Difference(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result.val = args[0].val - args[1].val;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

void RunArraySort(benchmark::State& state, RValue order) {
    RValue args[2] = {ScriptArray(), order};
    for (auto _ : state) {
        state.PauseTiming();
        Refill(args[0]);
        state.ResumeTiming();
        RValue result{};
        F_ArraySort(result, nullptr, nullptr, 2, args);
    }
    if (!std::is_sorted(args[0].pArray->m_Array, args[0].pArray->m_Array + kCount,
                        [](const RValue& a, const RValue& b) { return a.val < b.val; }))
        state.SkipWithError("not sorted");
}

void BM_ArraySortAscending(benchmark::State& state) {
    RValue ascending{};
    ascending.val = 1.0;
    ascending.kind = VALUE_BOOL;
    RunArraySort(state, ascending);
}
BENCHMARK(BM_ArraySortAscending)->Unit(benchmark::kMillisecond);

void BM_StdSort(benchmark::State& state) {
    std::vector<double> numbers;
    for (auto _ : state) {
        state.PauseTiming();
        numbers = Source();
        state.ResumeTiming();
        std::sort(numbers.begin(), numbers.end());
        benchmark::DoNotOptimize(numbers.data());
    }
}
BENCHMARK(BM_StdSort)->Unit(benchmark::kMillisecond);

void BM_LuaTableSort(benchmark::State& state) { RunLua(state, "sort_plain"); }
BENCHMARK(BM_LuaTableSort)->Unit(benchmark::kMillisecond);

void BM_ArraySortComparator(benchmark::State& state) {
    RValue comparator{};
    comparator.pObj = JS_SetupFunction(Difference, 2, false);
    comparator.kind = VALUE_OBJECT;
    RunArraySort(state, comparator);
}
BENCHMARK(BM_ArraySortComparator)->Unit(benchmark::kMillisecond);

void BM_LuaTableSortComparator(benchmark::State& state) { RunLua(state, "sort_less"); }
BENCHMARK(BM_LuaTableSortComparator)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
