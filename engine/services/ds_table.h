// The six id tables of the ds_* containers. Scripts hold a container as a small
// integer id naming a slot; a new container takes the lowest free slot, the
// slot array grows by 16 and the count of used slots never shrinks.
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"

class CDS_HashMap;
class CDS_List;
class CDS_Stack;
class CDS_Queue;
class CDS_CellGrid;
class CDS_Priority;

template <class T>
struct DsSlotTable {
    int32_t capacity;
    T** slots;      // null: a free slot
    int32_t count;  // one more than the highest id ever handed out

    // The container of a valid id, else null.
    T* Get(int32_t id) const { return (id >= 0 && id < count) ? slots[id] : nullptr; }
    bool InRange(int32_t id) const { return id >= 0 && id < count; }
    // The lowest free slot, else a new one at the end; the slot stays null.
    int32_t Reserve();
};

extern DsSlotTable<CDS_HashMap> DS_Maps;
extern DsSlotTable<CDS_List> DS_Lists;
extern DsSlotTable<CDS_Stack> DS_Stacks;
extern DsSlotTable<CDS_Queue> DS_Queues;
extern DsSlotTable<CDS_CellGrid> DS_Grids;
extern DsSlotTable<CDS_Priority> DS_Priorities;

// Slot reservation. The map form holds DsMutex; the caller stores the new map
// into the returned (still empty) slot, under the same hold of the lock.
int32_t DsMap_NewIndex();
int32_t DsList_NewIndex();
// These three store a new empty container into the slot.
int32_t DsStack_NewIndex();
int32_t DsQueue_NewIndex();
int32_t DsPriority_NewIndex();
int32_t DsGrid_NewIndex(int32_t width, int32_t height);

// Count-and-array views for the collector and the debugger.
CDS_Stack** DsStack_GetAll(int32_t* count);
CDS_Queue** DsQueue_GetAll(int32_t* count);
CDS_Priority** DsPriority_GetAll(int32_t* count);
CDS_CellGrid** DsGrid_GetAll(int32_t* count);

// Clears a map or a list (give one) with the nested destruction: each slot in
// order is released, and a real in it marked as a map or list id first
// destroys that container, nested ones first, and frees its id (unless it is
// being cleared already, which breaks cycles of marks). A list slot also loses
// bits 16..31 of its kind word. Needs no native stack per level of nesting.
void Ds_ClearNested(CDS_HashMap* map, CDS_List* list);

// Passes every value of every container to the visitor: maps, lists, stacks,
// queues, grids and priority queues, in that order, under DsMutex.
void Ds_VisitAllValues(void (*visit)(RValue* value, void* context), void* context);
