// The instance collision tree: an R-tree of the bounding boxes of the room's
// instances that the collision stage and the collision and placement queries
// search, with two pending lists: instances whose box changed (re-entered
// once, right before the next query) and instances that moved (looked at by
// the next collision stage). Everything here is idle unless the game's
// options switch the tree on.
#pragma once

#include <cstdint>

#include "engine/world/instance.h"
#include "engine/world/rtree.h"

using CollisionRTree = RTree<CInstance*, int, float, 6, 2>;

// The collision-tree option of the game's options.
bool CollisionTree_Enabled();
// The tree, none until first used.
CollisionRTree* CollisionTree_Get();
// The level of the root node (0 for a leaf root or no tree).
int32_t CollisionTree_RootLevel();

void CollisionTree_AddInstance(CInstance* instance);
void CollisionTree_QueueUpdate(CInstance* instance);
void CollisionTree_QueueMoved(CInstance* instance);
void CollisionTree_Update();
void CollisionTree_MoveInstance(CInstance* instance, const InstanceBox* previous);
void CollisionTree_RemoveInstance(CInstance* instance);
// Enters every usable instance of the active room into a new tree (the old
// one must be gone: CollisionTree_Destroy).
void CollisionTree_Rebuild();
// Destroys the tree and forgets it.
void CollisionTree_Destroy();
// Queries the tree with a box; the callback gets (instance, context).
int32_t CollisionTree_Query(const InstanceBox& box, CollisionRTree::Callback callback, void* context);

// A ring of instances through one of their collision-tree links, with a
// sentinel head. An instance is on a ring at most once; pushing one that is
// on a ring (this or another through the same link) moves it to the head.
struct InstanceRing {
    InstanceLink head;
    int32_t slot;   // index into CInstance::treeLinks
    int32_t count;

    void Init(int32_t linkSlot);
    void PushFront(CInstance* instance);
    void Remove(CInstance* instance);
    // Takes every instance off the ring.
    void Clear();
    CInstance* First() const { return head.next == &head ? nullptr : head.next->instance; }
    CInstance* Next(const CInstance* instance) const
    {
        const InstanceLink* next = instance->treeLinks[slot].next;
        return next == &head ? nullptr : next->instance;
    }
};

constexpr int32_t TREE_LINK_MOVED = 0;
constexpr int32_t TREE_LINK_BOUNDS = 1;
constexpr int32_t TREE_LINK_ENTERED = 2;   // owner set while the instance has an entry in the tree

InstanceRing& CollisionTree_MovedList();
InstanceRing& CollisionTree_BoundsList();
// Empties both lists (a new game, tests).
void CollisionTree_ClearLists();
