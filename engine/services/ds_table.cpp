#include "engine/services/ds_table.h"

#include <vector>

#include "engine/runtime/value_convert.h"
#include "engine/services/ds_grid.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_mutex.h"
#include "engine/services/ds_priority.h"
#include "engine/services/ds_stack_queue.h"

DsSlotTable<CDS_HashMap> DS_Maps;
DsSlotTable<CDS_List> DS_Lists;
DsSlotTable<CDS_Stack> DS_Stacks;
DsSlotTable<CDS_Queue> DS_Queues;
DsSlotTable<CDS_CellGrid> DS_Grids;
DsSlotTable<CDS_Priority> DS_Priorities;

template <class T>
int32_t DsSlotTable<T>::Reserve()
{
    for (int32_t i = 0; i < count; ++i)
        if (!slots[i]) return i;
    if (count >= capacity) {
        size_t bytes = size_t(count + 16) * sizeof(T*);
        slots = static_cast<T**>(slots ? Mem_Realloc(slots, bytes) : Mem_Alloc(bytes));
        capacity = count + 16;
    }
    slots[count] = nullptr;
    return count++;
}

template struct DsSlotTable<CDS_HashMap>;
template struct DsSlotTable<CDS_List>;
template struct DsSlotTable<CDS_Stack>;
template struct DsSlotTable<CDS_Queue>;
template struct DsSlotTable<CDS_CellGrid>;
template struct DsSlotTable<CDS_Priority>;

int32_t DsMap_NewIndex()
{
    DsMutexGuard lock;
    return DS_Maps.Reserve();
}

int32_t DsList_NewIndex() { return DS_Lists.Reserve(); }

int32_t DsStack_NewIndex()
{
    int32_t id = DS_Stacks.Reserve();
    DS_Stacks.slots[id] = new CDS_Stack();
    return id;
}

int32_t DsQueue_NewIndex()
{
    int32_t id = DS_Queues.Reserve();
    DS_Queues.slots[id] = new CDS_Queue();
    return id;
}

int32_t DsPriority_NewIndex()
{
    int32_t id = DS_Priorities.Reserve();
    DS_Priorities.slots[id] = new CDS_Priority();
    return id;
}

int32_t DsGrid_NewIndex(int32_t width, int32_t height)
{
    int32_t id = DS_Grids.Reserve();
    DS_Grids.slots[id] = new CDS_CellGrid(width, height);
    return id;
}

CDS_Stack** DsStack_GetAll(int32_t* count)
{
    *count = DS_Stacks.count;
    return DS_Stacks.slots;
}

CDS_Queue** DsQueue_GetAll(int32_t* count)
{
    *count = DS_Queues.count;
    return DS_Queues.slots;
}

CDS_Priority** DsPriority_GetAll(int32_t* count)
{
    *count = DS_Priorities.count;
    return DS_Priorities.slots;
}

CDS_CellGrid** DsGrid_GetAll(int32_t* count)
{
    *count = DS_Grids.count;
    return DS_Grids.slots;
}

namespace {

// One container of a clear under way: its slots are released in order, and a
// slot naming another container first clears and deletes that one in a frame
// of its own. The frames live on the heap, not the native stack: scripts,
// json_decode and ds_list_read build chains of marks deeper than any native
// stack holds.
struct ClearFrame {
    CDS_HashMap* map;   // the container: a map or else a list
    CDS_List* list;
    CDS_MapNode* node;  // a map's slot being released (null: all done)
    int32_t index;      // a list's slot being released
    int32_t id;         // the id a nested container frees when gone; -1 for the one cleared
};

}  // namespace

void Ds_ClearNested(CDS_HashMap* rootMap, CDS_List* rootList)
{
    std::vector<ClearFrame> frames;
    auto begin = [&frames](CDS_HashMap* map, CDS_List* list, int32_t id) {
        if (map) {
            map->clearing = true;
            frames.push_back({map, nullptr, map->FirstNode(), 0, id});
        } else {
            list->clearing = true;
            frames.push_back({nullptr, list, nullptr, 0, id});
        }
    };
    // Releases the frame's current slot (a list slot also loses bits 16..31
    // of its kind word; a map element its key) and moves on to the next.
    auto releaseSlot = [](ClearFrame& f) {
        if (f.map) {
            Value_Clear(&f.node->element.value);
            Value_Clear(&f.node->element.key);
            f.node = f.map->NextNode(f.node);
        } else {
            RValue* slot = &f.list->items[f.index];
            slot->kind &= 0x0000FFFFu;
            Value_Clear(slot);
            ++f.index;
        }
    };
    begin(rootMap, rootList, -1);
    while (!frames.empty()) {
        ClearFrame& f = frames.back();
        RValue* slot = f.map ? (f.node ? &f.node->element.value : nullptr)
                             : (f.index < f.list->count ? &f.list->items[f.index] : nullptr);
        if (!slot) {
            const ClearFrame done = f;
            frames.pop_back();
            if (done.map) done.map->FreeAll();
            else done.list->count = 0;
            (done.map ? done.map->clearing : done.list->clearing) = false;
            if (done.id < 0) continue;
            if (done.map) {
                delete done.map;
                DS_Maps.slots[done.id] = nullptr;
            } else {
                delete done.list;
                DS_Lists.slots[done.id] = nullptr;
            }
            releaseSlot(frames.back());  // the slot that named it
            continue;
        }
        if (DsValue_IsMarked(slot)) {
            // A container being cleared already is skipped, which breaks cycles of marks.
            const int32_t id = Real_TruncateToInt32(slot->real);  // toward zero: 2.9 names 2, -0.5 names 0
            if (slot->kind & DS_MARK_MAP) {
                CDS_HashMap* map = DS_Maps.Get(id);
                if (map && !map->clearing) {
                    begin(map, nullptr, id);
                    continue;
                }
            } else {
                CDS_List* list = DS_Lists.Get(id);
                if (list && !list->clearing) {
                    begin(nullptr, list, id);
                    continue;
                }
            }
        }
        releaseSlot(f);
    }
}

void Ds_VisitAllValues(void (*visit)(RValue* value, void* context), void* context)
{
    DsMutexGuard lock;
    for (int32_t i = 0; i < DS_Maps.count; ++i)
        if (DS_Maps.slots[i]) DS_Maps.slots[i]->GCMark(visit, context);
    for (int32_t i = 0; i < DS_Lists.count; ++i)
        if (DS_Lists.slots[i]) DS_Lists.slots[i]->GCMark(visit, context);
    for (int32_t i = 0; i < DS_Stacks.count; ++i)
        if (DS_Stacks.slots[i]) DS_Stacks.slots[i]->GCMark(visit, context);
    for (int32_t i = 0; i < DS_Queues.count; ++i)
        if (DS_Queues.slots[i]) DS_Queues.slots[i]->GCMark(visit, context);
    for (int32_t i = 0; i < DS_Grids.count; ++i)
        if (DS_Grids.slots[i]) DS_Grids.slots[i]->GCMark(visit, context);
    for (int32_t i = 0; i < DS_Priorities.count; ++i)
        if (DS_Priorities.slots[i]) DS_Priorities.slots[i]->GCMark(visit, context);
}
