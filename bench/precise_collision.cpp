// Precise instance-against-instance tests of a 32 x 32 disc sprite, at scale
// 1 and at scale 1.5 turned 30 degrees, against Box2D's b2TestOverlap on the
// convex hull of the same sprite (at most 8 corners).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <random>
#include <vector>

#include "Files/Function/Function_Sprite_Mask.h"
#include "Files/Graphics/Graphics_Bitmap32.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

constexpr int kPairs = 1000;
constexpr int kSize = 32;

int DiscSprite() {
    Sprite_Init();
    const int index = Sprite_AddEmpty();
    CSprite* sprite = Sprite_Data(index);
    sprite->width = sprite->height = kSize;
    sprite->numFrames = 1;
    sprite->xorigin = sprite->yorigin = kSize / 2;
    auto* bitmap = new CBitmap32(kSize, kSize, 0xFFFFFF);
    uint32_t* pixels = bitmap->GetData().pixels;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = x - 15.5f, dy = y - 15.5f;
            if (dx * dx + dy * dy > 16.0f * 16.0f) pixels[y * kSize + x] &= 0x00FFFFFFu;
        }
    sprite->bitmaps.push_back(bitmap);
    sprite->collisionKind = COLLISION_KIND_PRECISE;
    sprite->ComputeMask(true, BBOX_MODE_FULL_IMAGE, {}, BBOX_KIND_PRECISE, 0);
    return index;
}

struct Pair {
    float ax, ay, bx, by;
};

std::vector<Pair> Pairs() {
    std::mt19937 random(9);
    std::uniform_real_distribution<float> position(0.0f, 1000.0f), offset(-40.0f, 40.0f);
    std::vector<Pair> pairs;
    for (int i = 0; i < kPairs; ++i) {
        const float x = position(random), y = position(random);
        pairs.push_back({x, y, x + offset(random), y + offset(random)});
    }
    return pairs;
}

void BM_PreciseInstances(benchmark::State& state) {
    const float scale = state.range(0) == 0 ? 1.0f : 1.5f;
    const float angle = state.range(0) == 0 ? 0.0f : 30.0f;
    const int sprite = DiscSprite();
    std::vector<CInstance*> instances;
    int id = 100000;
    for (const Pair& p : Pairs())
        for (const auto& [x, y] : {std::pair{p.ax, p.ay}, std::pair{p.bx, p.by}}) {
            CInstance* instance = CInstance::Alloc(x, y, id++, -1, false);
            instance->SetSpriteIndex(sprite);
            instance->SetImageScaleX(scale);
            instance->SetImageScaleY(scale);
            instance->SetImageAngle(angle);
            instance->Compute_BoundingBox(false);
            instances.push_back(instance);
        }
    int64_t hits = 0;
    for (auto _ : state)
        for (size_t i = 0; i < instances.size(); i += 2)
            hits += instances[i]->Collision_Instance(instances[i + 1], false);
    benchmark::DoNotOptimize(hits);
    state.counters["tests/s"] =
        benchmark::Counter(static_cast<double>(kPairs), benchmark::Counter::kIsIterationInvariantRate);
    for (CInstance* instance : instances) delete instance;
    Sprite_Init();
}

void BM_Box2DHullOverlap(benchmark::State& state) {
    const float scale = state.range(0) == 0 ? 1.0f : 1.5f;
    const float angle = state.range(0) == 0 ? 0.0f : 30.0f * 3.1415927f / 180.0f;
    const int sprite = DiscSprite();
    std::vector<b2Vec2> corners;
    for (const HullPt& p : GenConvHull(Sprite_Data(sprite), b2_maxPolygonVertices, 0))
        corners.emplace_back(p.x * scale, p.y * scale);
    b2PolygonShape shape;
    shape.Set(corners.data(), static_cast<int32>(corners.size()));
    std::vector<std::pair<b2Transform, b2Transform>> transforms;
    for (const Pair& p : Pairs())
        transforms.push_back({b2Transform({p.ax, p.ay}, b2Rot(-angle)), b2Transform({p.bx, p.by}, b2Rot(-angle))});
    int64_t hits = 0;
    for (auto _ : state)
        for (const auto& [a, b] : transforms) hits += b2TestOverlap(&shape, 0, &shape, 0, a, b);
    benchmark::DoNotOptimize(hits);
    state.counters["tests/s"] =
        benchmark::Counter(static_cast<double>(kPairs), benchmark::Counter::kIsIterationInvariantRate);
    Sprite_Init();
}

BENCHMARK(BM_PreciseInstances)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2DHullOverlap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
