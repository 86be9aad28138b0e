// Where the script object layer plugs into the value runtime. The layer is
// switched off in this game; until it installs its own routines the defaults
// give the neutral results.
#pragma once

#include "engine/runtime/value.h"

// ToNumber of a string or an object value: (result, value) -> 0 success with a
// real in result, 1 conversion error (the caller reports), other values an
// exception already raised.
using ObjectHook_ToNumberFn = int (*)(RValue* result, const RValue* value);

// Appends the text form of a non-null object at the text cursor, checking and
// setting the object's visit stamp against the text visit record.
using ObjectHook_AppendTextFn = void (*)(char** cursor, char** start, int* capacity, VTObjectBase* object);

extern ObjectHook_ToNumberFn ObjectHook_ToNumber;
extern ObjectHook_AppendTextFn ObjectHook_AppendText;  // null: objects print nothing

// The default ToNumber: a string is read as a number literal (white space
// around it skipped, "0x" hexadecimal accepted, an empty text is 0, anything
// else NaN); an object is NaN.
int ObjectHook_DefaultToNumber(RValue* result, const RValue* value);

// The rest of the layer's operations the bytecode interpreter uses for
// script-object instructions, with the meanings and results of the JS_*
// functions of engine/scriptobj/script_object.h. The layer installs them
// (ScriptObject_InstallHooks); while an entry is empty the interpreter
// reports the instruction as one it cannot run.
struct ObjectHooks {
    int (*toPrimitive)(RValue* result, const RValue* value);
    int (*toString)(RValue* result, const RValue* value);
    int (*toBoolean)(RValue* result, const RValue* value);
    int (*toObject)(RValue* result, const RValue* value);
    int (*relationalCompare)(RValue* result, const RValue* left, const RValue* right, bool leftFirst);
    int (*looseEqual)(bool* equal, const RValue* left, const RValue* right);
    bool (*strictEqual)(const RValue* left, const RValue* right);
    bool (*lookupProperty)(VTObjectBase* object, RValue* result, const char* name);
    void (*raiseTypeError)(const char* message);
    void (*raiseReferenceError)(const char* message);
    // The exception in flight: its text (null when none) and clearing it.
    const char* (*pendingExceptionText)();
    void (*clearPendingException)();
    // The interpreter run that catches the exception in flight (null: none)
    // and the stack position of its catch.
    void* (*pendingCatcher)(intptr_t* position);
    // Moves the thrown value out and clears the exception.
    void (*takePendingException)(RValue* thrown);
};
extern ObjectHooks Object_Hooks;
