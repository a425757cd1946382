#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "CollisionFixture.h"
#include "Files/Run/RTree.h"

namespace {

using Tree = RTree<int*, float, float, 6, 2>;

std::vector<int*> SearchAll(const Tree& tree, const Tree::Rect& rect) {
    std::vector<int*> found;
    int count = 0;
    tree.Search(tree.m_root, &rect, count, [](int* data, void* out) {
        static_cast<std::vector<int*>*>(out)->push_back(data);
        return true;
    }, &found);
    EXPECT_EQ(count, static_cast<int>(found.size()));
    std::sort(found.begin(), found.end());
    return found;
}

void Insert(Tree& tree, const Tree::Rect& rect, int* data) { tree.InsertRect({rect, nullptr, data}, &tree.m_root, 0); }

TEST(CollisionTree, SeventhEntrySplitsTheRootLeafIntoTwoLeaves) {
    Tree tree(1024);
    int data[7];
    for (int i = 0; i < 6; ++i) Insert(tree, {i * 10.0f, 0, i * 10.0f + 5, 5}, &data[i]);
    EXPECT_EQ(tree.m_root->m_level, 0) << "a root leaf holds up to six";
    EXPECT_EQ(tree.m_root->m_count, 6);
    Insert(tree, {60, 0, 65, 5}, &data[6]);
    ASSERT_EQ(tree.m_root->m_level, 1);
    ASSERT_EQ(tree.m_root->m_count, 2);
    int total = 0;
    for (int i = 0; i < 2; ++i) {
        const Tree::Node* leaf = tree.m_root->m_branch[i].m_child;
        EXPECT_EQ(leaf->m_level, 0);
        EXPECT_GE(leaf->m_count, 2);
        total += leaf->m_count;
    }
    EXPECT_EQ(total, 7);
}

TEST(CollisionTree, RemovalReinsertsUnderfullLeavesAndShrinksTheRoot) {
    Tree tree(4);  // small blocks: the pool grows several times
    int data[7];
    for (int i = 0; i < 7; ++i) Insert(tree, {i * 10.0f, 0, i * 10.0f + 5, 5}, &data[i]);
    ASSERT_EQ(tree.m_root->m_level, 1);
    const Tree::Rect all{-100, -100, 1000, 1000};
    // Empty one leaf down to a single entry: it is reinserted and the root,
    // left with one child, is replaced by it.
    const Tree::Node* leaf = tree.m_root->m_branch[0].m_child;
    std::vector<int*> inLeaf;
    for (int i = 0; i < leaf->m_count; ++i) inLeaf.push_back(leaf->m_branch[i].m_data);
    for (size_t i = 0; i + 1 < inLeaf.size(); ++i)
        EXPECT_FALSE(tree.RemoveRect(&all, inLeaf[i], &tree.m_root)) << "found and removed";
    EXPECT_EQ(tree.m_root->m_level, 0);
    EXPECT_EQ(SearchAll(tree, all).size(), 7 - (inLeaf.size() - 1));
    EXPECT_TRUE(tree.RemoveRect(&all, inLeaf[0], &tree.m_root)) << "already gone";
    // A rect that misses the entry does not find it in an inner node.
    for (int i = 0; i < 7; ++i) Insert(tree, {i * 10.0f + 100, 0, i * 10.0f + 105, 5}, &data[i]);
    const Tree::Rect elsewhere{-50, 50, -40, 60};
    EXPECT_TRUE(tree.RemoveRect(&elsewhere, &data[0], &tree.m_root));
}

TEST(CollisionTree, SearchMatchesBruteForceThroughInsertsAndRemovals) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> position(0.0f, 500.0f), size(0.0f, 30.0f);
    Tree tree(1024);
    std::vector<int> ids(600);
    std::vector<Tree::Rect> rects(ids.size());
    std::vector<bool> present(ids.size(), false);
    for (int round = 0; round < 3000; ++round) {
        const size_t i = random() % ids.size();
        if (present[i]) {
            // Remove through a stale rect half of the time: the fallback is
            // the whole tree's cover.
            Tree::Rect stale{-1, -1, -1, -1};
            const Tree::Rect* rect = (round & 1) ? &rects[i] : &stale;
            if (tree.RemoveRect(rect, &ids[i], &tree.m_root)) {
                const Tree::Rect cover = Tree::NodeCover(tree.m_root);
                ASSERT_FALSE(tree.RemoveRect(&cover, &ids[i], &tree.m_root));
            }
            present[i] = false;
        } else {
            const float x = position(random), y = position(random);
            rects[i] = {x, y, x + size(random), y + size(random)};
            Insert(tree, rects[i], &ids[i]);
            present[i] = true;
        }
        if (round % 100 != 0) continue;
        const float x = position(random), y = position(random);
        const Tree::Rect query{x, y, x + 60, y + 60};
        std::vector<int*> expected;
        for (size_t k = 0; k < ids.size(); ++k)
            if (present[k] && Tree::Overlap(&query, &rects[k])) expected.push_back(&ids[k]);
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(SearchAll(tree, query), expected) << "round " << round;
    }
}

TEST(CollisionTree, CallbackStopsTheWholeSearch) {
    Tree tree(1024);
    int data[20];
    for (int i = 0; i < 20; ++i) Insert(tree, {0, 0, 10, 10}, &data[i]);
    int count = 0, calls = 0;
    const Tree::Rect rect{5, 5, 5, 5};
    EXPECT_FALSE(tree.Search(tree.m_root, &rect, count, [](int*, void* calls) { return ++*static_cast<int*>(calls) < 3; },
                             &calls));
    EXPECT_EQ(calls, 3);
    count = 0;
    EXPECT_TRUE(tree.Search(tree.m_root, &rect, count, nullptr, nullptr)) << "without a callback it counts";
    EXPECT_EQ(count, 20);
}

TEST(CollisionTree, LineOverlapTakesTheRectAsHalfOpenPixels) {
    const Tree::Rect rect{10, 10, 20, 20};
    struct Case {
        Tree::Line line;
        bool hit;
    };
    const Case cases[] = {
        {{10, 0, 0, 30}, true},     // straight down the left edge
        {{21, 0, 0, 30}, false},    // starts at max x + 1
        {{20.5f, 0, 0, 30}, true},  // inside the last pixel column
        {{0, 15, 5, 0}, false},     // ends before the rect
        {{0, 15, 10, 0}, true},     // ends on the left edge
        {{0, 0, 40, 40}, true},     // diagonal through
        {{0, 21, 40, 0}, false},    // below, at max y + 1
        {{0, 0, 40, 4}, false},     // passes above
        {{0, 40, 40, -40}, true},   // rising diagonal
        {{25, 30, 10, -30}, false},  // right of the rect
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tree::Overlap(&c.line, &rect), c.hit)
            << c.line.x << "," << c.line.y << " +" << c.line.vx << "," << c.line.vy;
}

}  // namespace
