// A built-in call through ZubKez_CallLegacyFunction and through the
// game-script layer, against a direct C++ call of the same built-in and
// against Lua 5.4 calling a C function; a script calling a script with two
// arguments against a Lua function calling a Lua function. Every benchmark
// makes kLoop calls per iteration, so times compare directly.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Kez.h"

int InitLLVM(SLLVMVars* vars) { return kez::InitLinkRecord(vars); }

namespace {

constexpr int kLoop = 1000;

__attribute__((noinline)) void F_BenchAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result.val = ZubGetReal(args, 0) + ZubGetReal(args, 1);
    result.kind = VALUE_REAL;
}

int lua_add(lua_State* L) {
    lua_pushnumber(L, luaL_checknumber(L, 1) + luaL_checknumber(L, 2));
    return 1;
}

const char kLuaCode[] = R"lua(
function call_add(n)
  local sum = 0.0
  for i = 1, n do sum = add(sum, 1.0) end
  return sum
end
local function add2(a, b) return a + b end
function call_add2(n)
  local sum = 0.0
  for i = 1, n do sum = add2(sum, 1.0) end
  return sum
end
)lua";

lua_State* Lua() {
    static lua_State* state = [] {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        lua_register(L, "add", lua_add);
        if (luaL_dostring(L, kLuaCode) != LUA_OK) {
            std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
            std::abort();
        }
        return L;
    }();
    return state;
}

// The built-in registered and the bench script linked, once.
int BenchAddIndex() {
    static const int index = [] {
        Function_Add("bench_add", F_BenchAdd, 2, true);
        static SLLVMVars vars;
        InitLLVM(&vars);
        if (!Code_Link_Join(&vars)) std::abort();
        int found = -1;
        Code_Function_Find("bench_add", &found);
        return found;
    }();
    return index;
}

}  // namespace

KEZ_FN(bench_add);

KEZ_SCRIPT(scr_bench_calls, n) {
    var sum = 0;
    for (int i = 0; i < kLoop; ++i) sum = bench_add(sum, n);
    return sum;
}

KEZ_DECL_SCRIPT(scr_bench_add2);

KEZ_SCRIPT(scr_bench_add2, a, b) { return a + b; }

KEZ_SCRIPT(scr_bench_script_calls, n) {
    var sum = 0;
    for (int i = 0; i < kLoop; ++i) sum = scr_bench_add2(sum, n);
    return sum;
}

namespace {

void BM_DirectCall(benchmark::State& state) {
    RValue args[2];
    args[1].val = 1.0;
    args[1].kind = VALUE_REAL;
    for (auto _ : state) {
        RValue sum;
        sum.val = 0.0;
        sum.kind = VALUE_REAL;
        for (int i = 0; i < kLoop; ++i) {
            args[0] = sum;
            F_BenchAdd(sum, nullptr, nullptr, 2, args);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_DirectCall);

void BM_CallLegacyFunction(benchmark::State& state) {
    const int index = BenchAddIndex();
    ZubRValue one(1.0);
    for (auto _ : state) {
        ZubRValue sum(0.0), result;
        ZubRValue* args[2] = {&sum, &one};
        for (int i = 0; i < kLoop; ++i) {
            ZubKez_CallLegacyFunction(nullptr, nullptr, result, 2, index, args);
            sum = result;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_CallLegacyFunction);

void BM_KezLayerCall(benchmark::State& state) {
    BenchAddIndex();
    ZubRValue one(1.0), result;
    ZubRValue* args[1] = {&one};
    for (auto _ : state) {
        kez_Script_scr_bench_calls(nullptr, nullptr, result, 1, args);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_KezLayerCall);

void BM_KezScriptCallsScript(benchmark::State& state) {
    BenchAddIndex();
    ZubRValue one(1.0), result;
    ZubRValue* args[1] = {&one};
    for (auto _ : state) {
        kez_Script_scr_bench_script_calls(nullptr, nullptr, result, 1, args);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_KezScriptCallsScript);

void BM_LuaCallsLua(benchmark::State& state) {
    lua_State* L = Lua();
    for (auto _ : state) {
        lua_getglobal(L, "call_add2");
        lua_pushinteger(L, kLoop);
        lua_call(L, 1, 1);
        lua_pop(L, 1);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_LuaCallsLua);

void BM_LuaCallsC(benchmark::State& state) {
    lua_State* L = Lua();
    for (auto _ : state) {
        lua_getglobal(L, "call_add");
        lua_pushinteger(L, kLoop);
        lua_call(L, 1, 1);
        lua_pop(L, 1);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_LuaCallsC);

}  // namespace

BENCHMARK_MAIN();
