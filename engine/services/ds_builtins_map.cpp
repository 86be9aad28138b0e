// ds_map_* built-ins. Maps are the one container kind other threads reach,
// so each built-in holds DsMutex for its whole body.
#include "engine/runtime/error_report.h"
#include "engine/runtime/value_convert.h"
#include "engine/services/ds_builtins.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_map_secure.h"
#include "engine/services/ds_mutex.h"

namespace {

// An entry every container kind shares, run under DsMutex.
template <BuiltinFunction Entry>
void Locked(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    DsMutexGuard lock;
    Entry(result, self, other, argc, args);
}

void F_DsMapSet(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    DsMutexGuard lock;
    if (CDS_HashMap* m = Ds_FindArg(DS_Maps, args, 0)) m->Set(&args[1], &args[2], nullptr);
}

void F_DsMapSetPre(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    DsMutexGuard lock;
    Ds_SetResultCopy(result, &args[2]);
    if (CDS_HashMap* m = Ds_FindArg(DS_Maps, args, 0)) m->Set(&args[1], &args[2], nullptr);
}

void F_DsMapSetPost(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    DsMutexGuard lock;
    CDS_HashMap* m = Ds_FindArg(DS_Maps, args, 0);
    if (!m) return;
    RValue old = Value_Undefined();
    m->Set(&args[1], &args[2], &old);
    Ds_SetResultCopy(result, &old);
    Value_Clear(&old);
}

// The id of a list or map held in a value, as the nested-value built-ins read it.
enum class NestedRead { PlainReal, AnyNumber };

// The value to store for a nested list or map, or false after the report.
bool NestedValue(CDS_HashMap* self, RValue* arg, bool isMap, NestedRead read, RValue* out)
{
    int32_t id;
    if (read == NestedRead::PlainReal) {
        id = arg->kind == VALUE_REAL ? Real_TruncateToInt32(arg->real) : -1;
    } else {
        id = VTGI32(arg, 0);
        if (isMap && DS_Maps.Get(id) == self) {
            Error_ReportRuntime("Unable to use same map for replace", false);
            return false;
        }
    }
    bool exists = isMap ? DS_Maps.Get(id) != nullptr : DS_Lists.Get(id) != nullptr;
    if (!exists) {
        Error_ReportRuntime(isMap ? "Invalid map index for value" : "Invalid list index for value", false);
        return false;
    }
    uint32_t mark = isMap ? DS_MARK_MAP : DS_MARK_LIST;
    *out = *arg;
    out->kind = read == NestedRead::PlainReal ? mark : ((arg->kind & 0x0FFFFFFFu) | mark);
    return true;
}

// Adds (a plain real id) or replaces (any number) a nested list or map under
// the key; the result is 1 when the map took it.
void StoreNested(RValue& result, RValue* args, bool isMap, bool replace)
{
    DsMutexGuard lock;
    Ds_SetResultReal(result, 0.0);
    CDS_HashMap* m = Ds_FindArg(DS_Maps, args, 0);
    RValue value;
    NestedRead read = replace ? NestedRead::AnyNumber : NestedRead::PlainReal;
    if (!m || !NestedValue(m, &args[2], isMap, read, &value)) return;
    if (replace ? m->Replace(&args[1], &value) : m->Add(&args[1], &value)) Ds_SetResultReal(result, 1.0);
}

void F_DsMapAddMap(RValue& result, CInstance*, CInstance*, int, RValue* args) { StoreNested(result, args, true, false); }

void F_DsMapReplace(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    DsMutexGuard lock;
    Ds_SetResultReal(result, 0.0);
    CDS_HashMap* m = Ds_FindArg(DS_Maps, args, 0);
    if (m && m->Replace(&args[1], &args[2])) Ds_SetResultReal(result, 1.0);
}

void F_DsMapReplaceList(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    StoreNested(result, args, false, true);
}

void F_DsMapReplaceMap(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    StoreNested(result, args, true, true);
}

void F_DsMapDelete(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    DsMutexGuard lock;
    if (CDS_HashMap* m = Ds_FindArg(DS_Maps, args, 0)) m->Delete(&args[1]);
}

void F_DsMapExists(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    DsMutexGuard lock;
    if (CDS_HashMap* m = Ds_FindArg(DS_Maps, args, 0)) Ds_SetResultReal(result, m->Exists(&args[1]) ? 1.0 : 0.0);
}

void SetKeyResult(RValue& result, const CDS_MapElement* e)
{
    if (e) Ds_SetResultUnmarked(result, &e->key);
    else Value_Clear(&result);
}

void F_DsMapFindValue(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    DsMutexGuard lock;
    CDS_HashMap* m = Ds_FindArg(DS_Maps, args, 0);
    if (!m) return;
    if (CDS_MapElement* e = m->Find(&args[1])) Ds_SetResultUnmarked(result, &e->value);
    else Value_Clear(&result);
}

void F_DsMapFindPrevious(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    DsMutexGuard lock;
    if (CDS_HashMap* m = Ds_FindArg(DS_Maps, args, 0)) SetKeyResult(result, m->Previous(&args[1]));
}

void F_DsMapFindNext(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    DsMutexGuard lock;
    if (CDS_HashMap* m = Ds_FindArg(DS_Maps, args, 0)) SetKeyResult(result, m->Next(&args[1]));
}

void F_DsMapFindFirst(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    DsMutexGuard lock;
    if (CDS_HashMap* m = Ds_FindArg(DS_Maps, args, 0)) SetKeyResult(result, m->First());
}

void F_DsMapFindLast(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    DsMutexGuard lock;
    if (CDS_HashMap* m = Ds_FindArg(DS_Maps, args, 0)) SetKeyResult(result, m->Last());
}

void F_DsMapRead(RValue&, CInstance*, CInstance*, int argc, RValue* args)
{
    DsMutexGuard lock;
    CDS_HashMap* m = Ds_FindArg(DS_Maps, args, 0);
    if (!m) return;
    const char* text = VTGS(args, 1);
    // The legacy value form does not apply to maps; the argument is accepted.
    bool legacy = argc == 3 && VTGI32(args, 2) > 0;
    m->ReadFromString(text, legacy);
}

}  // namespace

void F_DsMapCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    DsMutexGuard lock;
    int32_t buckets = argc == 1 ? VTGI32(args, 0) : 256;
    int32_t id = DsMap_NewIndex();
    DS_Maps.slots[id] = new CDS_HashMap(buckets);
    Ds_SetResultReal(result, id);
}

void F_DsMapDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    Locked<F_DsDestroy<DS_Maps, true>>(result, self, other, argc, args);
}

void F_DsMapClear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    Locked<F_DsClear<DS_Maps>>(result, self, other, argc, args);
}

void F_DsMapAdd(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    DsMutexGuard lock;
    Ds_SetResultReal(result, 0.0);
    CDS_HashMap* m = Ds_FindArg(DS_Maps, args, 0);
    if (m && m->Add(&args[1], &args[2])) Ds_SetResultReal(result, 1.0);
}

void F_DsMapAddList(RValue& result, CInstance*, CInstance*, int, RValue* args) { StoreNested(result, args, false, false); }

void DsBuiltins_RegisterMap()
{
    Code_Function_Register("ds_map_create", F_DsMapCreate, 0, 1);
    Code_Function_Register("ds_map_destroy", F_DsMapDestroy, 1, 1);
    Code_Function_Register("ds_map_clear", F_DsMapClear, 1, 1);
    Code_Function_Register("ds_map_copy", Locked<F_DsCopy<DS_Maps>>, 2, 1);
    Code_Function_Register("ds_map_size", Locked<F_DsSize<DS_Maps>>, 1, 1);
    Code_Function_Register("ds_map_empty", Locked<F_DsEmpty<DS_Maps>>, 1, 1);
    Code_Function_Register("ds_map_add", F_DsMapAdd, 3, 1);
    Code_Function_Register("ds_map_set", F_DsMapSet, 3, 1);
    Code_Function_Register("ds_map_set_pre", F_DsMapSetPre, 3, 1);
    Code_Function_Register("ds_map_set_post", F_DsMapSetPost, 3, 1);
    Code_Function_Register("ds_map_add_list", F_DsMapAddList, 3, 1);
    Code_Function_Register("ds_map_add_map", F_DsMapAddMap, 3, 1);
    Code_Function_Register("ds_map_replace", F_DsMapReplace, 3, 1);
    Code_Function_Register("ds_map_replace_list", F_DsMapReplaceList, 3, 1);
    Code_Function_Register("ds_map_replace_map", F_DsMapReplaceMap, 3, 1);
    Code_Function_Register("ds_map_delete", F_DsMapDelete, 2, 1);
    Code_Function_Register("ds_map_exists", F_DsMapExists, 2, 1);
    Code_Function_Register("ds_map_find_value", F_DsMapFindValue, 2, 1);
    Code_Function_Register("ds_map_find_previous", F_DsMapFindPrevious, 2, 1);
    Code_Function_Register("ds_map_find_next", F_DsMapFindNext, 2, 1);
    Code_Function_Register("ds_map_find_first", F_DsMapFindFirst, 1, 1);
    Code_Function_Register("ds_map_find_last", F_DsMapFindLast, 1, 1);
    Code_Function_Register("ds_map_write", Locked<F_DsWrite<DS_Maps>>, 1, 1);
    Code_Function_Register("ds_map_read", F_DsMapRead, 2, 1);
    Code_Function_Register("ds_map_secure_save", F_DsMapSecureSave, 2, 1);
    Code_Function_Register("ds_map_secure_load", F_DsMapSecureLoad, 1, 1);
    Code_Function_Register("ds_map_secure_load_buffer", F_DsMapSecureLoadBuffer, 1, 1);
    Code_Function_Register("ds_map_secure_save_buffer", F_DsMapSecureSaveBuffer, 2, 1);
}
