// A call through a method value to a compiled function, against a
// std::function and a Lua 5.4 closure; `new` of a constructor setting three
// members, against a Lua table given a metatable. Every benchmark does kLoop
// calls or constructions per iteration, so times compare directly.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/VM_Exec.h"
#include "Files/Code/VM_Static.h"
#include "Files/Script/Script_Main.h"

namespace {

constexpr int kLoop = 1000;
constexpr uint32_t kMemberFlags = ERV_Enumerable | ERV_Configurable | ERV_Writable;

const char kLuaCode[] = R"lua(
local add = function(a, b) return a + b end
function call_closure(n)
  local sum = 0.0
  for i = 1, n do sum = add(sum, 1.0) end
  return sum
end

local Vec3 = {}
Vec3.__index = Vec3
local function new_vec3(x, y, z) return setmetatable({x = x, y = y, z = z}, Vec3) end
function make_vec3(n)
  local v
  for i = 1, n do v = new_vec3(i, 2.0, 3.0) end
  return v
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
}

__attribute__((noinline)) ZubRValue* CompiledAdd(CInstance*, CInstance*, ZubRValue& result, int, ZubRValue** args) {
    result.val = args[0]->val + args[1]->val;
    result.kind = VALUE_REAL;
    return &result;
}

int g_vec3Index = -1;
int g_slots[3];

ZubRValue* Vec3Constructor(CInstance* self, CInstance*, ZubRValue& result, int, ZubRValue** args) {
    static ZubObjectBase* const statics = ZubKez_GetStaticObject(g_vec3Index);
    auto* object = reinterpret_cast<ZubObjectBase*>(self);
    ZubKez_SetObjectConstructorName(object, "kez_Script_Vec3");
    ZubKez_SetStaticObject(self, statics);
    for (int i = 0; i < 3; ++i) object->Add(g_slots[i], *static_cast<RValue*>(args[i]), kMemberFlags);
    return &result;
}

// The variable tables, the global object and the constructor in the script
// table, once.
RValue Vec3Method() {
    static const RValue method = [] {
        Code_Variable_Init(0, 8, 0);
        Code_Variable_CreateGlobal(0);
        static CompiledFunctionEntry entry{"kez_Script_Vec3", reinterpret_cast<void (*)()>(&Vec3Constructor), nullptr};
        const int position = Script_Add(entry.name, &entry);
        Script_Data(position)->m_flags |= SCRIPT_FLAG_CONSTRUCTOR;
        g_vec3Index = CALLABLE_SCRIPT_BASE + position;
        const char* names[3] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i) g_slots[i] = Code_Variable_FindAlloc_Slot_From_Name(nullptr, names[i]);
        RValue value{};
        ZubSetScriptRef(&value, &Vec3Constructor, nullptr);
        return value;
    }();
    return method;
}

RValue Number(double value) {
    RValue v{};
    v.val = value;
    v.kind = VALUE_REAL;
    return v;
}

void BM_MethodCall(benchmark::State& state) {
    RValue method{};
    ZubSetScriptRef(&method, &CompiledAdd, nullptr);
    RValue result = Number(0);
    for (auto _ : state) {
        RValue args[2] = {Number(0), Number(1)};
        for (int i = 0; i < kLoop; ++i) {
            Call_RValue(nullptr, &result, &method, 2, args);
            args[0] = result;
        }
        benchmark::DoNotOptimize(result.val);
    }
}
BENCHMARK(BM_MethodCall);

void BM_StdFunctionCall(benchmark::State& state) {
    const std::function<double(double, double)> add = [](double a, double b) { return a + b; };
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kLoop; ++i) sum = add(sum, 1.0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_StdFunctionCall);

void BM_LuaClosureCall(benchmark::State& state) { RunLua(state, "call_closure"); }
BENCHMARK(BM_LuaClosureCall);

// The structs made are freed after each batch, as a collector would.
void BM_NewVec3(benchmark::State& state) {
    RValue args[4] = {Vec3Method(), Number(1), Number(2), Number(3)};
    static ZubRValue made[kLoop];
    for (auto _ : state) {
        for (int i = 0; i < kLoop; ++i) {
            args[1].val = i;
            F_JSNewKezObject(made[i], nullptr, nullptr, 4, args);
        }
        benchmark::DoNotOptimize(made[kLoop - 1].pObj);
        for (ZubRValue& value : made) {
            ZubObjectBase::Free(value.pObj, true);
            value.kind = VALUE_UNDEFINED;
        }
    }
}
BENCHMARK(BM_NewVec3);

void BM_LuaSetmetatable(benchmark::State& state) { RunLua(state, "make_vec3"); }
BENCHMARK(BM_LuaSetmetatable);

}  // namespace

BENCHMARK_MAIN();
