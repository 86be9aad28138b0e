// The game's data: loading the built data.win (header pass, chunk walk,
// texture pages and sounds) and building it from the manifest.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/sprite.h"
#include "engine/audio/audio.h"
#include "engine/base/console.h"
#include "engine/world/archive.h"
#include "engine/world/variable_names.h"
#include "engine/world/vt_object.h"
#include "tools/lib/archive_writer.h"
#include "tools/lib/content_manifest.h"

namespace {

struct SilentConsole : tagIConsole {
    void Print(const char*, ...) override {}
};
SilentConsole silent;

void BM_GameData_Load(benchmark::State& state)
{
    RunnerConsole = TraceConsole = GameConsole = &silent;
    std::ifstream in(KW_GAME_DATA, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> working(bytes.size());
    Assets_Install();
    Audio_InstallServices();
    for (auto _ : state) {
        // Loading rewrites the archive in place: every load starts from a fresh image.
        std::memcpy(working.data(), bytes.data(), bytes.size());
        ArchiveFileName = "data.win";
        if (!Archive_ReadHeader(working.data(), uint32_t(working.size())) || !LoadGameData())
            state.SkipWithError(Archive_LastFault());
        Sprite_ResetAll();
        Background_ResetAll();
        Font_ResetAll();
        Archive_Free();
        Code_Variable_FreeAll();
        if (GlobalObject) VTObjectBase_Release(GlobalObject);
        GlobalObject = nullptr;
    }
    state.counters["archive_bytes"] = double(bytes.size());
}

void BM_GameData_Build(benchmark::State& state)
{
    size_t size = 0;
    for (auto _ : state) {
        Manifest manifest;
        ArchiveDescription archive;
        std::vector<ManifestFile> beside;
        std::string error;
        if (!Manifest_Load(KW_CONTENT_MANIFEST, &manifest, &error) ||
            !Manifest_BuildArchive(manifest, ManifestBuildOptions(), &archive, &beside, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        size = ArchiveWriter_Build(archive).size();
    }
    state.counters["archive_bytes"] = double(size);
}

BENCHMARK(BM_GameData_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameData_Build)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
