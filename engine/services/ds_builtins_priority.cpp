// ds_priority_* built-ins (main thread, no lock).
#include "engine/services/ds_builtins.h"
#include "engine/services/ds_priority.h"

namespace {

void F_DsPriorityCreate(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Ds_SetResultReal(result, DsPriority_NewIndex());
}

void F_DsPriorityDestroy(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    int32_t id = VTGI32(args, 0);
    CDS_Priority* p = DS_Priorities.Get(id);
    if (!p) {
        Ds_ReportMissing();
        return;
    }
    delete p;
    DS_Priorities.slots[id] = nullptr;
}

void F_DsPriorityClear(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) p->Clear();
}

void F_DsPriorityCopy(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    CDS_Priority* dst = Ds_FindArg(DS_Priorities, args, 0);
    if (!dst) return;
    if (CDS_Priority* src = Ds_FindArg(DS_Priorities, args, 1)) dst->CopyFrom(src);
}

void F_DsPrioritySize(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) Ds_SetResultReal(result, p->Size());
}

void F_DsPriorityEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) Ds_SetResultReal(result, p->IsEmpty() ? 1.0 : 0.0);
}

void F_DsPriorityAdd(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) p->Add(&args[1], &args[2]);
}

void F_DsPriorityChangePriority(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) p->ChangePriority(&args[1], &args[2]);
}

void SetFound(RValue& result, const RValue* found)
{
    if (found) Ds_SetResultCopy(result, found);
    else Value_Clear(&result);
}

void F_DsPriorityFindPriority(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) SetFound(result, p->FindPriority(&args[1]));
}

void F_DsPriorityDeleteValue(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) p->DeleteValue(&args[1]);
}

void F_DsPriorityDeleteMin(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) p->DeleteMin(&result);
}

void F_DsPriorityFindMin(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) SetFound(result, p->FindMin());
}

void F_DsPriorityDeleteMax(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) p->DeleteMax(&result);
}

void F_DsPriorityFindMax(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) SetFound(result, p->FindMax());
}

void F_DsPriorityWrite(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) Ds_SetResultText(result, p->WriteToString());
}

void F_DsPriorityRead(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0);
    if (!p) return;
    const char* text = VTGS(args, 1);
    // Here the legacy switch is a bool argument (above 0.5), unlike the other kinds.
    bool legacy = argc == 3 && VTGB(args, 2);
    if (text) p->ReadFromString(text, legacy);
}

}  // namespace

void DsBuiltins_RegisterPriority()
{
    Code_Function_Register("ds_priority_create", F_DsPriorityCreate, 0, 1);
    Code_Function_Register("ds_priority_destroy", F_DsPriorityDestroy, 1, 1);
    Code_Function_Register("ds_priority_clear", F_DsPriorityClear, 1, 1);
    Code_Function_Register("ds_priority_copy", F_DsPriorityCopy, 2, 1);
    Code_Function_Register("ds_priority_size", F_DsPrioritySize, 1, 1);
    Code_Function_Register("ds_priority_empty", F_DsPriorityEmpty, 1, 1);
    Code_Function_Register("ds_priority_add", F_DsPriorityAdd, 3, 1);
    Code_Function_Register("ds_priority_change_priority", F_DsPriorityChangePriority, 3, 1);
    Code_Function_Register("ds_priority_find_priority", F_DsPriorityFindPriority, 2, 1);
    Code_Function_Register("ds_priority_delete_value", F_DsPriorityDeleteValue, 2, 1);
    Code_Function_Register("ds_priority_delete_min", F_DsPriorityDeleteMin, 1, 1);
    Code_Function_Register("ds_priority_find_min", F_DsPriorityFindMin, 1, 1);
    Code_Function_Register("ds_priority_delete_max", F_DsPriorityDeleteMax, 1, 1);
    Code_Function_Register("ds_priority_find_max", F_DsPriorityFindMax, 1, 1);
    Code_Function_Register("ds_priority_write", F_DsPriorityWrite, 1, 1);
    Code_Function_Register("ds_priority_read", F_DsPriorityRead, 2, 1);
}
