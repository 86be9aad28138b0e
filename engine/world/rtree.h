// An R-tree over two-dimensional integer rectangles (Guttman 1984, quadratic
// split), with its nodes served from a block pool of the memory manager.
// The collision tree keeps instance bounding boxes in one; its results (and
// the order in which queries meet entries) are part of the game's behaviour,
// so the choices below are the classic algorithm's, tie rules included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/base/memory_manager.h"

template <typename DATA, typename COORD, typename AREA, int MAXNODES, int MINNODES>
class RTree {
public:
    struct Rect {
        COORD min[2];
        COORD max[2];
    };
    struct Node;
    struct Branch {
        Rect rect;
        union {
            Node* child;
            DATA data;
        };
    };
    struct Node {
        int32_t count;
        int32_t level;  // 0 leaf; -1 fresh from the pool
        Branch branch[MAXNODES];
        bool IsLeaf() const { return level == 0; }
    };

    using Callback = bool (*)(DATA data, void* context);

    explicit RTree(int32_t nodesPerBlock) : perBlock(nodesPerBlock > 0 ? nodesPerBlock : 1)
    {
        root = TakeNode();
        root->level = 0;
    }

    ~RTree()
    {
        for (int32_t i = 0; i < blockCount; ++i) MemoryManager_FreeBlock(blocks[i]);
        MemoryManager_FreeBlock(blocks);
    }

    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;

    Node* Root() const { return root; }

    static AREA Area(const Rect& r)
    {
        return (AREA(r.max[0]) - AREA(r.min[0])) * (AREA(r.max[1]) - AREA(r.min[1]));
    }

    static bool Overlap(const Rect& a, const Rect& b)
    {
        for (int d = 0; d < 2; ++d)
            if (a.min[d] > b.max[d] || b.min[d] > a.max[d]) return false;
        return true;
    }

    static Rect Combine(const Rect& a, const Rect& b)
    {
        Rect r;
        for (int d = 0; d < 2; ++d) {
            r.min[d] = a.min[d] < b.min[d] ? a.min[d] : b.min[d];
            r.max[d] = a.max[d] > b.max[d] ? a.max[d] : b.max[d];
        }
        return r;
    }

    static Rect NodeCover(const Node* node)
    {
        Rect r = node->branch[0].rect;
        for (int32_t i = 1; i < node->count; ++i) r = Combine(r, node->branch[i].rect);
        return r;
    }

    void Insert(const COORD min[2], const COORD max[2], DATA data)
    {
        Branch b;
        b.rect = MakeRect(min, max);
        b.data = data;
        InsertAtLevel(b, 0);
    }

    // Removes the entry of data found under rectangles that overlap
    // (min, max); when absent and wholeTree is set, searches again under the
    // root's cover. False when nothing was removed.
    bool Remove(const COORD min[2], const COORD max[2], DATA data, bool wholeTree)
    {
        if (RemoveRect(MakeRect(min, max), data)) return true;
        if (!wholeTree || root->count == 0) return false;
        return RemoveRect(NodeCover(root), data);
    }

    // Calls back for every leaf entry overlapping the rectangle, depth first in
    // branch order, until the callback answers false. Answers the number of
    // overlapping entries met.
    int32_t QueryRect(const COORD min[2], const COORD max[2], Callback callback, void* context) const
    {
        int32_t found = 0;
        Search(root, MakeRect(min, max), found, callback, context);
        return found;
    }

    // The segment search of the line queries. The segment runs from (x, y) to
    // (x + width, y + height), width 0 or more; a branch's right and bottom
    // edges count one unit further. Answers false when a callback stopped it.
    static bool SearchNode(const Node* node, const float segment[4], int32_t& hits, Callback callback, void* context)
    {
        const float x = segment[0], y = segment[1], w = segment[2], h = segment[3];
        const float yEnd = y + h;
        const float segLow = y < yEnd ? y : yEnd;
        const float segHigh = y < yEnd ? yEnd : y;
        for (int32_t i = 0; i < node->count; ++i) {
            const Rect& r = node->branch[i].rect;
            const float left = float(r.min[0]), top = float(r.min[1]);
            const float right = float(r.max[0]), bottom = float(r.max[1]);
            if (x >= right + 1.0f || left > x + w || bottom + 1.0f <= segLow) continue;
            const float atLeft = x < left ? y + (left - x) * h / w : y;
            const float atRight = x + w > right ? y + (right - x) * h / w : yEnd;
            const float clipLow = atLeft < atRight ? atLeft : atRight;
            const float clipHigh = atLeft < atRight ? atRight : atLeft;
            if (!(top <= clipHigh && top <= segHigh && bottom + 1.0f > clipLow)) continue;
            if (!node->IsLeaf()) {
                if (!SearchNode(node->branch[i].child, segment, hits, callback, context)) return false;
            } else {
                ++hits;
                if (callback && !callback(node->branch[i].data, context)) return false;
            }
        }
        return true;
    }

    // Visits every leaf entry (in no particular order).
    template <typename F>
    void ForEach(F&& f) const
    {
        Walk(root, f);
    }

private:
    static Rect MakeRect(const COORD min[2], const COORD max[2])
    {
        Rect r;
        r.min[0] = min[0];
        r.min[1] = min[1];
        r.max[0] = max[0];
        r.max[1] = max[1];
        return r;
    }

    // ---- Pool ----

    Node* TakeNode()
    {
        Node* node;
        if (freeList) {
            node = freeList;
            std::memcpy(&freeList, static_cast<const void*>(node), sizeof(Node*));
        } else {
            if (blockCount == 0 || usedInLast == perBlock) {
                auto* block = static_cast<Node*>(
                    MemoryManager_AllocBlock(sizeof(Node) * size_t(perBlock), __FILE__, __LINE__, false));
                auto** grown = static_cast<Node**>(
                    MemoryManager_AllocBlock(sizeof(Node*) * size_t(blockCount + 1), __FILE__, __LINE__, false));
                if (blockCount) std::memcpy(grown, blocks, sizeof(Node*) * size_t(blockCount));
                MemoryManager_FreeBlock(blocks);
                blocks = grown;
                blocks[blockCount++] = block;
                usedInLast = 0;
            }
            node = blocks[blockCount - 1] + usedInLast++;
        }
        node->count = 0;
        node->level = -1;
        return node;
    }

    void ReleaseNode(Node* node)
    {
        std::memcpy(static_cast<void*>(node), &freeList, sizeof(Node*));
        freeList = node;
    }

    // ---- Insertion ----

    void InsertAtLevel(const Branch& branch, int32_t level)
    {
        Node* sibling = nullptr;
        if (InsertRec(branch, root, &sibling, level)) {
            Node* newRoot = TakeNode();
            newRoot->level = root->level + 1;
            Branch b;
            b.rect = NodeCover(root);
            b.child = root;
            AddBranch(b, newRoot, nullptr);
            b.rect = NodeCover(sibling);
            b.child = sibling;
            AddBranch(b, newRoot, nullptr);
            root = newRoot;
        }
    }

    // True when the node was split (the new sibling in *sibling).
    bool InsertRec(const Branch& branch, Node* node, Node** sibling, int32_t level)
    {
        if (node->level > level) {
            int32_t index = PickBranch(branch.rect, node);
            Node* otherNode = nullptr;
            Node* child = node->branch[index].child;
            if (!InsertRec(branch, child, &otherNode, level)) {
                node->branch[index].rect = Combine(branch.rect, node->branch[index].rect);
                return false;
            }
            node->branch[index].rect = NodeCover(child);
            Branch b;
            b.child = otherNode;
            b.rect = NodeCover(otherNode);
            return AddBranch(b, node, sibling);
        }
        return AddBranch(branch, node, sibling);
    }

    bool AddBranch(const Branch& branch, Node* node, Node** sibling)
    {
        if (node->count < MAXNODES) {
            node->branch[node->count++] = branch;
            return false;
        }
        SplitNode(node, branch, sibling);
        return true;
    }

    int32_t PickBranch(const Rect& rect, const Node* node) const
    {
        bool first = true;
        AREA bestIncrease = 0, bestArea = 0;
        int32_t best = 0;
        for (int32_t i = 0; i < node->count; ++i) {
            const Rect& cur = node->branch[i].rect;
            AREA area = Area(cur);
            AREA increase = Area(Combine(rect, cur)) - area;
            if (first || increase < bestIncrease) {
                best = i;
                bestArea = area;
                bestIncrease = increase;
                first = false;
            } else if (increase == bestIncrease && area < bestArea) {
                best = i;
                bestArea = area;
            }
        }
        return best;
    }

    // ---- Quadratic split ----

    static constexpr int32_t TOTAL = MAXNODES + 1;

    struct Partition {
        Branch buffer[TOTAL];
        int32_t group[TOTAL];
        int32_t count[2];
        Rect cover[2];
        AREA area[2];
        Rect coverAll;
        AREA coverAllArea;
    };

    void SplitNode(Node* node, const Branch& branch, Node** sibling)
    {
        Partition p;
        for (int32_t i = 0; i < MAXNODES; ++i) p.buffer[i] = node->branch[i];
        p.buffer[MAXNODES] = branch;
        p.coverAll = p.buffer[0].rect;
        for (int32_t i = 1; i < TOTAL; ++i) p.coverAll = Combine(p.coverAll, p.buffer[i].rect);
        p.coverAllArea = Area(p.coverAll);

        ChoosePartition(p);

        const int32_t level = node->level;
        *sibling = TakeNode();
        (*sibling)->level = node->level = level;
        node->count = 0;
        for (int32_t i = 0; i < TOTAL; ++i) {
            if (p.group[i] == 0)
                AddBranch(p.buffer[i], node, nullptr);
            else
                AddBranch(p.buffer[i], *sibling, nullptr);
        }
    }

    static void Classify(Partition& p, int32_t index, int32_t group)
    {
        p.group[index] = group;
        p.cover[group] = p.count[group] == 0 ? p.buffer[index].rect : Combine(p.buffer[index].rect, p.cover[group]);
        p.area[group] = Area(p.cover[group]);
        ++p.count[group];
    }

    static void ChoosePartition(Partition& p)
    {
        for (int32_t i = 0; i < TOTAL; ++i) p.group[i] = -1;
        p.count[0] = p.count[1] = 0;
        p.area[0] = p.area[1] = 0;

        // Seeds: the pair that would waste the most area together.
        AREA areas[TOTAL];
        for (int32_t i = 0; i < TOTAL; ++i) areas[i] = Area(p.buffer[i].rect);
        AREA worst = -p.coverAllArea - 1;
        int32_t seed0 = 0, seed1 = 1;
        for (int32_t i = 0; i < TOTAL - 1; ++i)
            for (int32_t j = i + 1; j < TOTAL; ++j) {
                AREA waste = Area(Combine(p.buffer[i].rect, p.buffer[j].rect)) - areas[i] - areas[j];
                if (waste > worst) {
                    worst = waste;
                    seed0 = i;
                    seed1 = j;
                }
            }
        Classify(p, seed0, 0);
        Classify(p, seed1, 1);

        const int32_t limit = TOTAL - MINNODES;
        while (p.count[0] + p.count[1] < TOTAL && p.count[0] < limit && p.count[1] < limit) {
            AREA biggest = -1;
            int32_t chosen = -1, better = 0;
            for (int32_t i = 0; i < TOTAL; ++i) {
                if (p.group[i] != -1) continue;
                AREA growth0 = Area(Combine(p.buffer[i].rect, p.cover[0])) - p.area[0];
                AREA growth1 = Area(Combine(p.buffer[i].rect, p.cover[1])) - p.area[1];
                AREA diff = growth1 - growth0;
                int32_t group = 0;
                if (diff < 0) {
                    diff = -diff;
                    group = 1;
                }
                if (diff > biggest) {
                    biggest = diff;
                    chosen = i;
                    better = group;
                } else if (diff == biggest && p.count[group] < p.count[better]) {
                    chosen = i;
                    better = group;
                }
            }
            Classify(p, chosen, better);
        }
        if (p.count[0] + p.count[1] < TOTAL) {
            int32_t group = p.count[0] >= limit ? 1 : 0;
            for (int32_t i = 0; i < TOTAL; ++i)
                if (p.group[i] == -1) Classify(p, i, group);
        }
    }

    // ---- Removal ----

    struct ReinsertList {
        Node* nodes[64];
        int32_t count;
    };

    bool RemoveRect(const Rect& rect, DATA data)
    {
        ReinsertList list;
        list.count = 0;
        if (!RemoveRec(rect, data, root, list)) return false;
        for (int32_t n = 0; n < list.count; ++n) {
            Node* node = list.nodes[n];
            for (int32_t i = 0; i < node->count; ++i) InsertAtLevel(node->branch[i], node->level);
            ReleaseNode(node);
        }
        if (root->count == 1 && !root->IsLeaf()) {
            Node* child = root->branch[0].child;
            ReleaseNode(root);
            root = child;
        }
        return true;
    }

    static void Disconnect(Node* node, int32_t index)
    {
        node->branch[index] = node->branch[node->count - 1];
        --node->count;
    }

    // True when the entry was found and removed.
    bool RemoveRec(const Rect& rect, DATA data, Node* node, ReinsertList& list)
    {
        if (!node->IsLeaf()) {
            for (int32_t i = 0; i < node->count; ++i) {
                if (!Overlap(rect, node->branch[i].rect)) continue;
                Node* child = node->branch[i].child;
                if (RemoveRec(rect, data, child, list)) {
                    if (child->count >= MINNODES) {
                        node->branch[i].rect = NodeCover(child);
                    } else {
                        // Under-filled: its entries go back in from the top.
                        list.nodes[list.count++] = child;
                        Disconnect(node, i);
                    }
                    return true;
                }
            }
            return false;
        }
        for (int32_t i = 0; i < node->count; ++i)
            if (node->branch[i].data == data) {
                Disconnect(node, i);
                return true;
            }
        return false;
    }

    // ---- Search ----

    static bool Search(const Node* node, const Rect& rect, int32_t& found, Callback callback, void* context)
    {
        if (!node->IsLeaf()) {
            for (int32_t i = 0; i < node->count; ++i)
                if (Overlap(rect, node->branch[i].rect) && !Search(node->branch[i].child, rect, found, callback, context))
                    return false;
            return true;
        }
        for (int32_t i = 0; i < node->count; ++i) {
            if (!Overlap(rect, node->branch[i].rect)) continue;
            ++found;
            if (callback && !callback(node->branch[i].data, context)) return false;
        }
        return true;
    }

    template <typename F>
    static void Walk(const Node* node, F& f)
    {
        for (int32_t i = 0; i < node->count; ++i) {
            if (node->IsLeaf())
                f(node->branch[i].data);
            else
                Walk(node->branch[i].child, f);
        }
    }

    int32_t perBlock;
    Node** blocks = nullptr;
    int32_t usedInLast = 0;
    Node* freeList = nullptr;
    int32_t blockCount = 0;
    Node* root = nullptr;
};
