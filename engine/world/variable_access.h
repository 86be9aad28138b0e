// Variable access by id, the door through which compiled code reaches
// variables: a VariableId below 10000 is a built-in variable (an index into
// the built-in variable table), 100000 + n is user slot n of an instance or
// of the global object. Also the globals by id, the bytecode interpreter's
// scoped access and the saved state of the globals.
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"
#include "engine/runtime/variable_table.h"
#include "engine/world/vt_object.h"

struct CInstance;
class IBuffer;
namespace save_io {
class SaveCursor;
}

extern VTObjectBase* GlobalObject;

// Frees the built-in variable table and the global variables' flags.
void BuiltinVariable_FreeAll();

// ---- Access ---------------------------------------------------------------------

// Self access. An id that names nothing (no such built-in, 10000..99999, a
// slot past a slot array) answers false and touches nothing.
bool Variable_GetById(VTObjectBase* instance, VariableId id, ArrayIndex index, RValue* result);
bool Variable_SetById(VTObjectBase* instance, VariableId id, ArrayIndex index, RValue* value);

// Inline doors for compiled code: a user variable of self, or a global, read
// or written whole (no array index). A real held in a cell that exists is
// copied on the spot; everything else takes the out-of-line routine, so the
// answers are those of Variable_GetById / Variable_SetById and
// Variable_GetGlobal / Variable_SetGlobal.
namespace VariableFast {
// Stands for "no cell here": its kind is never a real, so no inline door
// reads or writes it. Cells found by kind real are the objects' own, so the
// writing doors may drop the const.
inline constexpr RValue noCell = {{0.0}, 0, VALUE_CELL_UNMADE};

// The layout the inline doors may use for self: its own, unless named
// members could take over. Compiled code finds it once per call (and again
// when `with` changes self): neither changes while a function runs.
inline const VariableLayout* SelfLayout(const VTObjectBase* self) { return self->members ? nullptr : self->layout; }
// The dense cell of user variable id on self laid out by layout (SelfLayout
// of self, or null) when it has one (it may be unmade); noCell else. An id
// below the user range wraps to a slot past every layout's limit.
inline const RValue* LaidOutCell(const VTObjectBase* self, const VariableLayout* layout, VariableId id)
{
    const uint32_t slot = uint32_t(id) - uint32_t(VARIABLE_ID_FIRST_USER);
    if (layout && slot < uint32_t(layout->limit)) {
        const uint32_t d = uint32_t(layout->index[slot]);
        if (d < uint32_t(self->denseCount)) return self->dense + d;
    }
    return &noCell;
}
inline const RValue* SelfCell(VTObjectBase* self, VariableId id) { return LaidOutCell(self, SelfLayout(self), id); }
inline const RValue* GlobalCell(VariableId id)
{
    VTObjectBase* global = GlobalObject;
    const uint32_t slot = uint32_t(id - VARIABLE_ID_FIRST_USER);
    if (global && global->slots && !global->members && slot < uint32_t(global->slotCount)) return global->slots + slot;
    return &noCell;
}
}  // namespace VariableFast

inline bool Variable_GetSelf(VTObjectBase* self, VariableId id, RValue* result)
{
    const RValue* cell = self ? VariableFast::SelfCell(self, id) : &VariableFast::noCell;
    if (cell->kind == VALUE_REAL) {
        if (Value_IsReleasable(result)) Value_Free(result);
        *result = *cell;
        return true;
    }
    return Variable_GetById(self, id, ARRAY_INDEX_NONE, result);
}

inline bool Variable_SetSelf(VTObjectBase* self, VariableId id, RValue* value)
{
    const RValue* cell = self ? VariableFast::SelfCell(self, id) : &VariableFast::noCell;
    if (cell->kind == VALUE_REAL && value->kind == VALUE_REAL) {
        *const_cast<RValue*>(cell) = *value;
        return true;
    }
    return Variable_SetById(self, id, ARRAY_INDEX_NONE, value);
}

// The variable as a real (Value_ToReal of what Variable_GetById gives, with
// its complaints about kinds that are no number; 0 when it gives nothing),
// without a temporary value when it holds a real.
double Variable_GetSelfRealSlow(VTObjectBase* self, VariableId id);
inline double Variable_GetSelfReal(VTObjectBase* self, VariableId id)
{
    const RValue* cell = self ? VariableFast::SelfCell(self, id) : &VariableFast::noCell;
    if (cell->kind == VALUE_REAL) return cell->real;
    return Variable_GetSelfRealSlow(self, id);
}

inline bool Variable_SetSelfReal(VTObjectBase* self, VariableId id, double d)
{
    const RValue* cell = self ? VariableFast::SelfCell(self, id) : &VariableFast::noCell;
    if (cell->kind == VALUE_REAL) {
        Value_StoreReal(const_cast<RValue*>(cell), d);
        return true;
    }
    RValue value;
    Value_StoreReal(&value, d);
    return Variable_SetById(self, id, ARRAY_INDEX_NONE, &value);
}

// Typed doors for the built-in variables of self (x, y, speed, direction,
// phy_*, ...). Reading goes through the variable's getter, writing hands a
// real to its setter, so every side effect stays (the bounding box, speed and
// direction kept in step, the physics body moved); neither makes a value the
// caller must release.
// The getter's answer as a real: Value_ToReal of what Variable_GetById gives,
// with its complaints about kinds that are no number (undefined when the
// variable gives nothing).
double Variable_GetBuiltinReal(VTObjectBase* self, VariableId id, ArrayIndex index = ARRAY_INDEX_NONE);
// True with the number when the getter gives a number kind (real, int32,
// int64, bool); false and 0 when it gives nothing or another kind.
bool Variable_GetBuiltinNumber(VTObjectBase* self, VariableId id, double* number, ArrayIndex index = ARRAY_INDEX_NONE);
// The real d through the setter: what Variable_SetById does with a real.
bool Variable_SetBuiltinReal(VTObjectBase* self, VariableId id, double d, ArrayIndex index = ARRAY_INDEX_NONE);

bool Variable_GetGlobal(VariableId id, ArrayIndex index, RValue* result);
void Variable_SetGlobal(VariableId id, ArrayIndex index, RValue* value);

inline bool Variable_GetGlobalValue(VariableId id, RValue* result)
{
    const RValue* cell = VariableFast::GlobalCell(id);
    if (cell->kind == VALUE_REAL) {
        if (Value_IsReleasable(result)) Value_Free(result);
        *result = *cell;
        return true;
    }
    return Variable_GetGlobal(id, ARRAY_INDEX_NONE, result);
}

inline void Variable_SetGlobalValue(VariableId id, RValue* value)
{
    const RValue* cell = VariableFast::GlobalCell(id);
    // A stored global keeps its flags word.
    if (cell->kind == VALUE_REAL && value->kind == VALUE_REAL)
        const_cast<RValue*>(cell)->real = value->real;
    else
        Variable_SetGlobal(id, ARRAY_INDEX_NONE, value);
}

double Variable_GetGlobalRealSlow(VariableId id);
inline double Variable_GetGlobalReal(VariableId id)
{
    const RValue* cell = VariableFast::GlobalCell(id);
    if (cell->kind == VALUE_REAL) return cell->real;
    return Variable_GetGlobalRealSlow(id);
}

inline void Variable_SetGlobalReal(VariableId id, double d)
{
    const RValue* cell = VariableFast::GlobalCell(id);
    if (cell->kind == VALUE_REAL) {
        const_cast<RValue*>(cell)->real = d;
        return;
    }
    RValue value = Value_Real(d);
    Variable_SetGlobal(id, ARRAY_INDEX_NONE, &value);
}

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

// Variable_GetGlobal and Variable_SetGlobal are declared with the inline doors above.
uint8_t Variable_GlobalFlag(VariableId id);
void Variable_ResetGlobalFlags();
// The flag byte of each global slot.
extern uint8_t* GlobalVariableFlags;
extern int32_t GlobalVariableFlagCount;

// The globals record of a saved game. The walk passes it in the saved-state
// check's bytes for a game of globalSlots slots and answers the slot count
// the record holds; a record of another count is passed no further. The
// cursor fails when what it passes does not lie whole in it.
void Variable_SaveGlobals(IBuffer* buffer);
void Variable_LoadGlobals(IBuffer* buffer);
int32_t Variable_WalkSavedGlobals(save_io::SaveCursor* cursor, int32_t globalSlots);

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
