// Collision queries over 1k and 10k still 16 x 16 instances in a room:
// instance_place and collision_rectangle_list (the engine commands behind
// them) and the compiled-code position_meeting, against Box2D's
// b2DynamicTree::Query over the same boxes and a brute-force scan.
#include <benchmark/benchmark.h>
#include <box2d/b2_dynamic_tree.h>

#include <random>
#include <vector>

#include "Files/Code/RValue.h"
#include "Files/Function/Function_Instance.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Collision_Query.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Support/DS_List.h"

namespace {

constexpr float kRoom = 2000.0f;
constexpr float kSize = 16.0f;
constexpr int kQueries = 1000;

struct Scene {
    CRoom room;
    int type = -1;
    int probeType = -1;
    CInstance* probe = nullptr;
    std::vector<CInstance*> instances;
    std::vector<std::pair<float, float>> queries;

    explicit Scene(int count) {
        g_fGarbageCollection = 0;
        Sprite_Init();
        const int sprite = Sprite_AddEmpty();
        CSprite* s = Sprite_Data(sprite);
        s->width = s->height = static_cast<int>(kSize);
        s->bbox = {0, 0, kSize - 1, kSize - 1};
        s->numFrames = 1;
        s->collisionKind = COLLISION_KIND_BOX;
        type = Object_Add();
        probeType = Object_Add();
        Object_Data(type)->m_spriteIndex = sprite;
        Object_Data(probeType)->m_spriteIndex = sprite;
        Run_Room = &room;
        CleanCollisions();
        std::mt19937 random(5);
        std::uniform_real_distribution<float> position(0.0f, kRoom - kSize);
        for (int i = 0; i < count; ++i) {
            CInstance* instance = room.AddInstance(position(random), position(random), type);
            instance->i_flags |= INSTANCE_CREATED;
            instances.push_back(instance);
        }
        probe = room.AddInstance(0, 0, probeType);
        probe->i_flags |= INSTANCE_CREATED;
        for (int i = 0; i < kQueries; ++i) queries.emplace_back(position(random), position(random));
        ShouldUseFastCollision(type, nullptr);
        UpdateTree();
    }
    ~Scene() {
        room.ClearInstances(false);
        Run_Room = nullptr;
        CleanCollisions();
        Object_Init();
        Sprite_Init();
    }
};

void BM_InstancePlace(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    int64_t hits = 0;
    for (auto _ : state)
        for (const auto& [x, y] : scene.queries)
            hits += Command_InstancePlace(scene.probe, scene.type, nullptr, x, y) != nullptr;
    benchmark::DoNotOptimize(hits);
}

void BM_CollisionRectangleList(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    CDS_List list;
    for (auto _ : state)
        for (const auto& [x, y] : scene.queries) {
            list.Clear();
            Command_CollisionRectangle(nullptr, x, y, x + 64, y + 64, CollisionDomain::ROOM, scene.type, false, false,
                                       &list);
        }
    benchmark::DoNotOptimize(list.Size());
}

void BM_PositionMeeting(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    int64_t hits = 0;
    for (auto _ : state)
        for (const auto& [x, y] : scene.queries)
            hits += ZubKez_position_meeting(scene.probe, nullptr, scene.type, x, y);
    benchmark::DoNotOptimize(hits);
}

struct Box2DCount {
    int64_t hits = 0;
    bool QueryCallback(int32) {
        ++hits;
        return true;
    }
};

void BM_Box2DQuery(benchmark::State& state) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> position(0.0f, kRoom - kSize);
    b2DynamicTree tree;
    for (int i = 0; i < state.range(0); ++i) {
        b2AABB box;
        box.lowerBound.Set(position(random), position(random));
        box.upperBound = box.lowerBound + b2Vec2(kSize, kSize);
        tree.CreateProxy(box, nullptr);
    }
    std::vector<b2AABB> queries;
    for (int i = 0; i < kQueries; ++i) {
        b2AABB box;
        box.lowerBound.Set(position(random), position(random));
        box.upperBound = box.lowerBound + b2Vec2(64, 64);
        queries.push_back(box);
    }
    Box2DCount count;
    for (auto _ : state)
        for (const b2AABB& query : queries) tree.Query(&count, query);
    benchmark::DoNotOptimize(count.hits);
}

void BM_BruteForce(benchmark::State& state) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> position(0.0f, kRoom - kSize);
    std::vector<std::pair<float, float>> boxes, queries;
    for (int i = 0; i < state.range(0); ++i) boxes.emplace_back(position(random), position(random));
    for (int i = 0; i < kQueries; ++i) queries.emplace_back(position(random), position(random));
    int64_t hits = 0;
    for (auto _ : state)
        for (const auto& [qx, qy] : queries)
            for (const auto& [bx, by] : boxes)
                hits += !(qx > bx + kSize || bx > qx + 64 || qy > by + kSize || by > qy + 64);
    benchmark::DoNotOptimize(hits);
}

BENCHMARK(BM_InstancePlace)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollisionRectangleList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PositionMeeting)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2DQuery)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BruteForce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
