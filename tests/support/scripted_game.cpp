#include "tests/support/scripted_game.h"

#include <array>
#include <utility>
#include <vector>

#include "engine/base/memory_manager.h"
#include "engine/runtime/error.h"
#include "engine/world/archive.h"
#include "engine/world/descriptor.h"
#include "engine/world/variable_names.h"
#include "engine/world/vt_object.h"
#include "tests/support/loaded_game.h"

namespace {

std::array<ScriptedHandler, SCRIPTED_GAME_CODES>& Handlers()
{
    static std::array<ScriptedHandler, SCRIPTED_GAME_CODES> handlers;
    return handlers;
}

template <int Code>
void EventFunction(CInstance* self, CInstance* other)
{
    // A copy: the handler may replace itself while it runs.
    ScriptedHandler handler = Handlers()[Code];
    if (handler) handler(self, other);
}

template <size_t... I>
std::array<CompiledFunctionEntry, sizeof...(I)> MakeTable(std::index_sequence<I...>)
{
    return {CompiledFunctionEntry{"kwl_Object_scripted_event", reinterpret_cast<void*>(&EventFunction<int(I)>)}...};
}

const std::array<CompiledFunctionEntry, SCRIPTED_GAME_CODES> functionTable =
    MakeTable(std::make_index_sequence<SCRIPTED_GAME_CODES>{});

VariableNameRecord variableRecords[] = {{"hp", 0}, {"coins", 1}, {"x", -1}};
const int32_t variableUnbound[] = {0, 1, -1};
VariableNameRecord* variableList[] = {&variableRecords[0], &variableRecords[1], &variableRecords[2], nullptr};
BuiltinNameRecord* builtinList[] = {nullptr};
CallStackRecord* callStackHead = nullptr;

std::vector<uint8_t> loadedBytes;

void Fill(CompiledGameDescriptor* d)
{
    for (size_t i = 0; i < sizeof variableRecords / sizeof variableRecords[0]; ++i)
        variableRecords[i].id = variableUnbound[i];
    d->archive = nullptr;
    d->archiveLength = 0;
    d->globalCount = SCRIPTED_GAME_USER_VARIABLES;
    d->instanceCount = SCRIPTED_GAME_USER_VARIABLES;
    d->scriptCount = SCRIPTED_GAME_CODES;
    d->variableNames = variableList;
    d->builtinNames = builtinList;
    d->scriptTable = functionTable.data();
    d->callStackHead = &callStackHead;
}

}  // namespace

void ScriptedGame_SetHandler(int32_t code, ScriptedHandler handler) { Handlers()[size_t(code)] = std::move(handler); }

void ScriptedGame_ClearHandlers()
{
    for (ScriptedHandler& h : Handlers()) h = nullptr;
}

bool ScriptedGame_Load(const ArchiveDescription& description)
{
    ScriptedGame_Unload();
    loadedBytes = ArchiveWriter_Build(description);
    GameDescriptor = static_cast<CompiledGameDescriptor*>(KW_ALLOC(sizeof(CompiledGameDescriptor)));
    Fill(GameDescriptor);
    ArchiveFileName = "scripted.win";
    if (!Archive_ReadHeader(loadedBytes.data(), uint32_t(loadedBytes.size()))) return false;
    return LoadGameData();
}

void ScriptedGame_Unload()
{
    LoadedGame_Free();
    ScriptedGame_ClearHandlers();
    loadedBytes.clear();
}
