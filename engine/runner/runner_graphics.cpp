#include "engine/runner/runner_graphics.h"

#include <cstdio>

#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/options.h"
#include "engine/assets/sprite.h"
#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/base/timing.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/matrix.h"
#include "engine/graphics/messages.h"
#include "engine/graphics/vertex_format.h"
#include "engine/graphics/window.h"
#include "engine/services/ds_neighbour_services.h"
#include "engine/world/archive.h"
#include "engine/world/game_data.h"

namespace {

constexpr size_t PathCapacity = 4096;

// The splash image, held for its five frames.
struct Splash {
    char* file = nullptr;
    uint32_t length = 0;
    BackendTexture* texture = nullptr;
    int32_t width = 0, height = 0;
    bool tried = false;
};

// One splash frame: the image fitted into the window with its aspect kept.
void DrawSplash(Splash& splash, int frame)
{
    if (!splash.tried) {
        splash.tried = true;
        splash.file = File_ReadFromProgramDir("splash.png", &splash.length);
        if (splash.file) {
            TextureImageInfo info = {};
            splash.texture = BackendTexture_CreateFromImage(reinterpret_cast<const uint8_t*>(splash.file),
                                                            int32_t(splash.length), &info, 0);
            splash.width = info.width;
            splash.height = info.height;
        }
    }
    if (splash.texture && splash.width > 0 && splash.height > 0 && ClientWidth > 0 && ClientHeight > 0) {
        const float w = float(ClientWidth), h = float(ClientHeight);
        const float windowAspect = w / h, imageAspect = float(splash.width) / float(splash.height);
        float left = 0, top = 0, right = w, bottom = h;
        if (windowAspect > imageAspect) {
            const float bar = (1.0f - imageAspect / windowAspect) / 2.0f * w;
            left = bar;
            right = w - bar;
        } else if (windowAspect < imageAspect) {
            const float bar = (1.0f - windowAspect / imageAspect) / 2.0f * h;
            top = bar;
            bottom = h - bar;
        }
        // Window pixels, y pointing down, depth 1 to 32000.
        Matrix44 projection;
        Matrix_BuildOrtho(&projection, w, h, 1.0f, 32000.0f);
        projection.m[1][1] = -projection.m[1][1];
        projection.m[3][0] = -1.0f;
        projection.m[3][1] = 1.0f;
        Matrix44 identity;
        Matrix_Identity(&identity);
        Matrix_Set(0, &identity);
        Matrix_Set(2, &identity);
        Matrix_Set(1, &projection);
        auto* v = static_cast<VertexPCT*>(Batch_Reserve(DEVPRIM_TRIANGLELIST, splash.texture, FORMAT_PCT, 6));
        if (v) {
            const VertexPCT corners[6] = {
                {left, top, 1, 0xFFFFFFFFu, 0, 0},     {right, top, 1, 0xFFFFFFFFu, 1, 0},
                {right, bottom, 1, 0xFFFFFFFFu, 1, 1}, {right, bottom, 1, 0xFFFFFFFFu, 1, 1},
                {left, bottom, 1, 0xFFFFFFFFu, 0, 1},  {left, top, 1, 0xFFFFFFFFu, 0, 0},
            };
            for (int i = 0; i < 6; ++i) v[i] = corners[i];
        }
    }
    // The splash stays about two seconds.
    if (frame > 0) Timing_SleepMicros(500000);
}

}  // namespace

void Runner_CreateWindow()
{
    Window_Create(WindowWidth, WindowHeight, GameOptionFlags);
}

DisplayModeChoice Runner_DisplayModeOf(int32_t depthChoice, int32_t resolutionChoice, int32_t frequencyChoice)
{
    static const int32_t depths[] = {16, 32};
    static const int32_t widths[] = {320, 640, 800, 1024, 1280, 1600};
    static const int32_t heights[] = {240, 480, 600, 768, 1024, 1200};
    static const int32_t frequencies[] = {60, 70, 85, 100, 120};
    DisplayModeChoice mode{-1, -1, -1, -1};
    if (depthChoice >= 1 && depthChoice <= 2) mode.bits = depths[depthChoice - 1];
    if (resolutionChoice >= 1 && resolutionChoice <= 6) {
        mode.width = widths[resolutionChoice - 1];
        mode.height = heights[resolutionChoice - 1];
    }
    if (frequencyChoice >= 1 && frequencyChoice <= 5) mode.frequency = frequencies[frequencyChoice - 1];
    return mode;
}

bool Runner_InitGraphics()
{
    // The desktop keeps its mode: a request is only checked against the
    // display's modes (offscreen there are none, and nothing happens).
    if (GameOptions.flags & GAME_OPTION_SET_DISPLAY_MODE) {
        DisplayModeChoice m =
            Runner_DisplayModeOf(GameOptions.displayMode[0], GameOptions.displayMode[1], GameOptions.displayMode[2]);
        Display_SetMode(m.width, m.height, m.frequency, m.bits);
    }
    TraceConsole->Print("GR_D3D_Init()\n");
    if (!GR_D3D_Init(MainWindow, WindowWidth, WindowHeight, GameOptionFlags)) return false;
    TraceConsole->Print("Background_InitTextures()\n");
    Background_InitTextures();
    TraceConsole->Print("Sprite_InitTextures()\n");
    Sprite_InitTextures();
    TraceConsole->Print("Font_InitTextures()\n");
    Font_InitTextures();
    Display_AfterTexturesInit();
    return true;
}

void Runner_BeginFirstFrame()
{
    Frame_Begin();
}

void Runner_ShowSplash()
{
    if (HeadlessMode) return;
    char path[PathCapacity + 16];
    std::snprintf(path, sizeof path, "%s/splash.png", Runner_ProgramDirectory());
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return;
    std::fclose(file);

    const bool filtering = TexFilter_GetAll();
    TexFilter_SetAll(true);
    Splash splash;
    for (int frame = 0; frame < 5; ++frame) {
        Frame_Begin();
        Device_Clear(0xFF000000u, 1.0f, 1);
        DrawSplash(splash, frame);
        Frame_End(true);
        Messages_Pump();
    }
    Device_CompletePresent();  // the last splash frame shows while the game loads
    TexFilter_SetAll(filtering);
    if (splash.texture) BackendTexture_Free(splash.texture);
    KW_FREE(splash.file);
}

void Runner_ReleaseGraphicsTables()
{
    VertexLayout_FreeAll();
    Display_ReportFPS();
}

void Runner_ShutdownGraphics()
{
    Graphics_Shutdown();
    if (MainWindow) Window_Destroy(MainWindow);
}
