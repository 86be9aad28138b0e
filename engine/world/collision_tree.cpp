#include "engine/world/collision_tree.h"

#include <algorithm>

#include "engine/assets/options.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"

namespace {

constexpr int32_t NODES_PER_BLOCK = 1024;

CollisionRTree* tree = nullptr;
InstanceRing movedList;
InstanceRing boundsList;
bool listsReady = false;

void EnsureLists()
{
    if (listsReady) return;
    movedList.Init(TREE_LINK_MOVED);
    boundsList.Init(TREE_LINK_BOUNDS);
    listsReady = true;
}

void Unlink(InstanceLink& link)
{
    if (!link.Linked()) return;
    link.previous->next = link.next;
    link.next->previous = link.previous;
    --static_cast<InstanceRing*>(link.owner)->count;
    link.Reset(link.instance);
}

// The box as a rectangle with min the smaller and max the larger edge.
void BoxRect(const InstanceBox& box, int min[2], int max[2])
{
    min[0] = std::min(box.left, box.right);
    max[0] = std::max(box.left, box.right);
    min[1] = std::min(box.top, box.bottom);
    max[1] = std::max(box.top, box.bottom);
}

bool CollisionsOn(const CInstance* instance)
{
    return instance->object && (instance->object->flags & OBJECT_COLLISIONS) != 0;
}

CollisionRTree* EnsureTree()
{
    if (!tree) tree = new CollisionRTree(NODES_PER_BLOCK);
    return tree;
}

void Enter(CInstance* instance, const InstanceBox& box)
{
    int min[2], max[2];
    BoxRect(box, min, max);
    EnsureTree()->Insert(min, max, instance);
    InstanceLink& entered = instance->treeLinks[TREE_LINK_ENTERED];
    entered.owner = tree;
}

// Only an instance known to hold an entry is searched for: a miss would
// otherwise walk the whole tree.
void Leave(CInstance* instance, const InstanceBox& box)
{
    InstanceLink& entered = instance->treeLinks[TREE_LINK_ENTERED];
    if (!tree || entered.owner != tree) return;
    int min[2], max[2];
    BoxRect(box, min, max);
    tree->Remove(min, max, instance, true);
    entered.owner = nullptr;
}

}  // namespace

// ---- Rings -----------------------------------------------------------------------

void InstanceRing::Init(int32_t linkSlot)
{
    head.next = head.previous = &head;
    head.owner = this;
    head.instance = nullptr;
    slot = linkSlot;
    count = 0;
}

void InstanceRing::PushFront(CInstance* instance)
{
    InstanceLink& link = instance->treeLinks[slot];
    Unlink(link);
    link.next = head.next;
    link.previous = &head;
    head.next->previous = &link;
    head.next = &link;
    link.owner = this;
    ++count;
}

void InstanceRing::Remove(CInstance* instance)
{
    InstanceLink& link = instance->treeLinks[slot];
    if (link.owner == this) Unlink(link);
}

void InstanceRing::Clear()
{
    while (head.next != &head) Unlink(*head.next);
}

InstanceRing& CollisionTree_MovedList()
{
    EnsureLists();
    return movedList;
}

InstanceRing& CollisionTree_BoundsList()
{
    EnsureLists();
    return boundsList;
}

void CollisionTree_ClearLists()
{
    EnsureLists();
    movedList.Clear();
    boundsList.Clear();
}

// ---- Tree and hooks --------------------------------------------------------------

bool CollisionTree_Enabled() { return (GameOptions.flags & GAME_OPTION_COLLISION_TREE) != 0; }

CollisionRTree* CollisionTree_Get() { return tree; }

int32_t CollisionTree_RootLevel() { return tree ? tree->Root()->level : 0; }

void CollisionTree_AddInstance(CInstance* instance)
{
    if (!CollisionTree_Enabled()) return;
    EnsureTree();
    Compute_BoundingBox(instance, true);
    CollisionTree_QueueMoved(instance);
}

void CollisionTree_QueueUpdate(CInstance* instance)
{
    if (!CollisionTree_Enabled()) return;
    EnsureLists();
    boundsList.PushFront(instance);
    movedList.PushFront(instance);
}

void CollisionTree_QueueMoved(CInstance* instance)
{
    if (!CollisionTree_Enabled()) return;
    EnsureLists();
    movedList.PushFront(instance);
}

void CollisionTree_Update()
{
    if (!CollisionTree_Enabled()) return;
    EnsureLists();
    while (CInstance* instance = boundsList.First()) {
        Unlink(instance->treeLinks[TREE_LINK_BOUNDS]);
        if (instance->Usable()) Compute_BoundingBox(instance, true);
    }
}

void CollisionTree_MoveInstance(CInstance* instance, const InstanceBox* previous)
{
    if (!CollisionTree_Enabled() || !instance->Usable() || !CollisionsOn(instance)) return;
    EnsureTree();
    Leave(instance, previous ? *previous : instance->Box());
    Enter(instance, instance->Box());
}

void CollisionTree_RemoveInstance(CInstance* instance)
{
    if (!CollisionTree_Enabled()) return;
    Leave(instance, instance->Box());
    Unlink(instance->treeLinks[TREE_LINK_MOVED]);
    Unlink(instance->treeLinks[TREE_LINK_BOUNDS]);
}

void CollisionTree_Rebuild()
{
    tree = new CollisionRTree(NODES_PER_BLOCK);
    if (!ActiveRoom) return;
    for (CInstance* instance = ActiveRoom->activeHead; instance; instance = instance->roomNext) {
        if (!instance->Usable() || !CollisionsOn(instance)) continue;
        if (instance->bboxDirty)
            Compute_BoundingBox(instance, true);
        else
            Enter(instance, instance->Box());
    }
}

void CollisionTree_Destroy()
{
    if (!tree) return;
    tree->ForEach([](CInstance* instance) { instance->treeLinks[TREE_LINK_ENTERED].owner = nullptr; });
    delete tree;
    tree = nullptr;
}

int32_t CollisionTree_Query(const InstanceBox& box, CollisionRTree::Callback callback, void* context)
{
    if (!tree) return 0;
    int min[2], max[2];
    BoxRect(box, min, max);
    return tree->QueryRect(min, max, callback, context);
}
