// The script table (SCPT), script preparation and Script_Run.
#include "engine/world/script.h"

#include <cstdio>
#include <cstring>

#include "engine/assets/resource_table.h"
#include "engine/base/memory_manager.h"
#include "engine/net/extension.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/runtime/error_report.h"
#include "engine/services/memory_stream.h"
#include "engine/world/archive.h"
#include "engine/world/code.h"
#include "engine/world/descriptor.h"
#include "engine/world/error_display.h"

RValue* VMArguments = nullptr;
int32_t VMArgumentCount = 0;

namespace {

// The scripts by index with their names.
ResourceTable<CScript> scripts;

}  // namespace

CScript::CScript(const char* name)
    : textStream(nullptr), code(nullptr), compiledEntry(nullptr), codeIndex(-1), sourceText(nullptr), name(name)
{
}

CScript::~CScript()
{
    delete textStream;
    delete code;
    KW_FREE(sourceText);
}

bool CScript::LoadFromChunk(uint32_t record, const uint8_t*)
{
    uint32_t nameOffset, word1;
    if (!Archive_ReadWord(record, &nameOffset) || !Archive_ReadWord(record + 4, &word1)) return false;
    bool ok = true;
    name = Archive_String(nameOffset, &ok);
    if (!ok) return false;
    delete textStream;
    textStream = nullptr;
    delete code;
    code = nullptr;
    // This build runs compiled code: the second word is always a code index.
    codeIndex = int32_t(word1);
    // Binding would read the compiled table's entry at this index: one
    // outside the table is a fault of the archive.
    if (GameDescriptor && (codeIndex < 0 || codeIndex >= GameDescriptor->scriptCount))
        return Archive_Fault("script %s names code %d, but the compiled game has %d functions", name ? name : "?",
                             codeIndex, GameDescriptor->scriptCount);
    // An event's or creation code's entry is no script: Compile binds it to nothing.
    CompiledGame_SayOtherForm(codeIndex, COMPILED_CALL_SCRIPT, "script %s", name ? name : "?");
    return true;
}

bool CScript::Compile()
{
    // An entry whose name says it is an event or a creation code takes
    // (self, other) only: a call through the script form is undefined (the
    // reference it hands back is whatever a register held). An archive that is
    // not this game's points its scripts there; such a script is bound to
    // nothing and runs nothing, and the preparation goes on, as the load does
    // past an event that names a script.
    compiledEntry = CompiledGame_EntryFor(codeIndex, COMPILED_CALL_SCRIPT);
    // A program without a compiled game binds every script to nothing, as it
    // does every event and creation code: the game runs with no code. With a
    // compiled game the load has already refused indices outside its table.
    return compiledEntry != nullptr || !GameDescriptor || CompiledGame_Entry(codeIndex) != nullptr;
}

char* CScript::GetText()
{
    if (sourceText || !textStream) return KW_COPY_TEXT(sourceText ? sourceText : "");
    // The stored stream stays scrambled: a working copy is unscrambled and read.
    CMemoryStream copy(0);
    copy.CopyFrom(textStream, 0, false);
    copy.Unscramble(SCRIPT_TEXT_KEY, 0, 0);
    copy.SetPosition(0);
    char* text = nullptr;
    copy.ReadString(&text);
    return text ? text : KW_COPY_TEXT("");
}

void Script_ResetAll() { scripts.Reset(); }

bool Script_Load(const uint8_t* chunk, uint32_t size, const uint8_t* archive)
{
    Script_ResetAll();
    if (size < 4) return Archive_Fault("SCPT chunk is too short for its count");
    uint32_t count = Archive_U32(chunk);
    if (uint64_t(count) * 4 > size - 4)
        return Archive_Fault("SCPT chunk lists %u scripts, more than its %u bytes hold", count, size);
    if (count) scripts.Resize(int32_t(count));
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = Archive_U32(chunk + 4 + size_t(i) * 4);
        if (record == 0) continue;
        auto* script = new CScript(nullptr);
        scripts.items[i] = script;
        if (!script->LoadFromChunk(record, archive)) return false;
        scripts.names[i] = KW_COPY_TEXT(script->name);
    }
    return true;
}

bool Script_Prepare()
{
    for (int32_t i = 0; i < scripts.Count(); ++i) {
        CScript* script = scripts.Get(i);
        if (!script || script->Compile()) continue;
        char reason[128];
        std::snprintf(reason, sizeof reason, "code %d has no compiled function", script->codeIndex);
        char text[512];
        std::snprintf(text, sizeof text, "COMPILATION ERROR in Script: %s\n%s", script->name ? script->name : "",
                      reason);
        Error_Display(text, true);
        return false;
    }
    for (uint32_t i = 0; i < GlobalInitCodes.count; ++i) {
        int32_t codeIndex = int32_t(Archive_U32(GlobalInitCodes.offsets + size_t(i) * 4));
        CompiledGame_SayOtherForm(codeIndex, COMPILED_CALL_EVENT, "global initialisation %u", i);
        CCode* code = new CCode(codeIndex, 0);
        RValue scratch = Value_Undefined();
        CodeObject_RunReportingError(reinterpret_cast<CInstance*>(GlobalObject),
                                     reinterpret_cast<CInstance*>(GlobalObject), code, &scratch, 0);
        Value_Clear(&scratch);
        delete code;
    }
    // Script-object mode would run the scripts' top levels here; compiled
    // scripts have none (the mode is off in this game).
    return true;
}

bool Script_Run(int index, CInstance* self, CInstance* other, int argc, RValue* result, ScriptArgumentBlock* block)
{
    RValue* savedArguments = VMArguments;
    int32_t savedCount = VMArgumentCount;
    CScript* script = scripts.Get(index);
    if (!script) return false;
    if (!script->compiledEntry) script->Compile();
    if (!script->compiledEntry || !script->compiledEntry->function) return false;
    RValue* values = block ? block->values : nullptr;
    int n = values ? (argc < block->count ? argc : block->count) : 0;
    if (n < 0) n = 0;
    VMArguments = values;
    VMArgumentCount = n;
    // The compiled entry takes an array of pointers to the arguments.
    RValue* small[16];
    RValue** pointers = n <= 16 ? small : static_cast<RValue**>(KW_ALLOC(sizeof(RValue*) * size_t(n)));
    for (int i = 0; i < n; ++i) pointers[i] = &values[i];
    CompiledEntry_Script(script->compiledEntry)(self, other, *result, n, pointers);
    if (pointers != small) KW_FREE(pointers);
    for (int i = 0; i < n; ++i) Value_Clear(&values[i]);
    VMArguments = savedArguments;
    VMArgumentCount = savedCount;
    return true;
}

bool Script_RunReportingError(int index, CInstance* self, CInstance* other, int argc, RValue* result,
                              ScriptArgumentBlock* block)
{
    const bool earlierError = ErrorOccurred;
    ErrorOccurred = false;
    const bool ran = Script_Run(index, self, other, argc, result, block);
    if (ErrorOccurred) Error_ReportRuntime(Error_OccurredText(), false);
    else ErrorOccurred = earlierError;
    return ran;
}

int Script_Count() { return scripts.Count(); }
bool Script_Exists(int index) { return scripts.Get(index) != nullptr; }
CScript* Script_Get(int index) { return scripts.Get(index); }

const char* Script_GetName(int index)
{
    const char* name = scripts.NameOf(index);
    return name ? name : "<undefined>";
}

int Script_FindByName(const char* name)
{
    if (!name) return -1;
    for (int32_t i = scripts.Count() - 1; i >= 0; --i)
        if (scripts.names[i] && std::strcmp(scripts.names[i], name) == 0) return i;
    return -1;
}

void Script_FreeAll() { Script_ResetAll(); }
void Script_Shutdown() { Script_ResetAll(); }

bool Code_Function_Lookup(const char* name, int* id)
{
    *id = -1;
    if (!name || !*name) return false;
    int script = Script_FindByName(name);
    if (script >= 0) {
        *id = CALLABLE_SCRIPT_BASE + script;
        return true;
    }
    int extension = Extension_FindFunction(name);
    if (extension >= 0) {
        *id = CALLABLE_EXTENSION_BASE + extension;
        return true;
    }
    // This runner always runs compiled code, so "script_execute" is an
    // ordinary table entry.
    *id = Code_Function_Find(name);
    return *id >= 0;
}
