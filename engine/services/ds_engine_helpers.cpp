#include "engine/services/ds_engine_helpers.h"

#include "engine/services/ds_builtins.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_mutex.h"

namespace {

// Runs a built-in with up to three arguments and hands back its result.
RValue Run(BuiltinFunction entry, int argc, RValue a0 = Value_Undefined(), RValue a1 = Value_Undefined(),
           RValue a2 = Value_Undefined())
{
    RValue args[3] = {a0, a1, a2};
    RValue result = Value_Undefined();
    entry(result, nullptr, nullptr, argc, args);
    for (RValue& a : args) Value_Clear(&a);
    return result;
}

int32_t RunCreate(BuiltinFunction entry)
{
    RValue result = Run(entry, 0);
    int32_t id = Value_Kind(&result) == VALUE_REAL ? int32_t(result.real) : -1;
    Value_Clear(&result);
    return id;
}

void RunDiscard(BuiltinFunction entry, int argc, RValue a0, RValue a1 = Value_Undefined(),
                RValue a2 = Value_Undefined())
{
    RValue result = Run(entry, argc, a0, a1, a2);
    Value_Clear(&result);
}

RValue Text(const char* text)
{
    RValue v = Value_Undefined();
    Value_MakeString(&v, text);
    return v;
}

}  // namespace

int32_t DsMap_Create() { return RunCreate(F_DsMapCreate); }

void DsMap_Clear(int32_t map) { RunDiscard(F_DsMapClear, 1, Value_Real(map)); }

void DsMap_AddInt(int32_t map, const char* key, int32_t value)
{
    RunDiscard(F_DsMapAdd, 3, Value_Real(map), Text(key), Value_Real(value));
}

void DsMap_AddReal(int32_t map, const char* key, double value)
{
    RunDiscard(F_DsMapAdd, 3, Value_Real(map), Text(key), Value_Real(value));
}

void DsMap_AddInt64(int32_t map, const char* key, int64_t value)
{
    RunDiscard(F_DsMapAdd, 3, Value_Real(map), Text(key), Value_Int64(value));
}

void DsMap_AddString(int32_t map, const char* key, const char* text)
{
    RunDiscard(F_DsMapAdd, 3, Value_Real(map), Text(key), Text(text));
}

void DsMap_AddList(int32_t map, const char* key, int32_t list)
{
    RunDiscard(F_DsMapAddList, 3, Value_Real(map), Text(key), Value_Real(list));
}

namespace {
bool AddLocked(int32_t map, const char* key, RValue value)
{
    DsMutexGuard lock;
    RValue k = Text(key);
    // Callers pass a map they made; a bad id still must not be dereferenced.
    CDS_HashMap* m = DS_Maps.Get(map);
    bool added = m && m->Add(&k, &value);
    Value_Clear(&k);
    Value_Clear(&value);
    return added;
}
}  // namespace

bool DsMap_AddRealLocked(int32_t map, const char* key, double value) { return AddLocked(map, key, Value_Real(value)); }

bool DsMap_AddStringLocked(int32_t map, const char* key, const char* text) { return AddLocked(map, key, Text(text)); }

int32_t DsList_Create() { return RunCreate(F_DsListCreate); }

void DsList_Clear(int32_t list)
{
    RValue id = Value_Real(list);
    if (CDS_List* l = Ds_FindArg(DS_Lists, &id, 0)) l->Clear();
}

void DsList_AddInt64(int32_t list, int64_t value)
{
    RValue id = Value_Real(list);
    RValue v = Value_Int64(value);
    if (CDS_List* l = Ds_FindArg(DS_Lists, &id, 0)) l->Add(&v);
}

void DsList_AddMap(int32_t list, int32_t map)
{
    RValue id = Value_Real(list);
    RValue v = Value_Real(map);
    CDS_List* l = Ds_FindArg(DS_Lists, &id, 0);
    if (!l) return;
    l->Add(&v);
    RunDiscard(F_DsListMarkAsMap, 2, Value_Real(list), Value_Real(l->Size() - 1));
}
