// The collision stage of the game step: finds the pairs of touching
// instances whose objects handle a collision with each other, moves solid
// ones back out of each other and performs the collision event on both.
// With the collision tree only instances that moved are looked at and
// candidates come from the tree; without it the object pair list is walked.
#pragma once

#include <cstdint>

struct CInstance;

struct CollisionInstancePair {
    CInstance* first;
    CInstance* second;
};
struct CollisionPairBuffer {
    CollisionInstancePair* items;
    int32_t count;
    int32_t capacity;
};
// The pairs collected by the last tree-mode stage.
extern CollisionPairBuffer CollisionPairs;
// Increases after the query phase of every tree-mode stage; each instance
// keeps the number of the stage in which it last queried the tree.
extern int32_t CollisionPassNumber;

void HandleCollision();
bool CollisionPairs_Collect(CInstance* found, void* querying);
void CollisionPairs_Add(CInstance* first, CInstance* second);
void Collision_HandlePair(const CollisionInstancePair& pair);
// No instance is ever left out of the collision queries.
bool Instance_CollisionExcluded(const CInstance* instance);
