// Variable access by id: the built-in variable table, self and target
// access, the globals and their saved state, and the interpreter's scopes.
#include "engine/world/variable_access.h"

#include <cstring>

#include "engine/base/memory_manager.h"
#include "engine/graphics/message_box.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/runtime/ibuffer.h"
#include "engine/runtime/value_convert.h"
#include "engine/runtime/value_save.h"
#include "engine/scriptobj/script_object.h"
#include "engine/world/archive.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/runtime_services.h"
#include "engine/world/save_io.h"
#include "engine/world/script.h"
#include "engine/world/variable_list.h"
#include "engine/world/variable_names.h"
#include "engine/world/vt_object.h"

uint8_t* GlobalVariableFlags = nullptr;
int32_t GlobalVariableFlagCount = 0;
VMScope* VMScopeChain = nullptr;

namespace {

constexpr uint32_t STORED_VARIABLE_FLAGS = 7;
constexpr uint32_t FLAG_DELETABLE = 2;

// Named members take over from slots for an object without slots.
bool UsesNamedMembers(const VTObjectBase* object) { return object->slotCount == 0 && object->members; }

// The cell of user slot n, or null when the object's slot array does not reach it.
RValue* UserCell(VTObjectBase* object, int32_t slot)
{
    if (slot < 0 || (object->slots && slot >= object->slotCount)) return nullptr;
    return object->GetSlotRef(slot);
}

bool MatchesWithAncestors(const CInstance* instance, int32_t objectIndex)
{
    if (instance->object_index == objectIndex) return true;
    return instance->object && instance->object->IsDescendantOf(objectIndex);
}

CInstance* FirstUsableActive()
{
    if (!ActiveRoom) return nullptr;
    for (CInstance* instance = ActiveRoom->activeHead; instance; instance = instance->roomNext)
        if (instance->Usable()) return instance;
    return nullptr;
}

CInstance* FirstUsableInDeferred(const InstancePointerList& list, int32_t objectIndex, bool ancestors)
{
    for (int32_t i = 0; i < list.count; ++i) {
        CInstance* instance = list.items[i];
        if (!instance->Usable()) continue;
        if (ancestors ? MatchesWithAncestors(instance, objectIndex) : instance->object_index == objectIndex) return instance;
    }
    return nullptr;
}

CInstance* FirstUsableOfObject(int32_t objectIndex, bool ancestors, bool activationList)
{
    for (ObjectInstanceNode* node = Object_FamilyHead(ObjectIndex_Lookup(objectIndex)); node; node = node->next)
        if (node->instance->Usable()) return node->instance;
    if (CInstance* instance = FirstUsableInDeferred(DeferredObjectChangeList, objectIndex, ancestors)) return instance;
    if (activationList) return FirstUsableInDeferred(DeferredActivationList, objectIndex, ancestors);
    return nullptr;
}

CInstance* UsableInstanceOfId(int32_t id)
{
    CInstance* instance = InstanceId_Lookup(id);
    return instance && !instance->destroyed ? instance : nullptr;
}

// Calls visit on every usable instance of an object's list, then of the
// deferred lists; answers how many were visited.
template <typename Visit>
int32_t ForEachOfObject(int32_t objectIndex, bool ancestors, bool activationList, Visit visit)
{
    int32_t visited = 0;
    for (ObjectInstanceNode* node = Object_FamilyHead(ObjectIndex_Lookup(objectIndex)); node;) {
        ObjectInstanceNode* next = node->next;
        if (node->instance->Usable()) {
            visit(node->instance);
            ++visited;
        }
        node = next;
    }
    auto walk = [&](const InstancePointerList& list) {
        for (int32_t i = 0; i < list.count; ++i) {
            CInstance* instance = list.items[i];
            if (!instance->Usable()) continue;
            if (ancestors ? MatchesWithAncestors(instance, objectIndex) : instance->object_index == objectIndex) {
                visit(instance);
                ++visited;
            }
        }
    };
    walk(DeferredObjectChangeList);
    if (activationList) walk(DeferredActivationList);
    return visited;
}

template <typename Visit>
int32_t ForEachActive(Visit visit)
{
    int32_t visited = 0;
    if (!ActiveRoom) return 0;
    for (CInstance* instance = ActiveRoom->activeHead; instance;) {
        CInstance* next = instance->roomNext;
        if (instance->Usable()) {
            visit(instance);
            ++visited;
        }
        instance = next;
    }
    return visited;
}

// A slot store that keeps the flags word; a slot that was unset gets 7.
void StoreKeepingFlags(RValue* cell, RValue* value, ArrayIndex index)
{
    bool wasUnset = Value_Kind(cell) == VALUE_UNSET;
    uint32_t flags = cell->flags;
    Value_ArraySet(cell, value, index);
    cell->flags = wasUnset ? STORED_VARIABLE_FLAGS : flags;
}

// result := a function object for a built-in of that name; false when the
// name is no built-in function.
bool MakeBuiltinFunctionObject(const char* name, RValue* result)
{
    int id = -1;
    if (!name || !Code_Function_Lookup(name, &id) || id < 0 || id >= CALLABLE_SCRIPT_BASE) return false;
    const BuiltinFunctionEntry* entry = Code_Function_Entry(id);
    if (!entry) return false;
    VTObjectBase* object = Value_MakeObject(result);
    object->SetMemberPointer("[[Call_Cpp]]", reinterpret_cast<void*>(entry->entryPoint), 0);
    return true;
}

// target := source for a source that is no array (what Value_Assign does).
inline void AssignWhole(RValue* target, const RValue* source)
{
    if (target == source) return;
    RValue copy;
    Value_CopyReference(&copy, source);
    if (Value_IsReleasable(target)) Value_Free(target);
    *target = copy;
}

const char* UserVariableName(VariableId id) { return Code_Variable_GetName(nullptr, VARIABLE_SCOPE_GLOBAL, id); }

// An object without slots keeps each variable in one named member, which the
// by-id access and the interpreter's scoped access both use, so a variable
// never has two copies (one under its name, one under its id). A member kept
// under the id (a saved game reads them back so) is the same variable.
VariableNode* MemberOf(CVariableList* list, VariableId id)
{
    VariableNode* node = list->FindByName(UserVariableName(id));
    return node ? node : list->FindNode(id);
}

// The variable's member, made (unset) under its name when it is missing;
// null for an id without a name.
VariableNode* MemberToStore(CVariableList* list, VariableId id)
{
    if (VariableNode* node = MemberOf(list, id)) return node;
    const char* name = UserVariableName(id);
    if (!name) return nullptr;
    VariableNode* node = VariableNode_AllocNamed(name);
    node->value = Value_Unset();
    list->Insert(node);
    return node;
}

// By-id reads and writes of a slotless object's variables: the list's
// answers (a missing variable reads as the list says), on the one member.
bool GetMember(CVariableList* list, VariableId id, ArrayIndex index, RValue* result)
{
    VariableNode* node = MemberOf(list, id);
    if (!node) return list->GetValue(id, index, result);
    ArrayIndexFault.set = false;
    InstanceNotFound = false;
    return Value_ArrayGet(result, &node->value, index);
}

void SetMember(CVariableList* list, VariableId id, ArrayIndex index, RValue* value)
{
    VariableNode* node = MemberToStore(list, id);
    if (!node) {
        list->SetValue(id, index, value);
        return;
    }
    ArrayIndexFault.set = false;
    StoreKeepingFlags(&node->value, value, index);
}

}  // namespace

// ---- Built-in variable table ------------------------------------------------------------

void BuiltinVariable_FreeAll()
{
    for (BuiltinVariableEntry& entry : BuiltinVariableTable.entries) {
        MemoryManager_FreeBlock(entry.name);
        entry = {};
    }
    BuiltinVariableTable.count = 0;
    MemoryManager_FreeBlock(GlobalVariableFlags);
    GlobalVariableFlags = nullptr;
    GlobalVariableFlagCount = 0;
}

// ---- Self access ---------------------------------------------------------------------------

namespace {

// The instance behind an object, or null for the global object and other
// plain objects: global built-ins never look at the instance they are given.
CInstance* AsInstance(VTObjectBase* object)
{
    return object->objectClass == VT_OBJECT_INSTANCE ? static_cast<CInstance*>(object) : nullptr;
}

}  // namespace

bool Variable_GetById(VTObjectBase* instance, VariableId id, ArrayIndex index, RValue* result)
{
    if (!instance) return false;
    if (id < VARIABLE_ID_BUILTIN_LIMIT) {
        // An id the table does not hold (a name that failed to bind, which a
        // chained game goes on with as -1) has no getter to call.
        if (id < 0 || id >= BuiltinVariableTable.count) return false;
        // Per-instance built-ins need an instance, not the global object.
        if (id < BuiltinVariable_FirstGlobal && instance->objectClass != VT_OBJECT_INSTANCE) return false;
        const BuiltinVariableEntry& entry = BuiltinVariableTable.entries[id];
        return entry.getter && entry.getter(AsInstance(instance), index, result);
    }
    if (UsesNamedMembers(instance)) return GetMember(instance->members, id, index, result);
    RValue* cell = UserCell(instance, id - VARIABLE_ID_FIRST_USER);
    if (!cell) return false;
    if (index == ARRAY_INDEX_NONE && Value_Kind(cell) != VALUE_ARRAY) {
        // The whole value of a non-array: the plain assignment, inline.
        AssignWhole(result, cell);
        return true;
    }
    return Value_ArrayGet(result, cell, index);
}

bool Variable_SetById(VTObjectBase* instance, VariableId id, ArrayIndex index, RValue* value)
{
    if (!instance) return false;
    if (id < VARIABLE_ID_BUILTIN_LIMIT) {
        if (id < 0 || id >= BuiltinVariableTable.count) return false;
        if (id < BuiltinVariable_FirstGlobal && instance->objectClass != VT_OBJECT_INSTANCE) return false;
        const BuiltinVariableEntry& entry = BuiltinVariableTable.entries[id];
        if (!entry.settable || !entry.setter) return false;
        return entry.setter(AsInstance(instance), index, value);
    }
    if (UsesNamedMembers(instance)) {
        SetMember(instance->members, id, index, value);
        return true;
    }
    RValue* cell = UserCell(instance, id - VARIABLE_ID_FIRST_USER);
    if (!cell) return false;
    if (index == ARRAY_INDEX_NONE && Value_Kind(value) != VALUE_ARRAY)
        AssignWhole(cell, value);
    else
        Value_ArraySet(cell, value, index);
    return true;
}

namespace {

// The getter of built-in id for self, or null where Variable_GetById would
// give nothing (no such built-in, an instance built-in on a plain object).
BuiltinVariableGetter BuiltinGetterFor(const VTObjectBase* self, VariableId id)
{
    if (!self || id < 0 || id >= BuiltinVariableTable.count) return nullptr;
    if (id < BuiltinVariable_FirstGlobal && self->objectClass != VT_OBJECT_INSTANCE) return nullptr;
    return BuiltinVariableTable.entries[id].getter;
}

}  // namespace

double Variable_GetBuiltinReal(VTObjectBase* self, VariableId id, ArrayIndex index)
{
    RValue value = Value_Undefined();
    if (auto getter = BuiltinGetterFor(self, id)) {
        getter(AsInstance(self), index, &value);
        if (value.kind == VALUE_REAL) return value.real;
    } else if (id >= VARIABLE_ID_BUILTIN_LIMIT) {
        Variable_GetById(self, id, index, &value);
    }
    const double d = Value_ToReal(&value);
    Value_Clear(&value);
    return d;
}

bool Variable_GetBuiltinNumber(VTObjectBase* self, VariableId id, double* number, ArrayIndex index)
{
    RValue value = Value_Undefined();
    if (auto getter = BuiltinGetterFor(self, id)) {
        getter(AsInstance(self), index, &value);
        if (value.kind == VALUE_REAL) {
            *number = value.real;
            return true;
        }
    } else if (id >= VARIABLE_ID_BUILTIN_LIMIT) {
        Variable_GetById(self, id, index, &value);
    }
    const uint32_t kind = Value_Kind(&value);
    const bool isNumber = kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL;
    *number = isNumber ? Value_ToReal(&value) : 0.0;
    Value_Clear(&value);
    return isNumber;
}

bool Variable_SetBuiltinReal(VTObjectBase* self, VariableId id, double d, ArrayIndex index)
{
    RValue value;
    Value_StoreReal(&value, d);
    return Variable_SetById(self, id, index, &value);
}

double Variable_GetSelfRealSlow(VTObjectBase* self, VariableId id)
{
    RValue value = Value_Undefined();
    if (!Variable_GetById(self, id, ARRAY_INDEX_NONE, &value)) return 0.0;
    double d = Value_ToReal(&value);
    Value_Clear(&value);
    return d;
}

// ---- Access through a target ---------------------------------------------------------------------

bool Variable_GetByIdOfTarget(int32_t target, VariableId id, ArrayIndex index, RValue* result)
{
    InstanceNotFound = false;
    if (target == TARGET_ALL) {
        if (CInstance* instance = FirstUsableActive()) return Variable_GetById(instance, id, index, result);
    } else if (target >= TARGET_FIRST_INSTANCE_ID) {
        return Variable_GetByIdOfInstanceId(target, id, index, result);
    } else if (target >= 0) {
        return Variable_GetByIdOfObject(target, id, index, result);
    }
    InstanceNotFound = true;
    return false;
}

bool Variable_GetByIdOfInstanceId(int32_t instanceId, VariableId id, ArrayIndex index, RValue* result)
{
    if (CInstance* instance = UsableInstanceOfId(instanceId)) return Variable_GetById(instance, id, index, result);
    InstanceNotFound = true;
    return false;
}

bool Variable_GetByIdOfObject(int32_t objectIndex, VariableId id, ArrayIndex index, RValue* result)
{
    if (CInstance* instance = FirstUsableOfObject(objectIndex, true, true))
        return Variable_GetById(instance, id, index, result);
    InstanceNotFound = true;
    return false;
}

bool Variable_GetSlotOfTarget(int32_t target, int32_t slot, ArrayIndex index, RValue* result)
{
    if (target == TARGET_ALL) {
        CInstance* instance = FirstUsableActive();
        RValue* cell = instance ? UserCell(instance, slot) : nullptr;
        return cell && Value_ArrayGet(result, cell, index);
    }
    if (target >= TARGET_FIRST_INSTANCE_ID) return Variable_GetSlotOfInstanceId(target, slot, index, result);
    if (target >= 0) return Variable_GetSlotOfObject(target, slot, index, result);
    return false;
}

bool Variable_GetSlotOfInstanceId(int32_t instanceId, int32_t slot, ArrayIndex index, RValue* result)
{
    CInstance* instance = UsableInstanceOfId(instanceId);
    RValue* cell = instance ? UserCell(instance, slot) : nullptr;
    return cell && Value_ArrayGet(result, cell, index);
}

bool Variable_GetSlotOfObject(int32_t objectIndex, int32_t slot, ArrayIndex index, RValue* result)
{
    CInstance* instance = FirstUsableOfObject(objectIndex, false, true);
    RValue* cell = instance ? UserCell(instance, slot) : nullptr;
    return cell && Value_ArrayGet(result, cell, index);
}

bool Variable_SetByIdOnTarget(int32_t target, VariableId id, ArrayIndex index, RValue* value)
{
    bool answer = false;
    auto write = [&](CInstance* instance) { answer = Variable_SetById(instance, id, index, value); };
    if (target == TARGET_ALL) {
        if (ForEachActive(write) == 0) Error_Runtime("Unable to find any instance for object index '%d'", target);
        return answer;
    }
    if (target >= TARGET_FIRST_INSTANCE_ID) {
        if (CInstance* instance = UsableInstanceOfId(target))
            write(instance);
        else
            Error_Runtime("Unable to find any instance for object index '%d'", target);
        return answer;
    }
    if (target >= 0) {
        if (ForEachOfObject(target, true, true, write) == 0) {
            CObjectDef* object = ObjectIndex_Lookup(target);
            Error_Runtime("Unable to find any instance for object index '%d' name '%s'", target,
                          object && object->name ? object->name : "(null)");
        }
        return answer;
    }
    return false;
}

void Variable_SetSlotOnTarget(int32_t target, int32_t slot, ArrayIndex index, RValue* value)
{
    auto write = [&](CInstance* instance) {
        if (RValue* cell = UserCell(instance, slot)) Value_ArraySet(cell, value, index);
    };
    if (target == TARGET_ALL)
        ForEachActive(write);
    else if (target >= TARGET_FIRST_INSTANCE_ID) {
        if (CInstance* instance = UsableInstanceOfId(target)) write(instance);
    } else if (target >= 0)
        ForEachOfObject(target, false, false, write);
}

const char* Object_NameOfTarget(int32_t target)
{
    static const char unknown[] = "<unknown_object>";
    if (target == TARGET_ALL) {
        if (CInstance* instance = FirstUsableActive()) return Object_GetName(instance->object_index);
        InstanceNotFound = true;
        return unknown;
    }
    if (target >= TARGET_FIRST_INSTANCE_ID) {
        if (CInstance* instance = UsableInstanceOfId(target)) return Object_GetName(instance->object_index);
        return unknown;
    }
    if (target >= 0) return Object_GetName(target);
    return unknown;
}

// ---- Globals ---------------------------------------------------------------------------------

bool Variable_GetGlobal(VariableId id, ArrayIndex index, RValue* result)
{
    VTObjectBase* global = GlobalObject;
    if (!global) return false;
    if (UsesNamedMembers(global)) return GetMember(global->members, id, index, result);
    RValue* cell = UserCell(global, id - VARIABLE_ID_FIRST_USER);
    if (!cell) return false;
    bool answer = Value_ArrayGet(result, cell, index);
    if (global->members && Value_Kind(result) == VALUE_UNSET) {
        const char* name = UserVariableName(id);
        if (VariableNode* node = global->members->FindByName(name)) {
            Value_Assign(result, &node->value);
            return true;
        }
        if (MakeBuiltinFunctionObject(name, result)) return true;
    }
    return answer;
}

double Variable_GetGlobalRealSlow(VariableId id)
{
    RValue value = Value_Undefined();
    if (!Variable_GetGlobal(id, ARRAY_INDEX_NONE, &value)) return 0.0;
    double d = Value_ToReal(&value);
    Value_Clear(&value);
    return d;
}

void Variable_SetGlobal(VariableId id, ArrayIndex index, RValue* value)
{
    VTObjectBase* global = GlobalObject;
    if (!global) return;
    if (UsesNamedMembers(global)) {
        SetMember(global->members, id, index, value);
        return;
    }
    if (RValue* cell = UserCell(global, id - VARIABLE_ID_FIRST_USER)) StoreKeepingFlags(cell, value, index);
}

uint8_t Variable_GlobalFlag(VariableId id)
{
    int32_t k = id - VARIABLE_ID_FIRST_USER;
    return k >= 0 && k < GlobalVariableFlagCount ? GlobalVariableFlags[k] : 0;
}

void Variable_ResetGlobalFlags()
{
    MemoryManager_FreeBlock(GlobalVariableFlags);
    GlobalVariableFlags = static_cast<uint8_t*>(MemoryManager_AllocBlock(10000, __FILE__, __LINE__, true));
    GlobalVariableFlagCount = 10000;
}

// ---- Saved games -----------------------------------------------------------------------------

namespace {

// The globals in a saved game: the global object's slot count and a saved
// value per slot, then the count of global variable flags and each flag as
// an s32. Described once: the writer, the reader and the saved-state check's
// walk all go through it. It answers the slot count the record holds.
template <class V>
int32_t GlobalsRecord(V& v)
{
    int32_t count = GlobalObject ? GlobalObject->slotCount : 0;
    const int32_t saved = v.S32(&count);
    const int32_t slots = v.SlotsToVisit(saved);
    for (int32_t i = 0; i < slots && v.Ok(); ++i) v.Slot(i);
    if (v.Ok()) v.Flags(v.Count(GlobalVariableFlagCount));
    return saved;
}

struct GlobalsPut : save_io::Put<void> {
    int32_t SlotsToVisit(int32_t saved) { return saved; }
    void Slot(int32_t i) { Value_WriteToBuffer(GlobalObject->GetSlotRef(i), b); }
    void Flags(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i) save_io::S32(b, GlobalVariableFlags[i]);
    }
};

// A game with another number of globals reports the change, and its own
// globals are read.
struct GlobalsGet : save_io::Get<void> {
    int32_t SlotsToVisit(int32_t saved)
    {
        if (!ok) return 0;
        const int32_t slots = GlobalObject ? GlobalObject->slotCount : 0;
        if (saved != slots) Error_Runtime("Save game format has changed");
        return slots;
    }
    void Slot(int32_t i) { ok = Value_ReadFromBuffer(GlobalObject->GetSlotRef(i), b); }
    void Flags(int32_t n)
    {
        if (!ok) return;
        const int32_t length = n < 0 ? 0 : n;
        MemoryManager_FreeBlock(GlobalVariableFlags);
        GlobalVariableFlags =
            length ? static_cast<uint8_t*>(MemoryManager_AllocBlock(size_t(length), __FILE__, __LINE__, true)) : nullptr;
        GlobalVariableFlagCount = length;
        for (int32_t i = 0; i < length; ++i) {
            const double flag = Next(BUFFER_S32);
            if (!ok) return;
            GlobalVariableFlags[i] = flag != 0.0 ? 1 : 0;
        }
    }
};

// For a game of globalSlots slots: a record of another count is passed no
// further.
struct GlobalsWalk : save_io::Walk {
    int32_t globalSlots;
    bool differs = false;
    int32_t SlotsToVisit(int32_t saved)
    {
        differs = saved != globalSlots;
        return differs ? 0 : saved;
    }
    void Slot(int32_t) { c->Value(); }
    void Flags(int32_t n) { c->Items(BUFFER_S32, size_t(n)); }
    bool Ok() const { return !differs && Walk::Ok(); }
};

}  // namespace

void Variable_SaveGlobals(IBuffer* buffer)
{
    GlobalsPut v{{buffer, nullptr}};
    GlobalsRecord(v);
}

void Variable_LoadGlobals(IBuffer* buffer)
{
    GlobalsGet v{{buffer, nullptr}};
    GlobalsRecord(v);
}

int32_t Variable_WalkSavedGlobals(save_io::SaveCursor* cursor, int32_t globalSlots)
{
    GlobalsWalk v{{cursor}, globalSlots};
    return GlobalsRecord(v);
}

// ---- Scoped access -----------------------------------------------------------------------------

namespace {

// The variable's cell in a scope when it exists there (not unset).
RValue* ExistingCell(VTObjectBase* scope, VariableId id, VariableNode** node)
{
    *node = nullptr;
    if (scope->slotCount > 0) {
        RValue* cell = UserCell(scope, id - VARIABLE_ID_FIRST_USER);
        if (cell && Value_Kind(cell) != VALUE_UNSET) return cell;
    }
    if (scope->members) {
        VariableNode* found = MemberOf(scope->members, id);
        if (found && Value_Kind(&found->value) != VALUE_UNSET) {
            *node = found;
            return &found->value;
        }
    }
    return nullptr;
}

}  // namespace

bool VM_GetScopedVariable(VariableId id, ArrayIndex index, RValue* result)
{
    Value_Clear(result);
    *result = Value_Unset();
    for (VMScope* scope = VMScopeChain; scope; scope = scope->outer) {
        VariableNode* node;
        if (RValue* cell = ExistingCell(scope->object, id, &node)) {
            // A slot is read at the index; a named member gives its whole value.
            if (node)
                Value_Assign(result, cell);
            else
                Value_ArrayGet(result, cell, index);
            if (Value_Kind(result) == VALUE_UNSET) continue;
            // An accessor member (a built-in variable of an instance in
            // script-object mode) reads through its getter.
            if (JS_IsAccessorValue(result)) JS_CallAccessorGetter(scope->object, result, result->obj);
            return true;
        }
    }
    return MakeBuiltinFunctionObject(UserVariableName(id), result);
}

void VM_SetScopedVariable(VariableId id, ArrayIndex index, RValue* value)
{
    if (!VMScopeChain) return;
    RValue* target = nullptr;
    VTObjectBase* holder = nullptr;
    for (VMScope* scope = VMScopeChain; scope && !target; scope = scope->outer) {
        VariableNode* node;
        target = ExistingCell(scope->object, id, &node);
        holder = scope->object;
    }
    if (!target) {
        VTObjectBase* innermost = VMScopeChain->object;
        holder = innermost;
        if (innermost->slotCount > 0) {
            target = UserCell(innermost, id - VARIABLE_ID_FIRST_USER);
        } else {
            // Mend: a scope without slots keeps its variables as named members,
            // and that is where the lookup above finds them. Stored under the
            // variable id instead, the value could never be read back: the
            // variable is made a named member, as a store makes it (flags 7).
            if (!innermost->members) innermost->members = new CVariableList();
            VariableNode* node = MemberToStore(innermost->members, id);
            if (!node) return;
            target = &node->value;
        }
    }
    if (!target) return;
    // Writing an accessor member calls its setter instead of replacing it.
    if (JS_IsAccessorValue(target)) {
        JS_CallAccessorSetter(holder, value, target->obj);
        return;
    }
    StoreKeepingFlags(target, value, index);
}

bool VM_DeleteScopedVariable(VariableId id, ArrayIndex index)
{
    for (VMScope* scope = VMScopeChain; scope; scope = scope->outer) {
        VariableNode* node;
        RValue* cell = ExistingCell(scope->object, id, &node);
        if (!cell) continue;
        if (!(cell->flags & FLAG_DELETABLE)) return false;
        if (node) {
            scope->object->members->RemoveNode(node);
        } else {
            RValue unset = Value_Unset();
            Value_ArraySet(cell, &unset, index);
        }
        return true;
    }
    return true;
}
