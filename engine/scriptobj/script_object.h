// The script object layer at the least its callers need. This game runs with
// script objects switched off, so nothing here builds prototypes or function
// objects: values convert and compare as ECMAScript says for the primitive
// kinds, objects are records of named members with an optional
// "[[Prototype]]" link, nothing is callable, and misuse raises the layer's
// pending exception for the interpreter to report.
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"

// Results of the conversions: success, a conversion error the caller reports
// with its own text, or an exception already raised.
constexpr int JS_OK = 0;
constexpr int JS_CONVERSION_ERROR = 1;
constexpr int JS_EXCEPTION_RAISED = 2;

// The exception in flight: set by the raise operations, cleared by the
// interpreter state that catches it (catcher and stack position are that
// state's; null when nobody catches and the run reports it).
struct ScriptException {
    bool pending;
    void* catcher;
    intptr_t stackPosition;
    RValue thrown;  // a string "TypeError: ..." or "ReferenceError: ..."
};
extern ScriptException PendingScriptException;

void JS_RaiseTypeError(const char* message);
void JS_RaiseReferenceError(const char* message);
// Releases the thrown value and clears the flag.
void JS_ClearPendingException();

// Conversions (result, value). Objects have no callable valueOf or toString
// here, so an object has no primitive: ToPrimitive, and through it ToNumber
// and ToString of an object, answer JS_CONVERSION_ERROR.
int F_JS_ToPrimitive(RValue* result, const RValue* value);
int JS_ConvertToString(RValue* result, const RValue* value);
// Strings parse as number literals: white space around skipped, "0x"
// hexadecimal accepted, "" is 0, anything else NaN.
int JS_ConvertToNumber(RValue* result, const RValue* value);
int JS_ToBoolean(RValue* result, const RValue* value);
// Objects pass as they are; undefined, null and other kinds cannot become
// objects without the standard wrappers (JS_CONVERSION_ERROR).
int F_JS_ToObject(RValue* result, const RValue* value);

bool JS_IsCallable(const RValue* value);
bool JS_ObjectIsCallable(const VTObjectBase* object);
// Calls a function value; every value is a non-callable one here, so it
// raises the TypeError "<kind> is not a function" and answers false.
bool JS_CallFunctionValue(VTObjectBase* self, RValue* result, const RValue* function, int32_t count,
                          const RValue* arguments);

// Named members of an object and, for JS_LookupProperty, of the objects along
// its "[[Prototype]]" chain. The result gets a copy (with a reference) of
// the first value found; false and an untouched result when there is none.
bool JS_LookupOwnProperty(VTObjectBase* object, RValue* result, const char* name);
bool JS_LookupProperty(VTObjectBase* object, RValue* result, const char* name);

// result := true, false or undefined (a NaN on either side); leftFirst says
// which operand converts first (both are primitives or fail the same way).
int JS_RelationalCompare(RValue* result, const RValue* left, const RValue* right, bool leftFirst);
// *equal := left == right (loose) or left === right (strict).
int JS_LooseEqual(bool* equal, const RValue* left, const RValue* right);
bool JS_StrictEqual(const RValue* left, const RValue* right);

// Accessor pairs: an object of class accessor whose two slots hold a getter
// and a setter. A built-in variable's routines are held as pointer values;
// anything else must be a function value. Instances in script-object mode
// carry one per per-instance built-in variable.
VTObjectBase* JS_NewAccessorObject(const RValue* getter, const RValue* setter);
// True when the value holds an accessor-pair object.
bool JS_IsAccessorValue(const RValue* value);
// Calls the getter on scope and stores its value in result (undefined when
// the pair has no getter or the getter gives nothing).
void JS_CallAccessorGetter(VTObjectBase* scope, RValue* result, VTObjectBase* accessor);
// Calls the setter on scope with the value; a pair without one ignores it.
void JS_CallAccessorSetter(VTObjectBase* scope, RValue* value, VTObjectBase* accessor);

// True when the name is one of the game-wide built-in variables (those
// registered past the per-instance group).
bool BuiltinVariable_IsGlobalName(const char* name);

// Script-object mode: every resource name becomes a member of the global
// object holding the resource's index (after the archive's chunks loaded).
void JS_AddResourceNamesToGlobal();

// Installs the layer's conversions where the value runtime and the
// interpreter look for them (engine/runtime/object_hooks.h).
void ScriptObject_InstallHooks();
