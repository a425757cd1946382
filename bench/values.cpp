// Script values against Lua 5.4 running the same loops: value copy and
// release, number arithmetic, string concatenation, string-keyed maps and
// struct member lookup. Every benchmark runs kLoop operations per iteration,
// so times compare directly.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "Files/Base/CHashMap.h"
#include "Files/Code/Code_String.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Instance/ZubObject.h"

namespace {

constexpr int kLoop = 1000;
constexpr int kKeys = 64;
constexpr int kMembers = 8;

const char kLuaCode[] = R"lua(
function copy_number(n)
  local a, b = 1.5, nil
  for i = 1, n do b = a end
  return b
end
function copy_string(n)
  local a, b = "text", nil
  for i = 1, n do b = a end
  return b
end
function add_assign(n)
  local a, one = 0.0, 1.0
  for i = 1, n do a = a + one end
  return a
end
function add_constant(n)
  local a = 0.0
  for i = 1, n do a = a + 1 end
  return a
end
function concat(n)
  local s = ""
  for i = 1, n do s = s .. "x" end
  return s
end
map_keys, map = {}, {}
for i = 0, 63 do
  map_keys[i + 1] = "key" .. i
  map["key" .. i] = i
end
function map_lookup(n)
  local keys, t, sum = map_keys, map, 0
  for i = 1, n do sum = sum + t[keys[(i & 63) + 1]] end
  return sum
end
object = {m0 = 0.0, m1 = 1.0, m2 = 2.0, m3 = 3.0, m4 = 4.0, m5 = 5.0, m6 = 6.0, m7 = 7.0}
function member_lookup(n)
  local o, sum = object, 0.0
  for i = 1, n do sum = sum + o.m5 end
  return sum
end
)lua";

lua_State* Lua() {
    static lua_State* state = [] {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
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
        lua_pushinteger(L, kLoop);
        lua_call(L, 1, 1);
        lua_pop(L, 1);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}

ZubRValue ConstString(const char* text) {
    ZubRValue value;
    ZubConstString(&value, text);
    return value;
}

// --- value copy and release -------------------------------------------------

void BM_Zub_CopyNumber(benchmark::State& state) {
    const ZubRValue a(1.5);
    for (auto _ : state) {
        for (int i = 0; i < kLoop; ++i) {
            ZubRValue b(a);
            benchmark::DoNotOptimize(b);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_Zub_CopyNumber);

void BM_Lua_CopyNumber(benchmark::State& state) { RunLua(state, "copy_number"); }
BENCHMARK(BM_Lua_CopyNumber);

void BM_Zub_CopyString(benchmark::State& state) {
    const ZubRValue a = ConstString("text");
    for (auto _ : state) {
        for (int i = 0; i < kLoop; ++i) {
            ZubRValue b(a);
            benchmark::DoNotOptimize(b);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_Zub_CopyString);

void BM_Lua_CopyString(benchmark::State& state) { RunLua(state, "copy_string"); }
BENCHMARK(BM_Lua_CopyString);

// --- number arithmetic --------------------------------------------------------

void BM_Zub_AddAssign(benchmark::State& state) {
    const ZubRValue one(1.0);
    for (auto _ : state) {
        ZubRValue a(0.0);
        for (int i = 0; i < kLoop; ++i) {
            a += one;
            benchmark::DoNotOptimize(a);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_Zub_AddAssign);

void BM_Lua_AddAssign(benchmark::State& state) { RunLua(state, "add_assign"); }
BENCHMARK(BM_Lua_AddAssign);

// a = a + 1 as compiled code writes it: a temporary, then assignment.
void BM_Zub_AddConstant(benchmark::State& state) {
    for (auto _ : state) {
        ZubRValue a(0.0);
        for (int i = 0; i < kLoop; ++i) {
            a = a + 1;
            benchmark::DoNotOptimize(a);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_Zub_AddConstant);

void BM_Lua_AddConstant(benchmark::State& state) { RunLua(state, "add_constant"); }
BENCHMARK(BM_Lua_AddConstant);

// --- string concatenation -----------------------------------------------------

void BM_Zub_Concat(benchmark::State& state) {
    const ZubRValue x = ConstString("x");
    for (auto _ : state) {
        ZubRValue s = ConstString("");
        for (int i = 0; i < kLoop; ++i) s += x;
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_Zub_Concat);

void BM_Lua_Concat(benchmark::State& state) { RunLua(state, "concat"); }
BENCHMARK(BM_Lua_Concat);

// --- maps with text keys ----------------------------------------------------------

struct TextKeys {
    std::vector<std::string> texts;
    std::vector<const char*> keys;
    TextKeys() {
        for (int i = 0; i < kKeys; ++i) texts.push_back("key" + std::to_string(i));
        for (const std::string& text : texts) keys.push_back(text.c_str());
    }
};

void BM_CHashMap_Find(benchmark::State& state) {
    const TextKeys keys;
    CHashMap<const char*, int, 3> map;
    for (int i = 0; i < kKeys; ++i) map.Insert(keys.keys[i], i);
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < kLoop; ++i) sum += *map.Find(keys.keys[i & (kKeys - 1)]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_CHashMap_Find);

void BM_UnorderedMap_Find(benchmark::State& state) {
    const TextKeys keys;
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < kKeys; ++i) map.emplace(keys.texts[i], i);
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < kLoop; ++i) sum += map.find(keys.texts[i & (kKeys - 1)])->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_UnorderedMap_Find);

void BM_Lua_MapFind(benchmark::State& state) { RunLua(state, "map_lookup"); }
BENCHMARK(BM_Lua_MapFind);

// --- struct member lookup -------------------------------------------------------

// Member slots of a script struct are variable ids; these sit among others.
constexpr int kFirstSlot = 100017;

void BM_Struct_MemberRead(benchmark::State& state) {
    ZubObjectBase* object = ZubObjectBase::Alloc(kMembers, VALUE_UNSET, OBJECT_KIND_ZUBOBJECTBASE);
    for (int i = 0; i < kMembers; ++i) object->Add(kFirstSlot + i * 3, static_cast<double>(i), ERV_Writable);
    const int slot = kFirstSlot + 5 * 3;
    for (auto _ : state) {
        ZubRValue sum(0.0);
        for (int i = 0; i < kLoop; ++i) {
            sum += static_cast<const ZubRValue&>(object->GetZubVarRef(slot));
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_Struct_MemberRead);

void BM_UnorderedMap_MemberRead(benchmark::State& state) {
    std::unordered_map<int, RValue> members;
    for (int i = 0; i < kMembers; ++i) members[kFirstSlot + i * 3] = ZubRValue(static_cast<double>(i));
    const int slot = kFirstSlot + 5 * 3;
    for (auto _ : state) {
        ZubRValue sum(0.0);
        for (int i = 0; i < kLoop; ++i) {
            sum += static_cast<const ZubRValue&>(members.find(slot)->second);
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_UnorderedMap_MemberRead);

void BM_Lua_MemberRead(benchmark::State& state) { RunLua(state, "member_lookup"); }
BENCHMARK(BM_Lua_MemberRead);

}  // namespace

BENCHMARK_MAIN();
