#include "engine/services/ds_builtins.h"

#include "engine/runtime/error_report.h"
#include "engine/services/ds_grid.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_mutex.h"
#include "engine/services/ds_priority.h"
#include "engine/services/ds_stack_queue.h"

void Ds_ReportMissing() { Error_ReportRuntime("Data structure with index does not exist.", false); }

void Ds_SetResultReal(RValue& result, double d)
{
    Value_Clear(&result);
    result = Value_Real(d);
}

void Ds_SetResultCopy(RValue& result, const RValue* stored)
{
    Value_Clear(&result);
    Value_CopyReference(&result, stored);
}

void Ds_SetResultUnmarked(RValue& result, const RValue* stored)
{
    Ds_SetResultCopy(result, stored);
    result.kind &= DS_KIND_UNMARKED;
}

void Ds_SetResultText(RValue& result, char* text)
{
    Value_SetString(&result, text);
    Mem_Free(text);
}

namespace {

void F_DsSetPrecision(RValue&, CInstance*, CInstance*, int, RValue* args) { DS_SetPrecision(VTGR(args, 0)); }

void F_DsExists(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    DsMutexGuard lock;
    int32_t id = VTGI32(args, 0);
    int32_t type = VTGI32(args, 1);
    bool exists = false;
    switch (type) {
    case 1: exists = DS_Maps.Get(id) != nullptr; break;
    case 2: exists = DS_Lists.Get(id) != nullptr; break;
    case 3: exists = DS_Stacks.Get(id) != nullptr; break;
    case 4: exists = DS_Queues.Get(id) != nullptr; break;
    case 5: exists = DS_Grids.Get(id) != nullptr; break;
    case 6: exists = DS_Priorities.Get(id) != nullptr; break;
    default: break;
    }
    Ds_SetResultReal(result, exists ? 1.0 : 0.0);
}

}  // namespace

void Function_Data_Structures_Register()
{
    Code_Function_Register("ds_set_precision", F_DsSetPrecision, 1, 1);
    Code_Function_Register("ds_exists", F_DsExists, 2, 1);
    DsBuiltins_RegisterStackQueue();
    DsBuiltins_RegisterList();
    DsBuiltins_RegisterMap();
    DsBuiltins_RegisterPriority();
    DsBuiltins_RegisterGrid();
}
