// 10,000 moving 16 x 16 boxes: each step moves every box, brings the index
// up to date and searches it once per box. The engine's collision tree
// (UpdateTree over the dirty list, then Search) against Box2D's
// b2DynamicTree, Boost.Geometry's rtree<quadratic<6, 2>> and a brute-force
// pass over all pairs.
#include <benchmark/benchmark.h>
#include <box2d/b2_dynamic_tree.h>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>
#include <random>
#include <vector>

#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Files/Sprite/Sprite_Class.h"

namespace {

constexpr int kBoxes = 10000;
constexpr float kRoom = 2000.0f;
constexpr float kSize = 16.0f;

struct Box {
    float x, y, vx, vy;
};

std::vector<Box> StartBoxes() {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> position(0.0f, kRoom - kSize), speed(-2.0f, 2.0f);
    std::vector<Box> boxes;
    for (int i = 0; i < kBoxes; ++i) boxes.push_back({position(random), position(random), speed(random), speed(random)});
    return boxes;
}

void Step(Box& box) {
    box.x += box.vx;
    box.y += box.vy;
    if (box.x < 0 || box.x > kRoom - kSize) box.vx = -box.vx;
    if (box.y < 0 || box.y > kRoom - kSize) box.vy = -box.vy;
}

bool CountHit(CInstance*, void* count) {
    ++*static_cast<int64_t*>(count);
    return true;
}

void BM_EngineTree(benchmark::State& state) {
    Sprite_Init();
    const int sprite = Sprite_AddEmpty();
    CSprite* s = Sprite_Data(sprite);
    s->width = s->height = static_cast<int>(kSize);
    s->bbox = {0, 0, kSize - 1, kSize - 1};
    s->numFrames = 1;
    s->collisionKind = COLLISION_KIND_BOX;
    const int type = Object_Add();
    Object_Data(type)->m_flags |= OBJECT_FLAG_IN_COLLISION;
    CleanCollisions();
    std::vector<Box> boxes = StartBoxes();
    std::vector<CInstance*> instances;
    for (int i = 0; i < kBoxes; ++i) {
        CInstance* instance = CInstance::Alloc(boxes[i].x, boxes[i].y, 100000 + i, type, false);
        instance->SetSpriteIndex(sprite);
        instances.push_back(instance);
    }
    UpdateTree();
    CollisionTree* tree = GetCollisionTreeForDomain(CollisionDomain::ROOM);
    int64_t hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBoxes; ++i) {
            Step(boxes[i]);
            instances[i]->SetPosition(boxes[i].x, boxes[i].y);
        }
        UpdateTree();
        for (CInstance* instance : instances) {
            const CollisionTree::Rect rect = NormalisedRect(instance->i_bbox);
            int found = 0;
            tree->Search(tree->m_root, &rect, found, CountHit, &hits);
        }
    }
    benchmark::DoNotOptimize(hits);
    for (CInstance* instance : instances) delete instance;
    CleanCollisions();
    Object_Delete(type);
    Sprite_Init();
}

struct Box2DQuery {
    int64_t hits = 0;
    bool QueryCallback(int32) {
        ++hits;
        return true;
    }
};

void BM_Box2DDynamicTree(benchmark::State& state) {
    std::vector<Box> boxes = StartBoxes();
    b2DynamicTree tree;
    std::vector<int32> proxies;
    const auto aabb = [](const Box& b) {
        b2AABB box;
        box.lowerBound.Set(b.x, b.y);
        box.upperBound.Set(b.x + kSize, b.y + kSize);
        return box;
    };
    for (const Box& box : boxes) proxies.push_back(tree.CreateProxy(aabb(box), nullptr));
    Box2DQuery query;
    for (auto _ : state) {
        for (int i = 0; i < kBoxes; ++i) {
            const b2Vec2 before(boxes[i].x, boxes[i].y);
            Step(boxes[i]);
            tree.MoveProxy(proxies[i], aabb(boxes[i]), b2Vec2(boxes[i].x, boxes[i].y) - before);
        }
        for (const Box& box : boxes) tree.Query(&query, aabb(box));
    }
    benchmark::DoNotOptimize(query.hits);
}

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BPoint = bg::model::point<float, 2, bg::cs::cartesian>;
using BBox = bg::model::box<BPoint>;
using BValue = std::pair<BBox, int>;

void BM_BoostRTree(benchmark::State& state) {
    std::vector<Box> boxes = StartBoxes();
    const auto box = [](const Box& b) { return BBox(BPoint(b.x, b.y), BPoint(b.x + kSize, b.y + kSize)); };
    bgi::rtree<BValue, bgi::quadratic<6, 2>> tree;
    for (int i = 0; i < kBoxes; ++i) tree.insert({box(boxes[i]), i});
    int64_t hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBoxes; ++i) {
            tree.remove(BValue{box(boxes[i]), i});
            Step(boxes[i]);
            tree.insert({box(boxes[i]), i});
        }
        for (const Box& b : boxes)
            tree.query(bgi::intersects(box(b)), boost::iterators::make_function_output_iterator([&](const BValue&) { ++hits; }));
    }
    benchmark::DoNotOptimize(hits);
}

void BM_BruteForce(benchmark::State& state) {
    std::vector<Box> boxes = StartBoxes();
    int64_t hits = 0;
    for (auto _ : state) {
        for (Box& b : boxes) Step(b);
        for (const Box& a : boxes)
            for (const Box& b : boxes)
                hits += !(a.x > b.x + kSize || b.x > a.x + kSize || a.y > b.y + kSize || b.y > a.y + kSize);
    }
    benchmark::DoNotOptimize(hits);
}

BENCHMARK(BM_EngineTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Box2DDynamicTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostRTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BruteForce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
