// ds_list_* built-ins (main thread, no lock of their own).
#include "engine/services/ds_builtins.h"
#include "engine/services/ds_list.h"

namespace {

void F_DsListInsert(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    CDS_List* l = Ds_FindArg(DS_Lists, args, 0);
    if (!l) return;
    l->Insert(VTGI32(args, 1), &args[2]);
}

void F_DsListReplace(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    CDS_List* l = Ds_FindArg(DS_Lists, args, 0);
    if (!l) return;
    l->Replace(VTGI32(args, 1), &args[2]);
}

void F_DsListDelete(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    CDS_List* l = Ds_FindArg(DS_Lists, args, 0);
    if (!l) return;
    l->Delete(VTGI32(args, 1));
}

void F_DsListFindIndex(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_List* l = Ds_FindArg(DS_Lists, args, 0)) Ds_SetResultReal(result, l->FindIndex(&args[1]));
}

void F_DsListFindValue(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    CDS_List* l = Ds_FindArg(DS_Lists, args, 0);
    if (!l) return;
    if (RValue* v = l->Get(VTGI32(args, 1))) Ds_SetResultUnmarked(result, v);
    else Value_Clear(&result);
}

void MarkAt(RValue& result, RValue* args, uint32_t mark)
{
    CDS_List* l = Ds_FindArg(DS_Lists, args, 0);
    if (!l) return;
    RValue* v = l->Get(VTGI32(args, 1));
    if (!v) {
        Value_Clear(&result);
        return;
    }
    v->kind |= mark;
    Ds_SetResultUnmarked(result, v);
}

void F_DsListMarkAsList(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    MarkAt(result, args, DS_MARK_LIST);
}

void F_DsListSort(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    CDS_List* l = Ds_FindArg(DS_Lists, args, 0);
    if (!l) return;
    l->Sort(VTGB(args, 1));
}

void F_DsListShuffle(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    if (CDS_List* l = Ds_FindArg(DS_Lists, args, 0)) l->Shuffle();
}

void F_DsListSet(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    CDS_List* l = Ds_FindArg(DS_Lists, args, 0);
    if (!l) return;
    l->Set(VTGI32(args, 1), &args[2], nullptr);
}

void F_DsListSetPost(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    CDS_List* l = Ds_FindArg(DS_Lists, args, 0);
    if (!l) return;
    RValue old = Value_Undefined();
    int32_t pos = VTGI32(args, 1);
    l->Set(pos, &args[2], &old);
    // A negative position stores nothing and so had no value before: the
    // result stays as it was.
    if (pos >= 0) Ds_SetResultCopy(result, &old);
    Value_Clear(&old);
}

void F_DsListSetPre(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    CDS_List* l = Ds_FindArg(DS_Lists, args, 0);
    if (!l) return;
    l->Set(VTGI32(args, 1), &args[2], nullptr);
    Ds_SetResultCopy(result, &args[2]);
}

}  // namespace

void F_DsListCreate(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    int32_t id = DsList_NewIndex();
    DS_Lists.slots[id] = new CDS_List();
    Ds_SetResultReal(result, id);
}

void F_DsListAdd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    F_DsAddEach<DS_Lists, &CDS_List::Add>(result, self, other, argc, args);
}

void F_DsListMarkAsMap(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    MarkAt(result, args, DS_MARK_MAP);
}

void DsBuiltins_RegisterList()
{
    Code_Function_Register("ds_list_create", F_DsListCreate, 0, 1);
    Code_Function_Register("ds_list_destroy", F_DsDestroy<DS_Lists, true>, 1, 1);
    Code_Function_Register("ds_list_clear", F_DsClear<DS_Lists>, 1, 1);
    Code_Function_Register("ds_list_copy", F_DsCopy<DS_Lists>, 2, 1);
    Code_Function_Register("ds_list_size", F_DsSize<DS_Lists>, 1, 1);
    Code_Function_Register("ds_list_empty", F_DsEmpty<DS_Lists>, 1, 1);
    Code_Function_Register("ds_list_add", F_DsAddEach<DS_Lists, &CDS_List::Add>, -1, 1);
    Code_Function_Register("ds_list_insert", F_DsListInsert, 3, 1);
    Code_Function_Register("ds_list_replace", F_DsListReplace, 3, 1);
    Code_Function_Register("ds_list_delete", F_DsListDelete, 2, 1);
    Code_Function_Register("ds_list_find_index", F_DsListFindIndex, 2, 1);
    Code_Function_Register("ds_list_find_value", F_DsListFindValue, 2, 1);
    Code_Function_Register("ds_list_mark_as_list", F_DsListMarkAsList, 2, 1);
    Code_Function_Register("ds_list_mark_as_map", F_DsListMarkAsMap, 2, 1);
    Code_Function_Register("ds_list_sort", F_DsListSort, 2, 1);
    Code_Function_Register("ds_list_shuffle", F_DsListShuffle, 1, 1);
    Code_Function_Register("ds_list_write", F_DsWrite<DS_Lists>, 1, 1);
    Code_Function_Register("ds_list_read", F_DsRead<DS_Lists>, 2, 1);
    Code_Function_Register("ds_list_set", F_DsListSet, 3, 1);
    Code_Function_Register("ds_list_set_post", F_DsListSetPost, 3, 1);
    Code_Function_Register("ds_list_set_pre", F_DsListSetPre, 3, 1);
}
