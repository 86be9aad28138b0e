// ds_priority_* built-ins (main thread, no lock).
#include "engine/services/ds_builtins.h"
#include "engine/services/ds_priority.h"

namespace {

void F_DsPriorityCreate(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Ds_SetResultReal(result, DsPriority_NewIndex());
}

void F_DsPriorityAdd(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) p->Add(&args[1], &args[2]);
}

void F_DsPriorityChangePriority(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) p->ChangePriority(&args[1], &args[2]);
}

void F_DsPriorityFindPriority(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) Ds_SetResultFound(result, p->FindPriority(&args[1]));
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
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) Ds_SetResultFound(result, p->FindMin());
}

void F_DsPriorityDeleteMax(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) p->DeleteMax(&result);
}

void F_DsPriorityFindMax(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_Priority* p = Ds_FindArg(DS_Priorities, args, 0)) Ds_SetResultFound(result, p->FindMax());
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
    Code_Function_Register("ds_priority_destroy", F_DsDestroy<DS_Priorities>, 1, 1);
    Code_Function_Register("ds_priority_clear", F_DsClear<DS_Priorities>, 1, 1);
    Code_Function_Register("ds_priority_copy", F_DsCopy<DS_Priorities>, 2, 1);
    Code_Function_Register("ds_priority_size", F_DsSize<DS_Priorities>, 1, 1);
    Code_Function_Register("ds_priority_empty", F_DsEmpty<DS_Priorities>, 1, 1);
    Code_Function_Register("ds_priority_add", F_DsPriorityAdd, 3, 1);
    Code_Function_Register("ds_priority_change_priority", F_DsPriorityChangePriority, 3, 1);
    Code_Function_Register("ds_priority_find_priority", F_DsPriorityFindPriority, 2, 1);
    Code_Function_Register("ds_priority_delete_value", F_DsPriorityDeleteValue, 2, 1);
    Code_Function_Register("ds_priority_delete_min", F_DsPriorityDeleteMin, 1, 1);
    Code_Function_Register("ds_priority_find_min", F_DsPriorityFindMin, 1, 1);
    Code_Function_Register("ds_priority_delete_max", F_DsPriorityDeleteMax, 1, 1);
    Code_Function_Register("ds_priority_find_max", F_DsPriorityFindMax, 1, 1);
    Code_Function_Register("ds_priority_write", F_DsWrite<DS_Priorities>, 1, 1);
    Code_Function_Register("ds_priority_read", F_DsPriorityRead, 2, 1);
}
