// Pictures of the running game for end-to-end tests: the offscreen GL device
// at 1280 x 720, and frames read back as the game's screenshots read them and
// saved in $LAWNSIEGE_E2E_PICTURES (default: /tmp/e2e- and a mark of the
// build), to be looked at.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <png.h>
#include <unistd.h>

#include "engine/base/memory_manager.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "engine/os/gl_context.h"
#include "engine/os/window.h"
#include "engine/services/file_io.h"
#include "game/kwl/kwl.h"
#include "tests/support/match_runner.h"
#include "tests/support/offscreen_gl.h"

// The same test can run in two processes at once (alone and in a shuffled
// part), each saving a picture and reading it back: a process draws into a
// folder of its own, and at its end moves what it drew to where the pictures
// are looked at (each file replaced whole, so nobody reads half of one).
inline std::string PictureFolder()
{
    const char* given = std::getenv("LAWNSIEGE_E2E_PICTURES");
    static const std::string shared = given ? given : KW_E2E_PICTURES;
    static const std::string own = shared + "/.process-" + std::to_string(getpid());
    // Registered after both names are made, so it runs before they go.
    static const bool movedAtExit = [] {
        std::atexit([] {
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(own, error))
                std::filesystem::rename(entry.path(), std::filesystem::path(shared) / entry.path().filename(), error);
            std::filesystem::remove_all(own, error);
        });
        return true;
    }();
    (void)movedAtExit;
    return own;
}

// The offscreen device and a window of its size, and the picture folder;
// false when the device does not start.
inline bool StartPictureDevice(int32_t width = 1280, int32_t height = 720)
{
    if (!OffscreenGL_StartInWindow(width, height)) return false;
    std::filesystem::create_directories(PictureFolder());
    return true;
}

inline void StopPictureDevice() { OffscreenGL_Stop(); }

// A window size pictures are taken at, named in their file names.
struct PictureWindow {
    const char* name;
    int32_t width, height;
};

// A saved picture read back as RGB bytes, the top row first.
struct SavedPicture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(uint32_t x, uint32_t y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

// `name`.png of the picture folder; empty when it cannot be read.
inline SavedPicture ReadPicture(const std::string& name)
{
    SavedPicture out;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, (PictureFolder() + "/" + name + ".png").c_str())) return out;
    png.format = PNG_FORMAT_RGB;
    out.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, out.rgb.data(), 0, nullptr)) return {};
    out.width = png.width;
    out.height = png.height;
    return out;
}

// While it lives, the frames drawn reach no pixel: every event runs and the
// device takes every call as in any frame, but the GL drops what is drawn
// and cleared before it is filled in. For the frames that only lead up to
// one an assertion reads (a match's start, the steps to a view): the
// software renderer spends most of a picture test's time filling pixels,
// the frames drawn with draw events off included (each still clears the
// window and lays the application surface over it). The frames an assertion
// reads are drawn under SeenFrames. Where the GL lacks the switch, every
// frame is drawn as ever.
class UnseenFrames {
public:
    UnseenFrames() { ++Unseen, Apply(); }
    ~UnseenFrames() { --Unseen, Apply(); }
    UnseenFrames(const UnseenFrames&) = delete;
    UnseenFrames& operator=(const UnseenFrames&) = delete;

private:
    friend class SeenFrames;
    // The GL told to drop the frames while some UnseenFrames and no
    // SeenFrames lives (only then: other tests never reach the GL from here).
    static void Apply()
    {
        const bool dropped = Unseen > 0 && Seen == 0;
        if (!GfxDevice || Display_PlatformFactory != GLPlatform_Create) {
            Dropping = false;  // a device started later has a context of its own
            return;
        }
        if (dropped == Dropping) return;
        constexpr unsigned RasterizerDiscard = 0x8C89;
        using Switch = void (*)(unsigned);
        using Error = unsigned (*)();
        static const auto enable = reinterpret_cast<Switch>(OS_GLGetProcAddress(nullptr, "glEnable"));
        static const auto disable = reinterpret_cast<Switch>(OS_GLGetProcAddress(nullptr, "glDisable"));
        static const auto error = reinterpret_cast<Error>(OS_GLGetProcAddress(nullptr, "glGetError"));
        if (!enable || !disable || !error) return;
        // What was batched before goes out as it was drawn.
        Batch_Submit();
        (dropped ? enable : disable)(RasterizerDiscard);
        // A GL without the switch says so here, not to the device.
        error();
        Dropping = dropped;
    }
    static inline int32_t Unseen = 0, Seen = 0;
    static inline bool Dropping = false;
};

// While it lives, the frames drawn are filled in, within an UnseenFrames.
class SeenFrames {
public:
    SeenFrames() { ++UnseenFrames::Seen, UnseenFrames::Apply(); }
    ~SeenFrames() { --UnseenFrames::Seen, UnseenFrames::Apply(); }
    SeenFrames(const SeenFrames&) = delete;
    SeenFrames& operator=(const SeenFrames&) = delete;
};

// The back buffer as it stands, read as the game's screen_save reads it (the
// window's size, the top row first): the pixels its PNG holds.
inline SavedPicture ReadScreen()
{
    SavedPicture out;
    // The device reads it through a drawing of its own.
    const SeenFrames seen;
    Batch_Submit();
    int32_t w = ClientWidth, h = ClientHeight;
    uint32_t* block = Screen_ReadPixels(ClientWidth, ClientHeight, 0, 0, &w, &h);
    if (!block) return out;
    out.width = uint32_t(w);
    out.height = uint32_t(h);
    out.rgb.resize(size_t(w) * size_t(h) * 3);
    // Device words 0xAARRGGBB (plain pointers: the tests' own code is built
    // unoptimised).
    uint8_t* to = out.rgb.data();
    for (const uint32_t *p = block, *end = block + size_t(w) * size_t(h); p < end; ++p, to += 3)
        to[0] = uint8_t(*p >> 16), to[1] = uint8_t(*p >> 8), to[2] = uint8_t(*p);
    MemoryManager_FreeBlock(block);
    return out;
}

// A picture read by ReadScreen saved as `name`.png, to be looked at: written
// for speed (the game's own screenshot took longer than the frame's drawing).
inline void WritePicture(const std::string& name, const SavedPicture& picture)
{
    if (picture.rgb.empty()) return;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = picture.width;
    png.height = picture.height;
    png.format = PNG_FORMAT_RGB;
    png.flags = PNG_IMAGE_FLAG_FAST;
    png_image_write_to_file(&png, (PictureFolder() + "/" + name + ".png").c_str(), 0, picture.rgb.data(), 0, nullptr);
}

// The back buffer as it stands, saved as `name`.png (to be looked at) and
// handed back, the pixels the game's screen_save would save.
inline SavedPicture SaveScreen(const std::string& name)
{
    SavedPicture picture = ReadScreen();
    WritePicture(name, picture);
    return picture;
}

// Draws a few frames, saves the last as `name`.png and checks it is a
// 1280 x 720 PNG; drawing is off again afterwards.
inline void Picture(MatchRunner& runner, const std::string& name)
{
    MatchRunner::SetDrawing(true);
    for (int32_t f = 0; f < 3; ++f) runner.Step();
    MatchRunner::SetDrawing(false);
    const std::string path = PictureFolder() + "/" + name + ".png";
    std::remove(path.c_str());
    Path_AddToWhitelist(&WriteWhitelist, path.c_str(), false);
    kwl::Ctx c(nullptr, nullptr, "test");
    kwl::CallBuiltin(c, KWL_BUILTIN("screen_save"), {path.c_str()});
    std::ifstream in(path, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(png.size(), 24u) << path;
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x05\0\0\0\x02\xd0", 8)) << "1280 x 720";
}

// Full day: the day and night cycle run on to its daylight and fog.
inline void ByDay(MatchRunner& runner)
{
    MatchRunner::Write(runner.Ctrl(), V::day_var, 1);
    MatchRunner::Write(runner.Ctrl(), V::day_dir, 1);
    MatchRunner::Write(runner.Ctrl(), V::day_change, 1);
    runner.Run(200, false);
}

inline const char* const MapNames[] = {"", "suburb", "camp", "school", "void"};

// A match on each of `maps` in turn, run on to full day: `look` sees it, and
// afterwards its report holds no script error.
template <class Look>
void OnEachMapByDay(std::initializer_list<int32_t> maps, Look look)
{
    for (int32_t map : maps) {
        SCOPED_TRACE(MapNames[map]);
        MatchRunner runner(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        MatchSetup setup;
        setup.map = map;
        {
            const UnseenFrames unseen;
            ASSERT_TRUE(runner.Start(setup)) << runner.Error();
            ByDay(runner);
        }
        look(runner, map);
        EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
    }
}

// The HUD in the frame or put away.
inline void SetHud(bool active)
{
    kwl::Ctx c(nullptr, nullptr, "test");
    if (active) kwl::CallBuiltin(c, KWL_BUILTIN("instance_activate_object"), {Obj::obj_hud});
    else kwl::CallBuiltin(c, KWL_BUILTIN("instance_deactivate_object"), {Obj::obj_hud});
}

// The program started as on a desktop: full screen asked of a 1920 x 1080
// display (the game's options), and the window system keeps it in a window
// of the screen's size less the frame, 1863 x 1048. The end puts the window
// and the sizes back and stops the device.
class DesktopStart {
public:
    static constexpr uint32_t FullScreenKeepAspect = 0x01 | 0x10;  // of the game's option word 0x8F3

    // A screen of another size: the window is kept at `window`, the screen
    // less a 32-pixel frame as the game's header size gives it there.
    struct Screen {
        int32_t width, height, windowWidth, windowHeight;
    };
    DesktopStart() : DesktopStart(Screen{1920, 1080, 1863, 1048}) {}
    explicit DesktopStart(Screen screen)
        : screen(screen), savedSizes{ClientWidth, ClientHeight, SavedWindowedWidth, SavedWindowedHeight}
    {
    }
    ~DesktopStart()
    {
        if (!started) return;
        OS_SetOffscreenDisplaySize(1920, 1080);
        OS_WindowDestroy(MainWindow);
        MainWindow = savedWindow;
        DisplayFullscreen = false;
        DisplayResetCountdown = 0;
        SkipNextSize = true;
        UserResized = false;
        ClientWidth = savedSizes[0];
        ClientHeight = savedSizes[1];
        SavedWindowedWidth = savedSizes[2];
        SavedWindowedHeight = savedSizes[3];
        StopPictureDevice();
    }
    bool Start()
    {
        OS_SetOffscreenDisplaySize(screen.width, screen.height);
        if (!OffscreenGL_Start(screen.width, screen.height, FullScreenKeepAspect)) {
            OS_SetOffscreenDisplaySize(1920, 1080);
            return false;
        }
        started = true;
        std::filesystem::create_directories(PictureFolder());
        savedWindow = MainWindow;
        MainWindow = OS_WindowCreate("", 28, 16, screen.width, screen.height, OSWIN_FULLSCREEN | OSWIN_HIDDEN);
        OS_WindowSetClientSize(MainWindow, screen.windowWidth, screen.windowHeight);
        return true;
    }
    // The user sizes the window.
    static void Resize(int32_t width, int32_t height)
    {
        OS_WindowSetClientSize(MainWindow, width, height);
        OsEvent event{};
        event.kind = OSEV_RESIZED;
        event.width = width;
        event.height = height;
        Window_Proc(event);
    }

    // The user moves the window (its client area's corner to x, y).
    static void Move(int32_t x, int32_t y) { OS_WindowSetClientPosition(MainWindow, x, y); }

private:
    const Screen screen;
    const int32_t savedSizes[4];
    OsWindow* savedWindow = nullptr;
    bool started = false;
};
