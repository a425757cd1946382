// One Step stage over 10,000 instances whose type has a trivial compiled
// Step handler (HandleStep), against a plain loop of virtual calls over a
// std::vector (the floor) and against Lua 5.4 calling one method per table
// entry. One iteration is one frame's Step stage.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <lua.hpp>

#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Kez.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Lists.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Events.h"

namespace {

constexpr int kInstances = 10000;
constexpr const char* kHandlerName = "kez_Object_obj_bench_step_Step_0";

int64_t g_steps = 0;

__attribute__((noinline)) void StepHandler(CInstance*, CInstance*) { ++g_steps; }

const kez::Registration g_stepRegistration{kHandlerName, reinterpret_cast<void (*)()>(&StepHandler), nullptr};

int CodeIndex(const SLLVMVars& vars) {
    for (uint32_t i = 0; i < vars.numCompiledFunctions; ++i)
        if (std::strcmp(vars.pCompiledFunctions[i].name, kHandlerName) == 0) return static_cast<int>(i);
    std::abort();
}

// A room of kInstances instances of one type with a Step handler.
void BuildRoom() {
    static bool built = [] {
        static SLLVMVars vars;
        kez::InitLinkRecord(&vars);
        if (!Code_Link_Join(&vars)) std::abort();
        Object_Init();
        const int index = Object_Add();
        auto* event = new CEvent();
        event->m_owner = index;
        event->m_code = new CCode(CodeIndex(vars), false);
        Object_Data(index)->m_eventsMap->Insert(EventKey(EVENT_STEP, 0), event);
        Create_Object_Lists();
        static CRoom room;
        Run_Room = &room;
        for (int i = 0; i < kInstances; ++i) room.AddInstance(0.0f, 0.0f, index)->i_flags |= INSTANCE_CREATED;
        return true;
    }();
    (void)built;
}

void BM_HandleStep(benchmark::State& state) {
    BuildRoom();
    for (auto _ : state) HandleStep(0);
    benchmark::DoNotOptimize(g_steps);
}
BENCHMARK(BM_HandleStep)->Unit(benchmark::kMicrosecond);

struct Stepper {
    virtual ~Stepper() = default;
    virtual void Step() = 0;
};

struct Counter : Stepper {
    int64_t steps = 0;
    void Step() override { ++steps; }
};

void BM_VirtualCallLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Stepper>> objects;
    for (int i = 0; i < kInstances; ++i) objects.push_back(std::make_unique<Counter>());
    for (auto _ : state)
        for (const auto& object : objects) object->Step();
    benchmark::DoNotOptimize(objects.data());
}
BENCHMARK(BM_VirtualCallLoop)->Unit(benchmark::kMicrosecond);

constexpr const char* kLuaSetUp = R"(
local Object = {}
Object.__index = Object
function Object:step() self.steps = self.steps + 1 end
objects = {}
for i = 1, 10000 do objects[i] = setmetatable({steps = 0}, Object) end
function frame()
  for i = 1, #objects do local o = objects[i]; o:step() end
end
)";

void BM_LuaMethodPerEntry(benchmark::State& state) {
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    if (luaL_dostring(lua, kLuaSetUp) != LUA_OK) std::abort();
    for (auto _ : state) {
        lua_getglobal(lua, "frame");
        if (lua_pcall(lua, 0, 0, 0) != LUA_OK) std::abort();
    }
    lua_close(lua);
}
BENCHMARK(BM_LuaMethodPerEntry)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
