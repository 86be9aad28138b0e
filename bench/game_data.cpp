// The game's data: loading the built data.win (header pass, chunk walk,
// texture pages and sounds) and building it from the manifest.
// BM_GameData_LoadOnDevice loads it as the runner does, with the graphics
// device up (offscreen GL): arg 0 the load alone (pages wait for their first
// use), arg 1 also every page decoded and handed to the device, the work the
// first frames would otherwise do. Skipped where no offscreen GL context can
// be made. BM_GameData_DecodePages: the pages' PNG decoding alone, every page
// of the archive read band by band as a first use reads it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio.h"
#include "engine/base/console.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/image_decoders.h"
#include "engine/runner/layer_hooks.h"
#include "engine/world/archive.h"
#include "engine/world/variable_names.h"
#include "engine/world/vt_object.h"
#include "tools/lib/archive_writer.h"
#include "tools/lib/content_manifest.h"
#include "tests/support/offscreen_gl.h"

namespace {

struct SilentConsole : tagIConsole {
    void Print(const char*, ...) override {}
};
SilentConsole silent;

std::vector<uint8_t> ReadGameData()
{
    std::ifstream in(KW_GAME_DATA, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One load of the archive from a fresh copy of its bytes (loading rewrites
// the archive in place); with allPages, every texture page is then made on
// the device. False with the fault when the archive does not load.
bool LoadOnce(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& working, bool allPages)
{
    std::memcpy(working.data(), bytes.data(), bytes.size());
    ArchiveFileName = "data.win";
    if (!Archive_ReadHeader(working.data(), uint32_t(working.size())) || !LoadGameData()) return false;
    if (allPages)
        for (int32_t i = 0; i < PageTextureCount; ++i) BackendTexture_Ensure(Texture_GetHandle(PageTextureIds[i]));
    return true;
}

void Unload()
{
    Sprite_ResetAll();
    Background_ResetAll();
    Font_ResetAll();
    Texture_ReleaseAll();
    Archive_Free();
    Code_Variable_FreeAll();
    if (GlobalObject) VTObjectBase_Release(GlobalObject);
    GlobalObject = nullptr;
}

void BM_GameData_Load(benchmark::State& state)
{
    RunnerConsole = TraceConsole = GameConsole = &silent;
    const std::vector<uint8_t> bytes = ReadGameData();
    std::vector<uint8_t> working(bytes.size());
    Assets_Install();
    Audio_InstallServices();
    for (auto _ : state) {
        if (!LoadOnce(bytes, working, false)) state.SkipWithError(Archive_LastFault());
        Unload();
    }
    state.counters["archive_bytes"] = double(bytes.size());
}

void BM_GameData_LoadOnDevice(benchmark::State& state)
{
    RunnerConsole = TraceConsole = GameConsole = &silent;
    Runner_InstallLayerHooks();
    if (!OffscreenGL_Available() || !OffscreenGL_Start(1280, 720)) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    const std::vector<uint8_t> bytes = ReadGameData();
    std::vector<uint8_t> working(bytes.size());
    Assets_Install();
    Audio_InstallServices();
    const bool allPages = state.range(0) != 0;
    int32_t pages = 0;
    for (auto _ : state) {
        if (!LoadOnce(bytes, working, allPages)) state.SkipWithError(Archive_LastFault());
        pages = PageTextureCount;
        state.PauseTiming();
        Unload();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    Graphics_Shutdown();
    Display_PlatformFactory = nullptr;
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

// Takes the bands and keeps a sum of their first bytes, so that nothing is
// left unread.
struct DiscardBands final : PngBandSink {
    bool Start(int32_t, int32_t) override { return true; }
    bool Band(int32_t, int32_t, const uint8_t* pixels) override
    {
        sum += pixels[0];
        return true;
    }
    uint64_t sum = 0;
};

void BM_GameData_DecodePages(benchmark::State& state)
{
    RunnerConsole = TraceConsole = GameConsole = &silent;
    const std::vector<uint8_t> bytes = ReadGameData();
    std::vector<uint8_t> working(bytes.size());
    Assets_Install();
    Audio_InstallServices();
    if (!LoadOnce(bytes, working, false)) {
        state.SkipWithError(Archive_LastFault());
        return;
    }
    DiscardBands sink;
    int64_t pixels = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < PageTextureCount; ++i) {
            const BackendTexture* page = Texture_GetHandle(PageTextureIds[i]);
            bool handled = false;
            if (!page || !page->sourceData ||
                !PNG_DecodePlainBands(page->sourceData, page->sourceSize, &sink, &handled)) {
                state.SkipWithError("a page that does not decode as a plain page");
                break;
            }
            pixels += int64_t(page->width) * page->height;
        }
    }
    benchmark::DoNotOptimize(sink.sum);
    state.counters["pages"] = PageTextureCount;
    state.counters["pixels"] = benchmark::Counter(double(pixels), benchmark::Counter::kIsRate);
    Unload();
}

BENCHMARK(BM_GameData_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameData_DecodePages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameData_LoadOnDevice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameData_Build)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
