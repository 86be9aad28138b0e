// The record through which the compiled game meets the runner: the embedded
// archive, the variable counts, the name records the runner binds to ids, and
// the table of compiled functions addressed by code index.
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"

struct CInstance;
struct CallStackRecord;

// A compiled script: (self, other, result, argument count, argument pointers) → result.
using CompiledScriptFunction = RValue& (*)(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args);
// A compiled object event or instance creation code: (self, other).
using CompiledEventFunction = void (*)(CInstance* self, CInstance* other);

// One entry of the compiled function table. Scripts are called through the
// script form; events and creation codes through the event form.
struct CompiledFunctionEntry {
    const char* name;
    void* function;
};
inline CompiledScriptFunction CompiledEntry_Script(const CompiledFunctionEntry* e) { return reinterpret_cast<CompiledScriptFunction>(e->function); }
inline CompiledEventFunction CompiledEntry_Event(const CompiledFunctionEntry* e) { return reinterpret_cast<CompiledEventFunction>(e->function); }

// Before binding: the user slot (global or instance) or -1 for a built-in
// variable. After binding: a VariableId (built-in index, or 100000 + name slot).
struct VariableNameRecord {
    const char* name;
    int32_t id;
};

// After binding: a callable-name id (built-in index, 100000 + script,
// 500000 + extension function, or -1).
struct BuiltinNameRecord {
    const char* name;
    int32_t id;
};

struct CompiledGameDescriptor {
    uint8_t* archive;                           // embedded archive (writable), or null
    uint32_t archiveLength;
    int32_t globalCount;
    int32_t instanceCount;
    int32_t scriptCount;                        // entries in scriptTable
    VariableNameRecord** variableNames;         // null-terminated
    BuiltinNameRecord** builtinNames;           // null-terminated
    const CompiledFunctionEntry* scriptTable;
    CallStackRecord** callStackHead;
};

using CompiledGameFillFunction = void (*)(CompiledGameDescriptor* descriptor);

// The compiled game's filler. The program installs it before start-up; with
// none installed the runner has no descriptor and reads a game file.
void CompiledGame_SetFill(CompiledGameFillFunction fill);
CompiledGameFillFunction CompiledGame_GetFill();

// Called after each load has bound the descriptor's name records, so the
// compiled game can check the ids it was built with; null: no check.
using CompiledGameBoundFunction = void (*)();
void CompiledGame_SetBoundCheck(CompiledGameBoundFunction check);
CompiledGameBoundFunction CompiledGame_GetBoundCheck();

// The compiled game the program links defines this filler (in game/); the
// engine library never calls it.
void CompiledGame_Fill(CompiledGameDescriptor* descriptor);

// The descriptor of this run (allocated and filled by RunnerLoadGame), or null.
extern CompiledGameDescriptor* GameDescriptor;

// The compiled function of a code index, or null outside the table.
const CompiledFunctionEntry* CompiledGame_Entry(int codeIndex);

// What an entry's name says it is: "kwl_Script_" a script, "kwl_Object_" an
// object event, "kwl_RoomCC_" a creation code. Test and tool tables give names
// of none of these forms, which say nothing.
enum CompiledEntryKind {
    COMPILED_ENTRY_UNNAMED,
    COMPILED_ENTRY_SCRIPT,
    COMPILED_ENTRY_EVENT,
    COMPILED_ENTRY_CREATION_CODE,
};
CompiledEntryKind CompiledEntry_Kind(const CompiledFunctionEntry* entry);

// How the engine calls what it binds: scripts through the script form, code
// objects (events, creation codes, global initialisation) through the event form.
enum CompiledCallForm { COMPILED_CALL_SCRIPT, COMPILED_CALL_EVENT };

// The entry of a code index that its caller's form may call: as
// CompiledGame_Entry, but null for an entry whose name says it takes the
// other form. Calling such an entry is undefined (an archive that is not this
// game's points its code indices anywhere in the table): it is bound to no code.
const CompiledFunctionEntry* CompiledGame_EntryFor(int codeIndex, CompiledCallForm form);

// When the entry of a code index takes the other form than `form`, says so
// on the runner console in one line, naming the archive's item (a printf
// format and its arguments, as "object %s: event %d,%d") and the entry; true
// when it did. The line is made only then.
bool CompiledGame_SayOtherForm(int codeIndex, CompiledCallForm form, const char* itemFormat, ...)
    __attribute__((format(printf, 3, 4)));
