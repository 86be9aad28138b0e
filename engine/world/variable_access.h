// Variable access by id, the door through which compiled code reaches
// variables: a VariableId below 10000 is a built-in variable (an index into
// the built-in variable table), 100000 + n is user slot n of an instance or
// of the global object. Also the globals by id, the bytecode interpreter's
// scoped access and the saved state of the globals.
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"
#include "engine/runtime/variable_table.h"

struct CInstance;
struct VTObjectBase;
class IBuffer;

// Frees the built-in variable table and the global variables' flags.
void BuiltinVariable_FreeAll();

// ---- Access ---------------------------------------------------------------------

// Self access. An id that names nothing (no such built-in, 10000..99999, a
// slot past a slot array) answers false and touches nothing.
bool Variable_GetById(VTObjectBase* instance, VariableId id, ArrayIndex index, RValue* result);
bool Variable_SetById(VTObjectBase* instance, VariableId id, ArrayIndex index, RValue* value);

// Through a target: -3 all, 0..99999 an object index, 100000+ an instance id.
bool Variable_GetByIdOfTarget(int32_t target, VariableId id, ArrayIndex index, RValue* result);
bool Variable_GetByIdOfInstanceId(int32_t instanceId, VariableId id, ArrayIndex index, RValue* result);
bool Variable_GetByIdOfObject(int32_t objectIndex, VariableId id, ArrayIndex index, RValue* result);
bool Variable_GetSlotOfTarget(int32_t target, int32_t slot, ArrayIndex index, RValue* result);
bool Variable_GetSlotOfInstanceId(int32_t instanceId, int32_t slot, ArrayIndex index, RValue* result);
bool Variable_GetSlotOfObject(int32_t objectIndex, int32_t slot, ArrayIndex index, RValue* result);
// Writes every instance the target names; reports when there is none.
bool Variable_SetByIdOnTarget(int32_t target, VariableId id, ArrayIndex index, RValue* value);
void Variable_SetSlotOnTarget(int32_t target, int32_t slot, ArrayIndex index, RValue* value);
const char* Object_NameOfTarget(int32_t target);

// ---- Globals ----------------------------------------------------------------------

bool Variable_GetGlobal(VariableId id, ArrayIndex index, RValue* result);
void Variable_SetGlobal(VariableId id, ArrayIndex index, RValue* value);
uint8_t Variable_GlobalFlag(VariableId id);
void Variable_ResetGlobalFlags();
// The flag byte of each global slot.
extern uint8_t* GlobalVariableFlags;
extern int32_t GlobalVariableFlagCount;

void Variable_SaveGlobals(IBuffer* buffer);
void Variable_LoadGlobals(IBuffer* buffer);

// ---- Scoped access of the bytecode interpreter ---------------------------------------

// Scopes innermost first; the interpreter keeps the chain current.
struct VMScope {
    VTObjectBase* object;
    VMScope* outer;
};
extern VMScope* VMScopeChain;

bool VM_GetScopedVariable(VariableId id, ArrayIndex index, RValue* result);
void VM_SetScopedVariable(VariableId id, ArrayIndex index, RValue* value);
bool VM_DeleteScopedVariable(VariableId id, ArrayIndex index);
