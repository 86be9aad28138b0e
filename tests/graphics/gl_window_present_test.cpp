// A present shows its frame over the whole window as the window is when the
// frame is shown, whatever size the back buffer has (it is reset to the
// window's size only frames after a change). The window changes size at any
// moment: the user drags its edge, or the window manager carries out a size
// asked for; the program hears of it only at its next look at its events. A
// frame copied to the window before the change, or after it at the size the
// program last heard of, still fills the window, scaled: not a corner of a
// bigger picture in a shrunk window, nor a small picture in part of a grown
// one. On a display of the test's own (no window manager, so a size asked of
// the server is the window's at once), in a process of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/graphics/device/gl/gl_device.h"
#include "engine/os/gl_context.h"
#include "engine/os/window.h"
#include "tests/support/own_display.h"

namespace {

constexpr int32_t FrameWidth = 320, FrameHeight = 200;

// The frame: a quarter of the back buffer in each colour.
constexpr uint32_t QuarterColours[4] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu};

void DrawQuarters(GraphicsDevice* device)
{
    const int32_t w = FrameWidth / 2, h = FrameHeight / 2;
    for (int32_t q = 0; q < 4; ++q) {
        device->SetViewport(DeviceViewport{q % 2 * w, q / 2 * h, w, h, 0, 1});
        device->Clear(DEVCLEAR_TARGET, 0xFF000000u | QuarterColours[q], 1.0f, 0);
    }
}

bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int32_t(a >> shift & 0xFF) - int32_t(b >> shift & 0xFF)) > 8) return false;
    return true;
}

// The window shows the frame scaled to its whole client area: each quarter
// has its middle, its corner at the window's corner and its corner at the
// window's middle where they belong.
int32_t ExpectWindowShowsFrame(void* sdl, const char* when, int32_t width, int32_t height)
{
    int32_t w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (!OwnDisplay_ReadWindow(sdl, &w, &h, &pixels)) {
        std::fprintf(stderr, "%s: the window cannot be read\n", when);
        return 1;
    }
    if (w != width || h != height) {
        std::fprintf(stderr, "%s: the window is %dx%d, not %dx%d\n", when, w, h, width, height);
        return 1;
    }
    int32_t failures = 0;
    for (int32_t q = 0; q < 4; ++q) {
        const int32_t left = q % 2, top = q / 2;
        const int32_t points[3][2] = {{(2 * left + 1) * w / 4, (2 * top + 1) * h / 4},
                                      {left ? w - 1 : 0, top ? h - 1 : 0},
                                      {w / 2 + (left ? 4 : -5), h / 2 + (top ? 4 : -5)}};
        for (const auto& p : points) {
            const uint32_t shown = pixels[size_t(p[1]) * size_t(w) + size_t(p[0])];
            if (!Near(shown, QuarterColours[q])) {
                std::fprintf(stderr, "%s: at (%d, %d) of %dx%d the window shows %06x, not %06x\n", when, p[0], p[1],
                             w, h, shown, QuarterColours[q]);
                ++failures;
            }
        }
    }
    return failures;
}

struct Change {
    const char* when;
    int32_t width, height;
    bool betweenPresentAndSwap;  // else before the next frame is drawn
};
constexpr Change Changes[] = {
    {"shrunk between a present and its swap", 200, 120, true},
    {"grown between a present and its swap", 480, 300, true},
    {"shrunk before a frame, not yet heard of", 256, 160, false},
    {"grown before a frame, not yet heard of", 400, 320, false},
};

[[noreturn]] void PresentThroughChanges()
{
    OwnDisplay display;
    if (!display.Start(640, 480)) {
        std::fprintf(stderr, "no display of our own: %s\n", display.Error().c_str());
        std::_Exit(2);
    }
    display.MakeCurrent();
    setenv("LAWNSIEGE_OFFSCREEN", "0", 1);
    OsWindow* window = OS_WindowCreate("present", 0, 0, FrameWidth, FrameHeight, OSWIN_OPENGL);
    void* sdl = OS_WindowNativeHandle(window);
    GraphicsPlatform* platform = sdl ? GLPlatform_Create(window) : nullptr;
    if (!platform) {
        std::fprintf(stderr, "no window with GL on the display: %s\n", OS_GLLastError());
        std::_Exit(2);
    }
    OS_WindowShow(window);
    DevicePresentParams params{};
    params.backBufferWidth = FrameWidth;
    params.backBufferHeight = FrameHeight;
    params.windowed = 1;
    params.presentationInterval = DEVPRESENT_INTERVAL_IMMEDIATE;
    GraphicsDevice* device = platform->CreateDevice(0, window, DEVCREATE_HARDWARE_VP, &params);
    int32_t failures = 0;
    DrawQuarters(device);
    device->Present();
    device->CompletePresent();
    failures += ExpectWindowShowsFrame(sdl, "as made", FrameWidth, FrameHeight);
    for (const Change& change : Changes) {
        if (change.betweenPresentAndSwap) {
            DrawQuarters(device);
            device->Present();
            OwnDisplay_ResizeWindow(sdl, change.width, change.height);
        } else {
            OwnDisplay_ResizeWindow(sdl, change.width, change.height);
            DrawQuarters(device);
            device->Present();
        }
        device->CompletePresent();
        failures += ExpectWindowShowsFrame(sdl, change.when, change.width, change.height);
    }
    delete platform;  // takes its device with it
    OS_WindowDestroy(window);
    display.Stop();
    std::_Exit(failures ? 1 : 0);
}

TEST(GLWindowPresent, AFrameFillsTheWindowAsTheWindowIsWhenShown)
{
    if (!OwnDisplay_Available()) GTEST_SKIP() << "no Xvfb for a display of the test's own";
    // A clean process: SDL's video and the GL driver start afresh on that display.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PresentThroughChanges(), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
