// Pictures of the running game for end-to-end tests: the offscreen GL device
// at 1280 x 720, and frames saved as the game saves its screenshots, in
// $LAWNSIEGE_E2E_PICTURES (default: /tmp/e2e- and a mark of the build), to be
// looked at.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <unistd.h>

#include "engine/graphics/display.h"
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

// The offscreen device and a window of its size; false when it does not start.
inline bool StartPictureDevice()
{
    // Before the start: the device's drawing size is held to the window's,
    // and a test before this one may have left a smaller window behind.
    ClientWidth = 1280;
    ClientHeight = 720;
    if (!OffscreenGL_Start(1280, 720)) return false;
    std::filesystem::create_directories(PictureFolder());
    return true;
}

inline void StopPictureDevice()
{
    Graphics_Shutdown();
    Display_PlatformFactory = nullptr;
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
