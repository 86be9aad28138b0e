#include "engine/world/collision_stage.h"

#include <cstring>

#include "engine/assets/sprite.h"
#include "engine/world/collision_tree.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/object_lists.h"
#include "engine/world/run_services.h"

CollisionPairBuffer CollisionPairs = {nullptr, 0, 0};
int32_t CollisionPassNumber = 0;

namespace {

bool Handles(CObjectDef* object, int32_t otherObject)
{
    return object && otherObject >= 0 && object->FindEventInherited(EVENT_COLLISION, otherObject);
}

void BackToPrevious(CInstance* instance)
{
    instance->SetPosition(instance->xprevious, instance->yprevious);
    instance->SetPathPosition(instance->path_positionprevious);
}

void MoveOn(CInstance* instance)
{
    instance->SetPosition(float(double(instance->x) + double(instance->hspeed)),
                          float(double(instance->y) + double(instance->vspeed)));
}

// Solid parties go back before the events; after them both move on again
// and go back once more when they still touch.
void ResolveAndPerform(CInstance* a, CInstance* b)
{
    if (a->solid || b->solid) {
        BackToPrevious(a);
        BackToPrevious(b);
    }
    Instance_PerformEvent(a, b, EVENT_COLLISION, b->object_index);
    // Mend: the first event may put either to sleep (instance_deactivate_*):
    // the second still ran, of a sleeper or with one; a sleeper collides
    // with nothing, as the physics contacts' dispatch has it.
    if (!a->deactivated && !b->deactivated) Instance_PerformEvent(b, a, EVENT_COLLISION, a->object_index);
    if (a->solid || b->solid) {
        a->AdvancePath();
        b->AdvancePath();
        MoveOn(a);
        MoveOn(b);
        // Mend: nor is a sleeper an obstacle then. One the events put to
        // sleep still sent both back (a solid instance held by what its
        // event had put to sleep), as one they destroyed never did.
        if (!a->deactivated && !b->deactivated && Collision_Instance(a, b, true)) {
            BackToPrevious(a);
            BackToPrevious(b);
        }
    }
}

bool Usable(const CInstance* instance, uint64_t pass)
{
    return instance->Usable() && instance->creationStamp <= pass;
}

// The box test Collision_Instance starts with, on boxes brought up to date:
// most pairs of a walk fail it, and failing here saves the full test.
bool BoxesMeet(CInstance* a, CInstance* b)
{
    if (a->bboxDirty) Compute_BoundingBox(a, true);
    if (b->bboxDirty) Compute_BoundingBox(b, true);
    return b->bbox_left < a->bbox_right + 1 && a->bbox_left < b->bbox_right + 1 && b->bbox_top < a->bbox_bottom + 1 &&
           a->bbox_top < b->bbox_bottom + 1;
}

void TreeStage()
{
    CollisionPairs.count = 0;
    InstanceRing keep;
    keep.Init(TREE_LINK_MOVED);
    InstanceRing& moved = CollisionTree_MovedList();
    if (CollisionTree_Get()) {
        CollisionTree_Update();
        for (CInstance* instance = moved.First(); instance;) {
            CInstance* next = moved.Next(instance);
            if (!instance->Usable()) {
                moved.Remove(instance);
                instance = next;
                continue;
            }
            CollisionTree_Query(instance->Box(), &CollisionPairs_Collect, instance);
            moved.Remove(instance);
            // Animated per-pixel masks can start touching without moving.
            CSprite* sprite = Instance_CollisionSprite(instance);
            if (instance->precise && sprite && sprite->frameCount > 1) keep.PushFront(instance);
            instance->collisionPass = CollisionPassNumber;
            instance = next;
        }
    }
    ++CollisionPassNumber;
    moved.Clear();
    while (CInstance* instance = keep.First()) moved.PushFront(instance);
    for (int32_t k = 0; k < CollisionPairs.count; ++k) Collision_HandlePair(CollisionPairs.items[k]);
}

void PairStage()
{
    for (int32_t k = 0; k < CollisionPairList.count; ++k) {
        const CollisionPair pair = CollisionPairList.items[k];
        if (!pair.flag) continue;
        ObjectInstanceNode* first = Object_OwnHead(pair.objectA);
        if (!first) continue;
        // Instances the events of this pair create wait for the next pair.
        const uint64_t pass = EventPass_Begin();
        for (ObjectInstanceNode* na = first; na;) {
            ObjectInstanceNode* nextA = na->next;
            CInstance* a = na->instance;
            if (Usable(a, pass)) {
                for (ObjectInstanceNode* nb = Object_OwnHead(pair.objectB); nb;) {
                    ObjectInstanceNode* nextB = nb->next;
                    CInstance* b = nb->instance;
                    // Put to sleep by an event of an earlier pair, a collides no more.
                    if (!a->deactivated && Usable(b, pass) && a != b && BoxesMeet(a, b) && Collision_Instance(a, b, true))
                        ResolveAndPerform(a, b);
                    nb = nextB;
                }
            }
            na = nextA;
        }
    }
}

}  // namespace

bool Instance_CollisionExcluded(const CInstance*) { return false; }

void CollisionPairs_Add(CInstance* first, CInstance* second)
{
    CollisionPairBuffer& buffer = CollisionPairs;
    if (buffer.count >= buffer.capacity) {
        const int32_t grown = 2 * (buffer.capacity > 32 ? buffer.capacity : 32);
        auto* items = static_cast<CollisionInstancePair*>(
            MemoryManager_AllocBlock(sizeof(CollisionInstancePair) * size_t(grown), __FILE__, __LINE__, false));
        if (buffer.count) std::memcpy(items, buffer.items, sizeof(CollisionInstancePair) * size_t(buffer.count));
        MemoryManager_FreeBlock(buffer.items);
        buffer.items = items;
        buffer.capacity = grown;
    }
    buffer.items[buffer.count++] = {first, second};
}

bool CollisionPairs_Collect(CInstance* found, void* context)
{
    auto* querying = static_cast<CInstance*>(context);
    if (found == querying) return true;
    if (!Handles(querying->object, found->object_index) && !Handles(found->object, querying->object_index)) return true;
    // It queried earlier in this stage: the pair came from its side.
    if (found->collisionPass == CollisionPassNumber) return true;
    CollisionPairs_Add(querying, found);
    return true;
}

void Collision_HandlePair(const CollisionInstancePair& pair)
{
    CInstance* a = pair.first;
    CInstance* b = pair.second;
    if (!Collision_Instance(a, b, true) || a->deactivated || b->deactivated) return;
    CollisionTree_QueueMoved(b);
    ResolveAndPerform(a, b);
}

void HandleCollision()
{
    const RunServices& s = Run_Services;
    if (s.profilerSectionBegin) s.profilerSectionBegin(6, 0);
    if (CollisionTree_Enabled())
        TreeStage();
    else
        PairStage();
    if (s.profilerSectionEnd) s.profilerSectionEnd();
}
