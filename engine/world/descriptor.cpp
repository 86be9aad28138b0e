#include "engine/world/descriptor.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/console.h"

CompiledGameDescriptor* GameDescriptor = nullptr;

static CompiledGameFillFunction fillFunction = nullptr;

void CompiledGame_SetFill(CompiledGameFillFunction fill) { fillFunction = fill; }
CompiledGameFillFunction CompiledGame_GetFill() { return fillFunction; }

static CompiledGameBoundFunction boundCheck = nullptr;

void CompiledGame_SetBoundCheck(CompiledGameBoundFunction check) { boundCheck = check; }
CompiledGameBoundFunction CompiledGame_GetBoundCheck() { return boundCheck; }

const CompiledFunctionEntry* CompiledGame_Entry(int codeIndex)
{
    const CompiledGameDescriptor* d = GameDescriptor;
    if (!d || !d->scriptTable || codeIndex < 0 || codeIndex >= d->scriptCount) return nullptr;
    return &d->scriptTable[codeIndex];
}

CompiledEntryKind CompiledEntry_Kind(const CompiledFunctionEntry* entry)
{
    const char* name = entry && entry->name ? entry->name : "";
    if (std::strncmp(name, "kwl_Script_", 11) == 0) return COMPILED_ENTRY_SCRIPT;
    if (std::strncmp(name, "kwl_Object_", 11) == 0) return COMPILED_ENTRY_EVENT;
    if (std::strncmp(name, "kwl_RoomCC_", 11) == 0) return COMPILED_ENTRY_CREATION_CODE;
    return COMPILED_ENTRY_UNNAMED;
}

namespace {

// The entry of a code index when its name says it takes the other form than `form`.
const CompiledFunctionEntry* OtherFormEntry(int codeIndex, CompiledCallForm form)
{
    const CompiledFunctionEntry* entry = CompiledGame_Entry(codeIndex);
    switch (CompiledEntry_Kind(entry)) {
    case COMPILED_ENTRY_SCRIPT: return form == COMPILED_CALL_EVENT ? entry : nullptr;
    case COMPILED_ENTRY_EVENT:
    case COMPILED_ENTRY_CREATION_CODE: return form == COMPILED_CALL_SCRIPT ? entry : nullptr;
    case COMPILED_ENTRY_UNNAMED: break;
    }
    return nullptr;
}

}  // namespace

const CompiledFunctionEntry* CompiledGame_EntryFor(int codeIndex, CompiledCallForm form)
{
    return OtherFormEntry(codeIndex, form) ? nullptr : CompiledGame_Entry(codeIndex);
}

bool CompiledGame_SayOtherForm(int codeIndex, CompiledCallForm form, const char* itemFormat, ...)
{
    const CompiledFunctionEntry* entry = OtherFormEntry(codeIndex, form);
    if (!entry) return false;
    char item[512];
    va_list args;
    va_start(args, itemFormat);
    std::vsnprintf(item, sizeof item, itemFormat, args);
    va_end(args);
    const CompiledEntryKind kind = CompiledEntry_Kind(entry);
    const char* what = kind == COMPILED_ENTRY_SCRIPT ? "script" : kind == COMPILED_ENTRY_EVENT ? "event" : "creation code";
    RunnerConsole->Print("%s names code %d, but that is the compiled %s %s: it runs no code\n", item, codeIndex, what,
                         entry->name);
    return true;
}
