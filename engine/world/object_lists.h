// For every event type and subtype, the objects that handle it (directly or
// through a parent), and the object pairs that have a collision handler
// between them. The per-step dispatchers walk these instead of asking every
// object, so a stage costs nothing for events no object handles.
#pragma once

#include <cstdint>

class CObjectDef;

constexpr int32_t OBJECT_LIST_SUBTYPES = 256;

// One list: object indices in ascending order.
struct ObjectEventList {
    int32_t capacity;
    int32_t* items;
};
extern ObjectEventList ObjectEventLists[14][OBJECT_LIST_SUBTYPES];
extern int32_t ObjectEventCounts[14][OBJECT_LIST_SUBTYPES];

// Object a (whose handler, own or inherited, was found for object b) and b.
struct CollisionPair {
    int32_t a;
    int32_t b;
    CObjectDef* objectA;
    CObjectDef* objectB;
    uint8_t flag;
};
struct CollisionPairListRecord {
    CollisionPair* items;
    int32_t count;
    int32_t capacity;
};
extern CollisionPairListRecord CollisionPairList;

// The list of (type, subtype) and its length; an empty list outside the table.
const int32_t* ObjectEventList_Items(int32_t type, int32_t subtype, int32_t* count);

void Object_Lists_Rebuild();
void Object_Lists_BuildType(int32_t type, int32_t highestSubtype);
void Object_Lists_BuildCollisionPairs();
// Shutdown: frees every list array and the pairs; every list is empty after.
void Object_Lists_Free();
