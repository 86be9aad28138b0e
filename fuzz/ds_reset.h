// Empties the six container tables, so that every input of a target that
// makes containers starts from none: the ids it is handed and whatever an
// earlier input left behind (nested lists and maps) cannot shape it.
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"
#include "engine/services/ds_grid.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_priority.h"
#include "engine/services/ds_stack_queue.h"
#include "engine/services/ds_table.h"

template <class T>
void Fuzz_EmptyContainerTable(DsSlotTable<T>& table)
{
    // Each slot is freed before its container goes, in case that container
    // destroys the ones nested in it by id.
    for (int32_t i = 0; i < table.count; ++i) {
        T* container = table.slots[i];
        table.slots[i] = nullptr;
        delete container;
    }
    if (table.slots) Mem_Free(table.slots);
    table.slots = nullptr;
    table.capacity = table.count = 0;
}

inline void Fuzz_ResetContainers()
{
    Fuzz_EmptyContainerTable(DS_Maps);
    Fuzz_EmptyContainerTable(DS_Lists);
    Fuzz_EmptyContainerTable(DS_Stacks);
    Fuzz_EmptyContainerTable(DS_Queues);
    Fuzz_EmptyContainerTable(DS_Grids);
    Fuzz_EmptyContainerTable(DS_Priorities);
}
