// Loading an archive of 100 objects and 10 rooms: header pass, chunk walk and
// binding of a compiled game with the game's number of name records.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/world/archive.h"
#include "engine/world/descriptor.h"
#include "engine/world/variable_names.h"
#include "engine/world/vt_object.h"
#include "tools/lib/archive_samples.h"

namespace {

struct SilentConsole : tagIConsole {
    void Print(const char*, ...) override {}
};
SilentConsole silent;

void NoEvent(CInstance*, CInstance*) {}

// 1155 functions, 1370 user variables plus 48 built-in names, 241 built-in calls: the game's counts.
struct BenchGame {
    std::vector<CompiledFunctionEntry> functions;
    std::vector<std::string> names;
    std::vector<VariableNameRecord> variables;
    std::vector<VariableNameRecord*> variableList;
    std::vector<BuiltinNameRecord> builtins;
    std::vector<BuiltinNameRecord*> builtinList;

    BenchGame()
    {
        for (int i = 0; i < 1155; ++i) functions.push_back({"kwl_function", reinterpret_cast<void*>(&NoEvent)});
        for (int i = 0; i < 1418 + 241; ++i) names.push_back("name_" + std::to_string(i));
        for (int i = 0; i < 1418; ++i) variables.push_back({names[size_t(i)].c_str(), i < 1370 ? i : -1});
        for (auto& v : variables) variableList.push_back(&v);
        variableList.push_back(nullptr);
        for (int i = 0; i < 241; ++i) builtins.push_back({names[size_t(1418 + i)].c_str(), 0});
        for (auto& b : builtins) builtinList.push_back(&b);
        builtinList.push_back(nullptr);
    }

    void Fill(CompiledGameDescriptor* d)
    {
        for (int i = 0; i < 1418; ++i) variables[size_t(i)].id = i < 1370 ? i : -1;
        d->globalCount = 1370;
        d->instanceCount = 1370;
        d->scriptCount = int32_t(functions.size());
        d->variableNames = variableList.data();
        d->builtinNames = builtinList.data();
        d->scriptTable = functions.data();
    }
};

void LoadArchive(benchmark::State& state, bool withDescriptor)
{
    RunnerConsole = TraceConsole = GameConsole = &silent;
    std::vector<uint8_t> bytes = ArchiveWriter_Build(ArchiveSamples_Game(100, 10, 1155));
    static BenchGame game;
    std::vector<uint8_t> working(bytes.size());
    for (auto _ : state) {
        // Loading rewrites the archive in place: every load starts from a fresh image.
        std::memcpy(working.data(), bytes.data(), bytes.size());
        if (withDescriptor) {
            GameDescriptor = static_cast<CompiledGameDescriptor*>(KW_ALLOC(sizeof(CompiledGameDescriptor)));
            game.Fill(GameDescriptor);
        }
        ArchiveFileName = "bench.win";
        bool ok = Archive_ReadHeader(working.data(), uint32_t(working.size())) && LoadGameData();
        if (!ok) state.SkipWithError(Archive_LastFault());
        Archive_Free();
        Code_Variable_FreeAll();
        VTObjectBase_Release(GlobalObject);
        GlobalObject = nullptr;
    }
    state.counters["archive_bytes"] = double(bytes.size());
}

void BM_ArchiveLoad_100Objects10Rooms(benchmark::State& state) { LoadArchive(state, true); }
void BM_ArchiveLoad_100Objects10Rooms_NoCompiledGame(benchmark::State& state) { LoadArchive(state, false); }

BENCHMARK(BM_ArchiveLoad_100Objects10Rooms)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArchiveLoad_100Objects10Rooms_NoCompiledGame)->Unit(benchmark::kMicrosecond);

}  // namespace
