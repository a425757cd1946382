// What a game Step costs: a Step stage over 10,000 instances whose compiled
// Step makes four member updates and one built-in call, against Lua 5.4
// running the same body as a method per table entry; and one member update
// of self (`self[hp] = self[hp] + 1`) against Lua's field read and write.
// Per-entity and per-update costs compare directly (items per second).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <lua.hpp>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Kez.h"
#include "Files/Code/Variable_Access.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Events.h"

int InitLLVM(SLLVMVars* vars) { return kez::InitLinkRecord(vars); }

namespace {

constexpr int kInstances = 10000;
constexpr int kLoop = 1000;
constexpr const char* kHandlerName = "kez_Object_obj_bench_members_Step_0";

__attribute__((noinline)) void F_BenchTouch(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    result.val = ZubGetReal(args, 0) * 0.5;
    result.kind = VALUE_REAL;
}

int lua_touch(lua_State* L) {
    lua_pushnumber(L, luaL_checknumber(L, 1) * 0.5);
    return 1;
}

}  // namespace

KEZ_VAR(px);
KEZ_VAR(py);
KEZ_VAR(vx);
KEZ_VAR(vy);
KEZ_VAR(ticks);
KEZ_VAR(hp);
KEZ_FN(bench_touch);

KEZ_EVENT(obj_bench_members, Step, 0) {
    self[vy] = self[vy] + 0.5;
    self[px] = self[px] + self[vx];
    self[py] = self[py] + self[vy];
    self[ticks] = self[ticks] + 1;
    bench_touch(self[py]);
}

KEZ_SCRIPT(scr_bench_member_updates, n) {
    for (int i = 0; i < kLoop; ++i) self[hp] = self[hp] + 1;
    return n;
}

namespace {

SLLVMVars& Linked() {
    static SLLVMVars& vars = *[] {
        Function_Add("bench_touch", F_BenchTouch, 1, true);
        static SLLVMVars linked;
        InitLLVM(&linked);
        if (!Code_Link_Join(&linked)) std::abort();
        return &linked;
    }();
    return vars;
}

int CodeIndex(const SLLVMVars& vars) {
    for (uint32_t i = 0; i < vars.numCompiledFunctions; ++i)
        if (std::strcmp(vars.pCompiledFunctions[i].name, kHandlerName) == 0) return static_cast<int>(i);
    std::abort();
}

void SetMember(ZubObjectBase* object, const char* name, double number) {
    ZubRValue value(number);
    Variable_SetValue_Direct(object, Code_Variable_FindAlloc_Slot_From_Name(nullptr, name), ARRAY_INDEX_NO_INDEX,
                             &value);
}

// The members a game object carries, the bench's among them.
void GiveMembers(ZubObjectBase* object) {
    for (const char* name : {"hp", "mp", "state", "target", "timer", "px", "py", "vx", "vy", "ticks"})
        SetMember(object, name, 1.0);
}

// A room of kInstances instances of one type with the Step above.
void BuildRoom() {
    static bool built = [] {
        const SLLVMVars& vars = Linked();
        Object_Init();
        const int index = Object_Add();
        auto* event = new CEvent();
        event->m_owner = index;
        event->m_code = new CCode(CodeIndex(vars), false);
        Object_Data(index)->m_eventsMap->Insert(EventKey(EVENT_STEP, 0), event);
        Create_Object_Lists();
        static CRoom room;
        Run_Room = &room;
        for (int i = 0; i < kInstances; ++i) {
            CInstance* instance = room.AddInstance(0.0f, 0.0f, index);
            instance->i_flags |= INSTANCE_CREATED;
            GiveMembers(instance);
        }
        return true;
    }();
    (void)built;
}

void BM_KezStep(benchmark::State& state) {
    BuildRoom();
    for (auto _ : state) HandleStep(0);
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_KezStep)->Unit(benchmark::kMicrosecond);

void BM_KezMemberUpdate(benchmark::State& state) {
    Linked();
    CInstance* self = CInstance::Alloc(0.0f, 0.0f, 900001, -1, false);
    GiveMembers(self);
    ZubRValue one(1.0), result;
    ZubRValue* args[1] = {&one};
    for (auto _ : state) kez_Script_scr_bench_member_updates(self, self, result, 1, args);
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_KezMemberUpdate);

const char kLuaCode[] = R"lua(
local touch = touch
local Object = {}
Object.__index = Object
function Object:step()
  self.vy = self.vy + 0.5
  self.px = self.px + self.vx
  self.py = self.py + self.vy
  self.ticks = self.ticks + 1
  touch(self.py)
end
local function new_object()
  return setmetatable({hp = 1, mp = 1, state = 1, target = 1, timer = 1,
                       px = 1, py = 1, vx = 1, vy = 1, ticks = 1}, Object)
end
objects = {}
for i = 1, 10000 do objects[i] = new_object() end
function frame()
  for i = 1, #objects do local o = objects[i]; o:step() end
end
local one = new_object()
function member_updates(n)
  local self = one
  for i = 1, n do self.hp = self.hp + 1 end
end
)lua";

lua_State* Lua() {
    static lua_State* state = [] {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        lua_register(L, "touch", lua_touch);
        if (luaL_dostring(L, kLuaCode) != LUA_OK) {
            std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
            std::abort();
        }
        return L;
    }();
    return state;
}

void BM_LuaStep(benchmark::State& state) {
    lua_State* L = Lua();
    for (auto _ : state) {
        lua_getglobal(L, "frame");
        lua_call(L, 0, 0);
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_LuaStep)->Unit(benchmark::kMicrosecond);

void BM_LuaMemberUpdate(benchmark::State& state) {
    lua_State* L = Lua();
    for (auto _ : state) {
        lua_getglobal(L, "member_updates");
        lua_pushinteger(L, kLoop);
        lua_call(L, 1, 0);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
}
BENCHMARK(BM_LuaMemberUpdate);

}  // namespace

BENCHMARK_MAIN();
