#include "engine/builtins/variable_builtins.h"

#include "engine/runtime/argument.h"
#include "engine/world/archive.h"
#include "engine/world/instance.h"
#include "engine/world/instance_iterator.h"
#include "engine/world/runtime_services.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_list.h"
#include "engine/world/variable_names.h"
#include "engine/world/vt_object.h"

namespace {

bool IsSet(const RValue& v) { return Value_Kind(&v) != VALUE_UNSET; }

void UnsetToUndefined(RValue& result)
{
    if (!IsSet(result)) result = Value_Undefined();
}

bool IsInstanceBuiltin(int builtin) { return builtin < BuiltinVariable_FirstGlobal; }

VariableId SlotId(int slot) { return VARIABLE_ID_FIRST_USER + slot; }

// The global object keeps its user variables in a fixed slot array; a name
// given a slot beyond it by a by-name write is kept as a named member.
bool GlobalSlotInArray(int slot) { return !GlobalObject->slots || slot < GlobalObject->slotCount; }

// By name, or by id for a member a loaded game keyed so.
VariableNode* NamedMember(VTObjectBase* object, const char* name)
{
    return object->members ? object->members->FindVariable(name) : nullptr;
}

// Reading the variable gives a set value.
bool ReadsSet(VTObjectBase* object, VariableId id)
{
    RValue v = Value_Unset();
    bool set = (object == GlobalObject && id >= VARIABLE_ID_FIRST_USER ? Variable_GetGlobal(id, ARRAY_INDEX_NONE, &v)
                                                                        : Variable_GetById(object, id, ARRAY_INDEX_NONE, &v)) &&
               IsSet(v);
    Value_Clear(&v);
    return set;
}

// ---- Globals ----------------------------------------------------------------------------

void GlobalExists(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* name = VTGS(args, 0);
    bool exists = false;
    if (name && GlobalObject) {
        int builtin = BuiltinVariable_Find(name);
        int slot = builtin >= 0 ? -1 : Code_Variable_SlotFor(GlobalObject, name);
        if (builtin >= 0)
            exists = ReadsSet(GlobalObject, builtin);
        else if (slot >= 0 && GlobalSlotInArray(slot))
            exists = ReadsSet(GlobalObject, SlotId(slot));
        else if (VariableNode* node = NamedMember(GlobalObject, name))
            // A member standing in for a slot exists when it reads as set; a
            // name without slot exists as soon as the list holds it.
            exists = slot < 0 || IsSet(node->value);
    }
    result = Value_Bool(exists);
}

void GlobalGet(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    const char* name = VTGS(args, 0);
    if (!name || !GlobalObject) return;
    int builtin = BuiltinVariable_Find(name);
    if (builtin >= 0) {
        if (!IsInstanceBuiltin(builtin)) Variable_GetById(GlobalObject, builtin, ARRAY_INDEX_NONE, &result);
    } else {
        int slot = Code_Variable_SlotFor(GlobalObject, name);
        if (slot >= 0 && GlobalSlotInArray(slot)) {
            Variable_GetGlobal(SlotId(slot), ARRAY_INDEX_NONE, &result);
        } else if (slot >= 0) {
            if (VariableNode* node = NamedMember(GlobalObject, name)) Value_Assign(&result, &node->value);
        }
    }
    UnsetToUndefined(result);
}

void GlobalSet(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    const char* name = VTGS(args, 0);
    if (!name || !GlobalObject) return;
    int builtin = BuiltinVariable_Find(name);
    if (builtin >= 0) {
        // Read-only built-ins refuse the value; per-instance ones have no global value.
        if (!IsInstanceBuiltin(builtin)) Variable_SetById(GlobalObject, builtin, ARRAY_INDEX_NONE, &args[1]);
        return;
    }
    int slot = Code_Variable_SlotForAdd(GlobalObject, name);
    if (GlobalSlotInArray(slot))
        Variable_SetGlobal(SlotId(slot), ARRAY_INDEX_NONE, &args[1]);
    else
        GlobalObject->SetMemberValue(name, &args[1], 0);
}

// ---- Instances ----------------------------------------------------------------------------

bool InstanceHas(CInstance* instance, const char* name)
{
    int builtin = BuiltinVariable_Find(name);
    if (builtin >= 0) return ReadsSet(instance, builtin);
    int slot = Code_Variable_SlotFor(instance, name);
    if (slot >= 0) return ReadsSet(instance, SlotId(slot));
    // A name without slot exists as soon as the list holds it.
    return NamedMember(instance, name) != nullptr;
}

void InstanceExists(RValue& result, CInstance* self, CInstance* other, int, RValue* args)
{
    int32_t target = VTGI32(args, 0);
    const char* name = VTGS(args, 1);
    bool exists = false;
    if (name) {
        InstanceIterator it;
        InstanceIterator_Begin(&it, target, self, other, false);
        for (CInstance* i; !exists && (i = InstanceIterator_Current(&it)) != nullptr; InstanceIterator_Next(&it))
            exists = i->Usable() && InstanceHas(i, name);
    }
    result = Value_Bool(exists);
}

// Only instance ids name an instance here; self and other do not.
CInstance* InstanceOfId(int32_t id) { return id >= 0 ? InstanceId_Lookup(id) : nullptr; }

void InstanceGet(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t id = VTGI32(args, 0);
    const char* name = VTGS(args, 1);
    CInstance* instance = InstanceOfId(id);
    if (!instance || !name) return;
    int builtin = BuiltinVariable_Find(name);
    int slot = builtin >= 0 ? -1 : Code_Variable_SlotFor(instance, name);
    if (builtin >= 0)
        Variable_GetById(instance, builtin, ARRAY_INDEX_NONE, &result);
    else if (slot >= 0)
        Variable_GetById(instance, SlotId(slot), ARRAY_INDEX_NONE, &result);
    else if (VariableNode* node = NamedMember(instance, name))
        Value_Assign(&result, &node->value);
    UnsetToUndefined(result);
}

void InstanceSet(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    int32_t id = VTGI32(args, 0);
    const char* name = VTGS(args, 1);
    CInstance* instance = InstanceOfId(id);
    if (!instance || !name) return;
    int builtin = BuiltinVariable_Find(name);
    if (builtin >= 0) {
        Variable_SetById(instance, builtin, ARRAY_INDEX_NONE, &args[2]);
        return;
    }
    Variable_SetById(instance, SlotId(Code_Variable_SlotForAdd(instance, name)), ARRAY_INDEX_NONE, &args[2]);
}

void AppendName(RValue& array, int32_t& count, const char* name)
{
    RValue text = Value_Undefined();
    Value_SetString(&text, name);
    Value_ArraySetElement(&array, &text, count++);
    Value_Clear(&text);
}

void InstanceGetNames(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t id = VTGI32(args, 0);
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_ARRAY;
    result.arr = RValueArray_Create(&result);
    CInstance* instance = InstanceOfId(id);
    if (!instance) return;
    int32_t count = 0;
    if (instance->members) {
        VariableListIterator it;
        for (VariableNode* node = VariableListIterator_Begin(&it, instance->members); node;
             node = VariableListIterator_Next(&it)) {
            if (!IsSet(node->value)) continue;
            if (Value_Kind(&node->key) == VALUE_STRING) {
                AppendName(result, count, Value_StringText(&node->key));
            } else {
                const int32_t variable = Value_Kind(&node->key) == VALUE_INT32 ? node->key.v32 : int32_t(node->key.real);
                AppendName(result, count, Code_Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, variable));
            }
        }
    }
    if (instance->memberMap) {
        int32_t cursor = -1;
        while (const MemberMap::Slot* slot = instance->memberMap->Next(&cursor)) {
            if (!IsSet(*slot->value)) continue;
            const char* name = InstanceNameTable.GetAt(slot->key);
            AppendName(result, count, name ? name : Code_Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, SlotId(slot->key)));
        }
    }
}

const BuiltinRow kRows[] = {
    {"variable_global_exists", GlobalExists, 1, 0},
    {"variable_global_get", GlobalGet, 1, 0},
    {"variable_global_set", GlobalSet, 2, 0},
    {"variable_instance_exists", InstanceExists, 2, 0},
    {"variable_instance_get", InstanceGet, 2, 0},
    {"variable_instance_set", InstanceSet, 3, 0},
    {"variable_instance_get_names", InstanceGetNames, 1, 0},
};

}  // namespace

BuiltinRowSet VariableBuiltins_Rows() { return BuiltinRows_Of(kRows); }
