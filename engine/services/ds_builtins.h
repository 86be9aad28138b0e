// The built-in group of the ds_* containers: registration, the shared id test
// and error reports, and the entries that engine code calls directly.
#pragma once

#include <cstdint>

#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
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
// A copy of the value found as it is, or undefined when nothing was found.
inline void Ds_SetResultFound(RValue& result, const RValue* found)
{
    if (found) Ds_SetResultCopy(result, found);
    else Value_Clear(&result);
}

// Built-ins every container kind has, over the id table Table and the
// container named by argument 0. They take no lock: the map's entries hold
// DsMutex around them.

// Deletes the container and frees its id. An id out of range is reported; so
// is a freed slot, unless GoneIsQuiet (lists and maps let it pass).
template <auto& Table, bool GoneIsQuiet = false>
void F_DsDestroy(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    int32_t id = VTGI32(args, 0);
    auto* container = Table.Get(id);
    if (!Table.InRange(id) || (!container && !GoneIsQuiet)) {
        Ds_ReportMissing();
        return;
    }
    if (!container) return;
    delete container;
    Table.slots[id] = nullptr;
}

// Adds arguments 1 onwards in order (ds_list_add, ds_stack_push,
// ds_queue_enqueue). A call without any is reported like a missing container
// when NoneIsReported; queues let it pass.
template <auto& Table, auto Add, bool NoneIsReported = true>
void F_DsAddEach(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    if (argc < 2) {
        if constexpr (NoneIsReported) Ds_ReportMissing();
        return;
    }
    auto* container = Ds_FindArg(Table, args, 0);
    if (!container) return;
    for (int i = 1; i < argc; ++i) (container->*Add)(&args[i]);
}

template <auto& Table>
void F_DsClear(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (auto* container = Ds_FindArg(Table, args, 0)) container->Clear();
}

// The container of argument 0 becomes a copy of the one of argument 1.
template <auto& Table>
void F_DsCopy(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    auto* dst = Ds_FindArg(Table, args, 0);
    if (!dst) return;
    if (auto* src = Ds_FindArg(Table, args, 1)) dst->CopyFrom(src);
}

template <auto& Table>
void F_DsSize(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (auto* container = Ds_FindArg(Table, args, 0)) Ds_SetResultReal(result, container->Size());
}

template <auto& Table>
void F_DsEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (auto* container = Ds_FindArg(Table, args, 0)) Ds_SetResultReal(result, container->IsEmpty() ? 1.0 : 0.0);
}

template <auto& Table>
void F_DsWrite(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (auto* container = Ds_FindArg(Table, args, 0)) Ds_SetResultText(result, container->WriteToString());
}

// Reads the text of argument 1 into the container (no text: nothing happens);
// an optional third argument above 0 asks for the legacy value form.
template <auto& Table>
void F_DsRead(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    auto* container = Ds_FindArg(Table, args, 0);
    if (!container) return;
    const char* text = VTGS(args, 1);
    bool legacy = argc == 3 && VTGI32(args, 2) > 0;
    if (text) container->ReadFromString(text, legacy);
}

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
