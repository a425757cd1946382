// Instance collision tests over 10k instances against their baselines:
// box-only Collision_Rectangle and Collision_Instance against a plain loop
// over axis-aligned boxes; rotated-rectangle instances against Box2D's
// b2TestOverlap on the same rotated boxes as polygons.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <random>
#include <vector>

#include "Files/Instance/Instance_Class.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

constexpr int kInstances = 10000;
constexpr float kRoom = 1000.0f;
constexpr float kHalf = 16.0f;  // half the sprite size
constexpr float kDegToRad = 3.14159265f / 180.0f;

// The query rectangle and the probe's position.
constexpr float kQueryLeft = 400.0f, kQueryTop = 400.0f, kQueryRight = 520.0f, kQueryBottom = 520.0f;
constexpr float kProbeX = 500.0f, kProbeY = 500.0f;

struct Placement {
    float x, y, angle;
};

const std::vector<Placement>& Placements() {
    static const std::vector<Placement> placements = [] {
        std::mt19937 random(3);
        std::uniform_real_distribution<float> position(0.0f, kRoom);
        std::uniform_real_distribution<float> angle(0.0f, 360.0f);
        std::vector<Placement> out;
        for (int i = 0; i < kInstances; ++i) out.push_back({position(random), position(random), angle(random)});
        return out;
    }();
    return placements;
}

int SquareSprite(int kind) {
    const int index = Sprite_AddEmpty();
    CSprite* sprite = Sprite_Data(index);
    sprite->width = sprite->height = 32;
    sprite->bbox = {0.0f, 0.0f, 31.0f, 31.0f};
    sprite->xorigin = sprite->yorigin = 16;
    sprite->numFrames = 1;
    sprite->collisionKind = kind;
    return index;
}

// 10k instances and a probe, boxes computed; rotated ones turned and with
// rotated-rectangle collision.
struct Scene {
    std::vector<CInstance*> instances;
    CInstance* probe;

    explicit Scene(bool rotated) {
        const int sprite = SquareSprite(rotated ? COLLISION_KIND_ROTATED_RECT : COLLISION_KIND_BOX);
        int id = 100000;
        for (const Placement& p : Placements())
            instances.push_back(Make(p.x, p.y, rotated ? p.angle : 0.0f, sprite, id++));
        probe = Make(kProbeX, kProbeY, rotated ? 30.0f : 0.0f, sprite, id);
    }

    static CInstance* Make(float x, float y, float angle, int sprite, int id) {
        CInstance* instance = CInstance::Alloc(x, y, id, -1, false);
        instance->SetSpriteIndex(sprite);
        instance->SetImageAngle(angle);
        instance->Compute_BoundingBox(false);
        return instance;
    }
};

Scene& BoxScene() {
    static Scene scene(false);
    return scene;
}

Scene& RotatedScene() {
    static Scene scene(true);
    return scene;
}

struct Box {
    float left, top, right, bottom;
};

std::vector<Box> Boxes(const Scene& scene) {
    std::vector<Box> boxes;
    for (const CInstance* instance : scene.instances)
        boxes.push_back({instance->i_bbox.left, instance->i_bbox.top, instance->i_bbox.right, instance->i_bbox.bottom});
    return boxes;
}

bool Overlaps(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// ---------------------------------------------------------------- box only

void BM_CollisionRectangle_Box(benchmark::State& state) {
    Scene& scene = BoxScene();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (CInstance* instance : scene.instances)
            hits += instance->Collision_Rectangle(kQueryLeft, kQueryTop, kQueryRight, kQueryBottom, false);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_CollisionRectangle_Box);

void BM_AABBLoop_Rectangle(benchmark::State& state) {
    const std::vector<Box> boxes = Boxes(BoxScene());
    const Box query{kQueryLeft, kQueryTop, kQueryRight, kQueryBottom};
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Box& box : boxes) hits += Overlaps(box, query);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_AABBLoop_Rectangle);

void BM_CollisionInstance_Box(benchmark::State& state) {
    Scene& scene = BoxScene();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (CInstance* instance : scene.instances) hits += scene.probe->Collision_Instance(instance, false);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_CollisionInstance_Box);

void BM_AABBLoop_Instance(benchmark::State& state) {
    Scene& scene = BoxScene();
    const std::vector<Box> boxes = Boxes(scene);
    const CInstanceBBox& p = scene.probe->i_bbox;
    const Box probe{p.left, p.top, p.right, p.bottom};
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Box& box : boxes) hits += Overlaps(box, probe);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_AABBLoop_Instance);

// ---------------------------------------------------------------- rotated

void BM_CollisionRectangle_Rotated(benchmark::State& state) {
    Scene& scene = RotatedScene();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (CInstance* instance : scene.instances)
            hits += instance->Collision_Rectangle(kQueryLeft, kQueryTop, kQueryRight, kQueryBottom, false);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_CollisionRectangle_Rotated);

void BM_CollisionInstance_Rotated(benchmark::State& state) {
    Scene& scene = RotatedScene();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (CInstance* instance : scene.instances) hits += scene.probe->Collision_Instance(instance, false);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_CollisionInstance_Rotated);

// The same squares as Box2D polygons with their transforms.
struct Polygons {
    b2PolygonShape shape;
    std::vector<b2Transform> transforms;
    b2Transform query;
    b2Transform probe;
    b2PolygonShape queryShape;
    std::vector<b2AABB> aabbs;
    b2AABB probeAabb;
    b2AABB queryAabb;

    Polygons() {
        shape.SetAsBox(kHalf, kHalf);
        for (const Placement& p : Placements()) {
            b2Transform xf;
            xf.Set(b2Vec2(p.x, p.y), -p.angle * kDegToRad);
            transforms.push_back(xf);
            b2AABB aabb;
            shape.ComputeAABB(&aabb, xf, 0);
            aabbs.push_back(aabb);
        }
        probe.Set(b2Vec2(kProbeX, kProbeY), -30.0f * kDegToRad);
        shape.ComputeAABB(&probeAabb, probe, 0);
        const float hw = (kQueryRight - kQueryLeft) / 2, hh = (kQueryBottom - kQueryTop) / 2;
        queryShape.SetAsBox(hw, hh);
        query.Set(b2Vec2(kQueryLeft + hw, kQueryTop + hh), 0.0f);
        queryShape.ComputeAABB(&queryAabb, query, 0);
    }
};

const Polygons& Box2DPolygons() {
    static const Polygons polygons;
    return polygons;
}

void BM_Box2D_TestOverlap_Rectangle(benchmark::State& state) {
    const Polygons& p = Box2DPolygons();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const b2Transform& xf : p.transforms) hits += b2TestOverlap(&p.shape, 0, &p.queryShape, 0, xf, p.query);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_Box2D_TestOverlap_Rectangle);

void BM_Box2D_TestOverlap_Instance(benchmark::State& state) {
    const Polygons& p = Box2DPolygons();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const b2Transform& xf : p.transforms) hits += b2TestOverlap(&p.shape, 0, &p.shape, 0, xf, p.probe);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_Box2D_TestOverlap_Instance);

// Box2D as a broad phase uses it: the polygon test only where the AABBs meet.
void BM_Box2D_AABBThenOverlap_Instance(benchmark::State& state) {
    const Polygons& p = Box2DPolygons();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (size_t i = 0; i < p.transforms.size(); ++i)
            hits += b2TestOverlap(p.aabbs[i], p.probeAabb) &&
                    b2TestOverlap(&p.shape, 0, &p.shape, 0, p.transforms[i], p.probe);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_Box2D_AABBThenOverlap_Instance);

void BM_Box2D_AABBThenOverlap_Rectangle(benchmark::State& state) {
    const Polygons& p = Box2DPolygons();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (size_t i = 0; i < p.transforms.size(); ++i)
            hits += b2TestOverlap(p.aabbs[i], p.queryAabb) &&
                    b2TestOverlap(&p.shape, 0, &p.queryShape, 0, p.transforms[i], p.query);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_Box2D_AABBThenOverlap_Rectangle);

}  // namespace

BENCHMARK_MAIN();
