// string_replace_all and string_split on a 1 KB UTF-8 text, and
// string_format of 128 numbers, against Lua 5.4's string.gsub, a
// string.gmatch split into a table and string.format on the same input.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_String.h"

namespace {

constexpr int kNumbers = 128;

// About 1 KB of comma-separated words, some with multi-byte characters.
const std::string& Text() {
    static const std::string text = [] {
        static const char* const words[] = {"alpha", "b\xC3\xA9ta", "gamma", "\xE2\x82\xAC" "uro", "delta", ""};
        std::string out;
        for (int i = 0; out.size() < 1024; ++i) {
            if (i != 0) out += ',';
            out += words[i % 6];
        }
        return out;
    }();
    return text;
}

const char kLuaCode[] = R"lua(
function replace_all() return (string.gsub(text, ",", ";;")) end
function split()
  local t, n = {}, 0
  for s in string.gmatch(text, "([^,]*)") do n = n + 1; t[n] = s end
  return t
end
function format()
  local s
  for i = 1, 128 do s = string.format("%14.3f", i * 1.37) end
  return s
end
)lua";

lua_State* Lua() {
    static lua_State* state = [] {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        lua_pushlstring(L, Text().data(), Text().size());
        lua_setglobal(L, "text");
        if (luaL_dostring(L, kLuaCode) != LUA_OK) {
            std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
            std::abort();
        }
        return L;
    }();
    return state;
}

void RunLua(benchmark::State& state, const char* function) {
    lua_State* L = Lua();
    for (auto _ : state) {
        lua_getglobal(L, function);
        lua_call(L, 0, 1);
        lua_pop(L, 1);
    }
}

ZubRValue Str(const char* text) {
    ZubRValue value;
    ZubCreateString(&value, text);
    return value;
}

ZubRValue Call(TRoutine routine, ZubRValue* args, int argc) {
    ZubRValue result;
    result.kind = VALUE_UNDEFINED;
    routine(result, nullptr, nullptr, argc, args);
    return result;
}

void BM_ReplaceAll(benchmark::State& state) {
    ZubRValue args[3] = {Str(Text().c_str()), Str(","), Str(";;")};
    for (auto _ : state) benchmark::DoNotOptimize(Call(F_StringReplaceAll, args, 3).pRefString);
}

void BM_Split(benchmark::State& state) {
    ZubRValue args[2] = {Str(Text().c_str()), Str(",")};
    for (auto _ : state) {
        ZubRValue parts = Call(F_StringSplit, args, 2);
        benchmark::DoNotOptimize(parts.pArray->length);
        parts.pArray->m_pHolder->ThreadFree(false, nullptr);
        parts.kind = VALUE_UNDEFINED;
    }
}

void BM_Format(benchmark::State& state) {
    ZubRValue args[3] = {ZubRValue(0.0), ZubRValue(10), ZubRValue(3)};
    for (auto _ : state) {
        for (int i = 1; i <= kNumbers; ++i) {
            args[0] = i * 1.37;
            benchmark::DoNotOptimize(Call(F_StringFormat, args, 3).pRefString);
        }
    }
}

void BM_Lua_Gsub(benchmark::State& state) { RunLua(state, "replace_all"); }
void BM_Lua_GmatchSplit(benchmark::State& state) { RunLua(state, "split"); }
void BM_Lua_Format(benchmark::State& state) { RunLua(state, "format"); }

BENCHMARK(BM_ReplaceAll);
BENCHMARK(BM_Lua_Gsub);
BENCHMARK(BM_Split);
BENCHMARK(BM_Lua_GmatchSplit);
BENCHMARK(BM_Format);
BENCHMARK(BM_Lua_Format);

}  // namespace

BENCHMARK_MAIN();
