// Two-dimensional R-tree with the quadratic split (Guttman), over pooled
// nodes. Entries carry a data pointer; searches report each overlapping entry
// to a callback that may stop the walk.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Platform/Console.h"

[[noreturn]] inline void RTreeAssertionFailed(const char* function, const char* condition) {
    dbg_csol.Output("Assertion failed: %s (RTree.h, %s)\n", condition, function);
    std::abort();
}
#define RTREE_ASSERT(cond) ((cond) ? (void)0 : RTreeAssertionFailed(__func__, #cond))

template <class DATATYPE, class ELEMTYPE, class ELEMTYPEREAL, int TMAXNODES = 6, int TMINNODES = 2>
class RTree {
public:
    static constexpr int MAXNODES = TMAXNODES;
    static constexpr int MINNODES = TMINNODES;

    struct Rect {
        ELEMTYPE minX, minY, maxX, maxY;
    };
    struct Node;
    struct Branch {
        Rect m_rect;
        Node* m_child;  // inner nodes
        DATATYPE m_data;  // leaves
    };
    struct Node {
        int m_count;
        int m_level;  // 0 for leaves; -1 while fresh
        Branch m_branch[MAXNODES];
        bool IsLeaf() const { return m_level == 0; }
    };
    // A segment from (x, y) along (vx, vy), always stored with vx >= 0.
    struct Line {
        ELEMTYPE x, y, vx, vy;
    };
    // Returns false to stop the search.
    using Callback = bool (*)(DATATYPE data, void* context);

    explicit RTree(int blockSize) : m_blockSize(std::max(1, blockSize)) {
        m_root = AllocNode();
        m_root->m_level = 0;
    }
    virtual ~RTree() {
        for (Node* block : m_blocks) std::free(block);
    }
    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;

    // Set by the engine while a search walks the tree.
    unsigned char m_busy = 0;
    Node* m_root;

    // Inserts at the level (0 for data); true when the root split.
    bool InsertRect(const Branch& branch, Node** root, int level) {
        RTREE_ASSERT(root && *root);
        RTREE_ASSERT(level >= 0 && level <= (*root)->m_level);
        Node* newNode = nullptr;
        if (!InsertRectRec(branch, *root, &newNode, level)) return false;
        Node* newRoot = AllocNode();
        newRoot->m_level = (*root)->m_level + 1;
        AddBranch({NodeCover(*root), *root, DATATYPE{}}, newRoot, nullptr);
        AddBranch({NodeCover(newNode), newNode, DATATYPE{}}, newRoot, nullptr);
        *root = newRoot;
        return true;
    }

    // False when the entry was found and removed, true when not found.
    bool RemoveRect(const Rect* rect, DATATYPE data, Node** root) {
        RTREE_ASSERT(rect && root);
        RTREE_ASSERT(*root);
        std::vector<Node*> reinsert;
        if (RemoveRectRec(rect, data, *root, reinsert)) return true;
        for (Node* node : reinsert) {
            for (int i = 0; i < node->m_count; ++i) InsertRect(node->m_branch[i], root, node->m_level);
            FreeNode(node);
        }
        if ((*root)->m_count == 1 && !(*root)->IsLeaf()) {
            Node* tempNode = (*root)->m_branch[0].m_child;
            RTREE_ASSERT(tempNode);
            FreeNode(*root);
            *root = tempNode;
        }
        return false;
    }

    // Counts (and reports) the entries whose rects overlap; false when the
    // callback stopped the search.
    bool Search(const Node* node, const Rect* rect, int& found, Callback callback, void* context) const {
        RTREE_ASSERT(node);
        RTREE_ASSERT(node->m_level >= 0);
        RTREE_ASSERT(rect);
        if (!node->IsLeaf()) {
            for (int i = 0; i < node->m_count; ++i)
                if (Overlap(rect, &node->m_branch[i].m_rect) &&
                    !Search(node->m_branch[i].m_child, rect, found, callback, context))
                    return false;
            return true;
        }
        for (int i = 0; i < node->m_count; ++i) {
            if (!Overlap(rect, &node->m_branch[i].m_rect)) continue;
            ++found;
            if (callback != nullptr && !callback(node->m_branch[i].m_data, context)) return false;
        }
        return true;
    }

    bool SearchLine(const Node* node, const Line* line, int& found, Callback callback, void* context) const {
        RTREE_ASSERT(node);
        RTREE_ASSERT(node->m_level >= 0);
        if (!node->IsLeaf()) {
            for (int i = 0; i < node->m_count; ++i)
                if (Overlap(line, &node->m_branch[i].m_rect) &&
                    !SearchLine(node->m_branch[i].m_child, line, found, callback, context))
                    return false;
            return true;
        }
        for (int i = 0; i < node->m_count; ++i) {
            if (!Overlap(line, &node->m_branch[i].m_rect)) continue;
            ++found;
            if (callback != nullptr && !callback(node->m_branch[i].m_data, context)) return false;
        }
        return true;
    }

    // Closed intervals on both axes.
    static bool Overlap(const Rect* a, const Rect* b) {
        return !(a->minX > b->maxX || b->minX > a->maxX || a->minY > b->maxY || b->minY > a->maxY);
    }

    // Whether the segment can touch the rect, taken as [min, max + 1) on
    // both axes.
    static bool Overlap(const Line* a_line, const Rect* rect) {
        RTREE_ASSERT(a_line->vx >= 0);
        const ELEMTYPE x0 = a_line->x, y0 = a_line->y;
        const ELEMTYPE x1 = x0 + a_line->vx, y1 = y0 + a_line->vy;
        if (x0 >= rect->maxX + 1 || rect->minX > x1) return false;
        if (std::min(y0, y1) >= rect->maxY + 1 || rect->minY > std::max(y0, y1)) return false;
        ELEMTYPE leftX = x0, leftY = y0;
        if (rect->minX > x0) {
            leftX = rect->minX;
            leftY = y0 + (y1 - y0) * (rect->minX - x0) / (x1 - x0);
        }
        ELEMTYPE rightY = y1;
        if (x1 > rect->maxX && x1 > leftX) rightY = y1 + (y1 - leftY) * (rect->maxX - x1) / (x1 - leftX);
        if (leftY < rect->minY && rightY < rect->minY) return false;
        return leftY < rect->maxY + 1 || rightY < rect->maxY + 1;
    }

    // The cover of every branch of the node.
    static Rect NodeCover(const Node* node) {
        RTREE_ASSERT(node);
        Rect cover = node->m_branch[0].m_rect;
        for (int i = 1; i < node->m_count; ++i) cover = CombineRect(&cover, &node->m_branch[i].m_rect);
        return cover;
    }

    static Rect CombineRect(const Rect* a, const Rect* b) {
        return {std::min(a->minX, b->minX), std::min(a->minY, b->minY), std::max(a->maxX, b->maxX),
                std::max(a->maxY, b->maxY)};
    }

    static ELEMTYPEREAL RectVolume(const Rect* rect) {
        const ELEMTYPEREAL volume = static_cast<ELEMTYPEREAL>(rect->maxX - rect->minX) *
                                    static_cast<ELEMTYPEREAL>(rect->maxY - rect->minY);
        RTREE_ASSERT(volume >= (ELEMTYPEREAL)0);
        return volume;
    }

    // Debug drawing: leaf entries as white outlines, inner rects grown by
    // their level in the level's colour.
    template <class DrawRect>
    void Draw(const Node* node, const Rect& clip, const unsigned int* colours, DrawRect drawRect) const {
        for (int i = 0; i < node->m_count; ++i) {
            const Rect& r = node->m_branch[i].m_rect;
            if (node->IsLeaf()) {
                if (Overlap(&r, &clip)) drawRect(r, 0xFFFFFFFFu);
                continue;
            }
            const ELEMTYPE grow = static_cast<ELEMTYPE>(node->m_level);
            drawRect(Rect{r.minX - grow, r.minY - grow, r.maxX + grow, r.maxY + grow}, colours[node->m_level]);
            if (Overlap(&r, &clip)) Draw(node->m_branch[i].m_child, clip, colours, drawRect);
        }
    }

private:
    struct PartitionVars {
        int m_partition[MAXNODES + 1];
        int m_total;
        int m_minFill;
        int m_count[2];
        Rect m_cover[2];
        ELEMTYPEREAL m_area[2];
        Branch m_branchBuf[MAXNODES + 1];
        int m_branchCount;
        Rect m_coverSplit;
        ELEMTYPEREAL m_coverSplitArea;
    };

    int m_blockSize;
    std::vector<Node*> m_blocks;
    int m_usedInLast = 0;
    std::vector<Node*> m_free;

    Node* AllocNode() {
        Node* node;
        if (!m_free.empty()) {
            node = m_free.back();
            m_free.pop_back();
        } else {
            if (m_blocks.empty() || m_usedInLast == m_blockSize) {
                m_blocks.push_back(static_cast<Node*>(std::malloc(sizeof(Node) * static_cast<size_t>(m_blockSize))));
                m_usedInLast = 0;
            }
            node = m_blocks.back() + m_usedInLast++;
        }
        node->m_count = 0;
        node->m_level = -1;
        return node;
    }

    void FreeNode(Node* node) {
        RTREE_ASSERT(node);
        m_free.push_back(node);
    }

    bool InsertRectRec(const Branch& branch, Node* node, Node** newNode, int level) {
        RTREE_ASSERT(node && newNode);
        RTREE_ASSERT(level >= 0 && level <= node->m_level);
        if (node->m_level == level) return AddBranch(branch, node, newNode);
        const int index = PickBranch(&branch.m_rect, node);
        Node* otherNode = nullptr;
        if (!InsertRectRec(branch, node->m_branch[index].m_child, &otherNode, level)) {
            node->m_branch[index].m_rect = CombineRect(&branch.m_rect, &node->m_branch[index].m_rect);
            return false;
        }
        node->m_branch[index].m_rect = NodeCover(node->m_branch[index].m_child);
        return AddBranch({NodeCover(otherNode), otherNode, DATATYPE{}}, node, newNode);
    }

    // Appends the branch, splitting a full node into it and *newNode.
    bool AddBranch(const Branch& branch, Node* node, Node** newNode) {
        RTREE_ASSERT(node);
        if (node->m_count < MAXNODES) {
            node->m_branch[node->m_count++] = branch;
            return false;
        }
        RTREE_ASSERT(newNode);
        SplitNode(node, branch, newNode);
        return true;
    }

    void DisconnectBranch(Node* node, int index) {
        RTREE_ASSERT(node && (index >= 0) && (index < MAXNODES));
        RTREE_ASSERT(node->m_count > 0);
        node->m_branch[index] = node->m_branch[node->m_count - 1];
        --node->m_count;
    }

    // The branch needing the least enlargement; then the smaller; then the first.
    int PickBranch(const Rect* rect, const Node* node) const {
        RTREE_ASSERT(rect && node);
        int best = 0;
        ELEMTYPEREAL bestIncrease = 0, bestArea = 0;
        for (int i = 0; i < node->m_count; ++i) {
            const Rect* current = &node->m_branch[i].m_rect;
            const ELEMTYPEREAL area = RectVolume(current);
            const Rect combined = CombineRect(rect, current);
            const ELEMTYPEREAL increase = RectVolume(&combined) - area;
            if (i == 0 || increase < bestIncrease || (increase == bestIncrease && area < bestArea)) {
                best = i;
                bestIncrease = increase;
                bestArea = area;
            }
        }
        return best;
    }

    void SplitNode(Node* node, const Branch& branch, Node** newNode) {
        PartitionVars vars;
        GetBranches(node, branch, &vars);
        ChoosePartition(&vars, MINNODES);
        *newNode = AllocNode();
        (*newNode)->m_level = node->m_level;
        node->m_count = 0;
        LoadNodes(node, *newNode, &vars);
        RTREE_ASSERT((node->m_count + (*newNode)->m_count) == vars.m_total);
    }

    void GetBranches(const Node* node, const Branch& branch, PartitionVars* vars) const {
        RTREE_ASSERT(node->m_count == MAXNODES);
        for (int i = 0; i < MAXNODES; ++i) vars->m_branchBuf[i] = node->m_branch[i];
        vars->m_branchBuf[MAXNODES] = branch;
        vars->m_branchCount = MAXNODES + 1;
        vars->m_coverSplit = vars->m_branchBuf[0].m_rect;
        for (int i = 1; i <= MAXNODES; ++i)
            vars->m_coverSplit = CombineRect(&vars->m_coverSplit, &vars->m_branchBuf[i].m_rect);
        vars->m_coverSplitArea = RectVolume(&vars->m_coverSplit);
    }

    void ChoosePartition(PartitionVars* a_parVars, int minFill) const {
        a_parVars->m_total = a_parVars->m_branchCount;
        a_parVars->m_minFill = minFill;
        a_parVars->m_count[0] = a_parVars->m_count[1] = 0;
        a_parVars->m_area[0] = a_parVars->m_area[1] = 0;
        for (int i = 0; i < a_parVars->m_total; ++i) a_parVars->m_partition[i] = -1;
        PickSeeds(a_parVars);
        const int limit = a_parVars->m_total - a_parVars->m_minFill;
        while (a_parVars->m_count[0] + a_parVars->m_count[1] < a_parVars->m_total &&
               a_parVars->m_count[0] < limit && a_parVars->m_count[1] < limit) {
            ELEMTYPEREAL biggestDiff = -1;
            int chosen = 0, betterGroup = 0;
            for (int index = 0; index < a_parVars->m_total; ++index) {
                if (a_parVars->m_partition[index] != -1) continue;
                const Rect* current = &a_parVars->m_branchBuf[index].m_rect;
                const Rect r0 = CombineRect(current, &a_parVars->m_cover[0]);
                const Rect r1 = CombineRect(current, &a_parVars->m_cover[1]);
                const ELEMTYPEREAL growth0 = RectVolume(&r0) - a_parVars->m_area[0];
                const ELEMTYPEREAL growth1 = RectVolume(&r1) - a_parVars->m_area[1];
                ELEMTYPEREAL diff = growth1 - growth0;
                int group = 0;
                if (diff < 0) {
                    diff = -diff;
                    group = 1;
                }
                if (diff > biggestDiff) {
                    biggestDiff = diff;
                    chosen = index;
                    betterGroup = group;
                } else if (diff == biggestDiff && a_parVars->m_count[group] < a_parVars->m_count[betterGroup]) {
                    chosen = index;
                    betterGroup = group;
                }
            }
            Classify(chosen, betterGroup, a_parVars);
        }
        if (a_parVars->m_count[0] + a_parVars->m_count[1] < a_parVars->m_total) {
            const int group = a_parVars->m_count[0] >= limit ? 1 : 0;
            for (int index = 0; index < a_parVars->m_total; ++index)
                if (a_parVars->m_partition[index] == -1) Classify(index, group, a_parVars);
        }
        RTREE_ASSERT((a_parVars->m_count[0] + a_parVars->m_count[1]) == a_parVars->m_total);
        RTREE_ASSERT((a_parVars->m_count[0] >= a_parVars->m_minFill) &&
                     (a_parVars->m_count[1] >= a_parVars->m_minFill));
    }

    void PickSeeds(PartitionVars* vars) const {
        ELEMTYPEREAL area[MAXNODES + 1];
        for (int i = 0; i < vars->m_total; ++i) area[i] = RectVolume(&vars->m_branchBuf[i].m_rect);
        ELEMTYPEREAL worst = -vars->m_coverSplitArea - 1;
        int seed0 = 0, seed1 = 1;
        bool taken = false;
        for (int i = 0; i < vars->m_total - 1; ++i) {
            for (int j = i + 1; j < vars->m_total; ++j) {
                const Rect combined = CombineRect(&vars->m_branchBuf[i].m_rect, &vars->m_branchBuf[j].m_rect);
                const ELEMTYPEREAL waste = RectVolume(&combined) - area[i] - area[j];
                if (waste > worst || (!taken && waste == worst)) {
                    worst = waste;
                    seed0 = i;
                    seed1 = j;
                    taken = true;
                }
            }
        }
        Classify(seed0, 0, vars);
        Classify(seed1, 1, vars);
    }

    void Classify(int index, int group, PartitionVars* vars) const {
        vars->m_partition[index] = group;
        const Rect* rect = &vars->m_branchBuf[index].m_rect;
        vars->m_cover[group] = vars->m_count[group] == 0 ? *rect : CombineRect(rect, &vars->m_cover[group]);
        vars->m_area[group] = RectVolume(&vars->m_cover[group]);
        ++vars->m_count[group];
    }

    void LoadNodes(Node* a, Node* b, const PartitionVars* a_parVars) {
        for (int index = 0; index < a_parVars->m_total; ++index) {
            RTREE_ASSERT(a_parVars->m_partition[index] == 0 || a_parVars->m_partition[index] == 1);
            AddBranch(a_parVars->m_branchBuf[index], a_parVars->m_partition[index] == 0 ? a : b, nullptr);
        }
    }

    // True when not found.
    bool RemoveRectRec(const Rect* rect, DATATYPE data, Node* node, std::vector<Node*>& reinsert) {
        RTREE_ASSERT(rect && node);
        if (node->IsLeaf()) {
            for (int i = 0; i < node->m_count; ++i) {
                if (node->m_branch[i].m_data != data) continue;
                DisconnectBranch(node, i);
                return false;
            }
            return true;
        }
        for (int i = 0; i < node->m_count; ++i) {
            if (!Overlap(rect, &node->m_branch[i].m_rect)) continue;
            Node* child = node->m_branch[i].m_child;
            if (RemoveRectRec(rect, data, child, reinsert)) continue;
            if (child->m_count >= MINNODES) {
                node->m_branch[i].m_rect = NodeCover(child);
            } else {
                reinsert.push_back(child);
                DisconnectBranch(node, i);
            }
            return false;
        }
        return true;
    }
};
