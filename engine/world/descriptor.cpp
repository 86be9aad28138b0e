#include "engine/world/descriptor.h"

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
