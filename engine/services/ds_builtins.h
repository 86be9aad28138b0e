// The built-in group of the ds_* containers: registration, the shared id test
// and error reports, and the entries that engine code calls directly.
#pragma once

#include <cstdint>

#include "engine/core/builtin_registry.h"
#include "engine/runtime/argument.h"
#include "engine/services/ds_table.h"

// Registers the group's 130 built-ins in their fixed order (flag 1).
void Function_Data_Structures_Register();
// Points "ds_grid_set" and "ds_grid_get" at the checked pair (safe) or at
// the pair without messages (release mode).
void Function_Data_Structures_RegisterGridAccessors(bool safe);

// The group-wide non-fatal report "Data structure with index does not exist.".
void Ds_ReportMissing();

// The container named by argument `index` (VTGI32), or null after the report.
template <class T>
T* Ds_FindArg(const DsSlotTable<T>& table, const RValue* args, int index)
{
    T* container = table.Get(VTGI32(args, index));
    if (!container) Ds_ReportMissing();
    return container;
}

// Results.
void Ds_SetResultReal(RValue& result, double d);
// A copy of a stored value as it is (stacks, queues, priority queues, grids).
void Ds_SetResultCopy(RValue& result, const RValue* stored);
// A copy without the nested-container marks (lists and maps).
void Ds_SetResultUnmarked(RValue& result, const RValue* stored);
// A new string result that takes the text (a memory-manager block) and frees it.
void Ds_SetResultText(RValue& result, char* text);

// The groups, in registration order.
void DsBuiltins_RegisterStackQueue();
void DsBuiltins_RegisterList();
void DsBuiltins_RegisterMap();
void DsBuiltins_RegisterPriority();
void DsBuiltins_RegisterGrid();

// Entries that engine functions run with hand-made arguments.
void F_DsMapCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsMapDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsMapClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsMapAdd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsMapAddList(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListAdd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsListMarkAsMap(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsQueueCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsQueueEnqueue(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsQueueDequeue(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsQueueSize(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DsQueueClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
