// Device creation, resets and the scene on the null platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include <csignal>
#include <cstdlib>

#include "engine/assets/texture.h"
#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/transforms.h"
#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "engine/os/window.h"
#include "engine/runner/command_line.h"
#include "engine/world/game_data.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/fresh_death_test_child.h"

namespace {

NullPlatform* platform = nullptr;

GraphicsPlatform* MakePlatform(OsWindow*)
{
    return platform = new NullPlatform();
}

class Display : public ::testing::Test {
protected:
    void SetUp() override
    {
        Graphics_ResetForTest();
        Display_PlatformFactory = MakePlatform;
    }
    void TearDown() override { Graphics_ResetForTest(); }
};

TEST_F(Display, CreatesTheDeviceWithTheFirstParameters)
{
    ASSERT_TRUE(GR_D3D_Init(nullptr, 320, 200, 0x02 | 0x10));
    EXPECT_EQ(platform->createAttempts, 1);
    EXPECT_EQ(platform->lastParams.backBufferWidth, 320);
    EXPECT_EQ(platform->lastParams.swapEffect, DEVSWAP_COPY);
    EXPECT_EQ(platform->lastParams.autoDepthStencilFormat, DEVFMT_D24S8);
    EXPECT_EQ(platform->lastParams.presentationInterval, DEVPRESENT_INTERVAL_DEFAULT);  // vertical sync asked
    EXPECT_EQ(platform->lastBehaviour, DEVCREATE_HARDWARE_VP | DEVCREATE_FPU_PRESERVE);
    EXPECT_TRUE(KeepAspectRatio);
    EXPECT_EQ(DisplayAALevels, 2 | 4);
    EXPECT_EQ(BackBufferWidth, 320);
    EXPECT_GE(WhiteTexture, 0);
}

TEST_F(Display, FallsBackToSixteenBitDepthAndSoftwareProcessing)
{
    Display_PlatformFactory = [](OsWindow*) -> GraphicsPlatform* {
        platform = new NullPlatform();
        platform->failCreate = 1;
        return platform;
    };
    ASSERT_TRUE(GR_D3D_Init(nullptr, 320, 200, 0));
    EXPECT_EQ(platform->createAttempts, 2);
    EXPECT_EQ(platform->lastParams.autoDepthStencilFormat, DEVFMT_D16);
    EXPECT_EQ(platform->lastParams.swapEffect, DEVSWAP_DISCARD);
    EXPECT_EQ(platform->lastBehaviour, DEVCREATE_SOFTWARE_VP | DEVCREATE_FPU_PRESERVE);
}

TEST_F(Display, NoPlatformStopsStartUpWithTheMessage)
{
    Display_PlatformFactory = [](OsWindow*) -> GraphicsPlatform* { return nullptr; };
    testing::internal::CaptureStderr();
    EXPECT_FALSE(GR_D3D_Init(nullptr, 320, 200, 0));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to create Direct3D 9 device"), std::string::npos);
    EXPECT_EQ(GfxDevice, nullptr);
}

TEST_F(Display, NoDeviceAtAllExitsWithMinusOne)
{
    // The child is this program started again, not a fork: the GL tests
    // before it leave the driver's threads behind, and a forked child (the
    // exit runs the driver's own clean-up without them) crashed on its way out
    // now and then.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Display_PlatformFactory = [](OsWindow*) -> GraphicsPlatform* {
                auto* p = new NullPlatform();
                p->failCreate = 2;
                return p;
            };
            GR_D3D_Init(nullptr, 320, 200, 0);
        },
        testing::ExitedWithCode(255), "Failed to create Direct3D Device. Please check that your drivers are up-to-date.");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(Display, AntialiasLevels)
{
    Display_SetAntialias(3);
    EXPECT_EQ(RequestedMultisample, 0);
    EXPECT_EQ(NonFlipSwapEffect, DEVSWAP_COPY);
    Display_SetAntialias(8);
    EXPECT_EQ(RequestedMultisample, 8);
    EXPECT_EQ(NonFlipSwapEffect, DEVSWAP_DISCARD);
}

TEST_F(Display, OneSceneAtATime)
{
    ASSERT_TRUE(GR_D3D_Init(nullptr, 320, 200, 0));
    auto* device = static_cast<NullDevice*>(GfxDevice);
    EXPECT_TRUE(Device_BeginScene());
    EXPECT_FALSE(Device_BeginScene());
    EXPECT_EQ(SceneDepth, 1);
    Device_EndScene();
    Device_EndScene();
    EXPECT_EQ(device->Count(NULLCALL_BEGINSCENE), 1);
    EXPECT_EQ(device->Count(NULLCALL_ENDSCENE), 1);
}

TEST_F(Display, LostDeviceIsResetAtTheNextFrame)
{
    ASSERT_TRUE(GR_D3D_Init(nullptr, 320, 200, 0));
    auto* device = static_cast<NullDevice*>(GfxDevice);
    int32_t surface = Surface_Create(16, 16, -1);
    device->status = DEVSTATUS_NOTRESET;
    EXPECT_TRUE(Frame_Begin());
    EXPECT_EQ(device->resets, 1);
    EXPECT_FALSE(Surface_Exists(surface));
    Frame_End(true);
    EXPECT_EQ(device->Count(NULLCALL_PRESENT), 1);
}

TEST_F(Display, ReleasingAllTexturesTakesTheSurfacesWithThem)
{
    ASSERT_TRUE(GR_D3D_Init(nullptr, 320, 200, 0));
    int32_t surface = Surface_Create(16, 16, -1);
    ASSERT_TRUE(Surface_Exists(surface));
    int32_t texture = Surface_GetTexture(surface);
    ASSERT_TRUE(Texture_IsValid(texture));
    Texture_ReleaseAll();
    EXPECT_FALSE(Texture_IsValid(texture));
    EXPECT_FALSE(Surface_Exists(surface));
    Surface_FreeAll();   // the display's own release later finds nothing left
}

TEST_F(Display, FailedResetWithAlternateSyncRetriesWithoutIt)
{
    ASSERT_TRUE(GR_D3D_Init(nullptr, 320, 200, 0));
    auto* device = static_cast<NullDevice*>(GfxDevice);
    AlternateSync = true;
    PresentParams.swapEffect = DEVSWAP_COPY;
    device->failResets = 1;
    ASSERT_TRUE(Device_Reset());
    EXPECT_EQ(device->resets, 2);
    EXPECT_FALSE(AlternateSync);
    EXPECT_EQ(PresentParams.swapEffect, DEVSWAP_COPY);
    EXPECT_EQ(PresentParams.backBufferCount, 1);
}

TEST_F(Display, AlternateSyncIsOneSwitchForEveryWriterAndReader)
{
    // Mend: the display kept a switch of its own beside the launch switch, so
    // "-manualvsync" stopped the frame tick's sleep while the device did not
    // pace, and the built-in made the device pace while the tick still slept.
    if (Code_Function_Find("display_set_windows_alternate_sync") < 0) Graphic_RegisterBuiltins();
    ASSERT_TRUE(GR_D3D_Init(nullptr, 320, 200, 0x02));  // vertical sync asked
    struct Row {
        const char* writer;
        std::function<void()> write;
    } rows[] = {
        {"-manualvsync",
         [] {
             Runner_ParseCommandLine("-manualvsync");
             CommandLine_FreeAll();
         }},
        {"AlternateSyncMethod", [] { Options_ReadIni("[Windows]\r\nAlternateSyncMethod=1\r\n"); }},
        {"display_set_windows_alternate_sync", [] { Call("display_set_windows_alternate_sync", {1.0}); }},
    };
    for (const Row& row : rows) {
        Call("display_set_windows_alternate_sync", {0.0});
        PresentParams.swapEffect = DEVSWAP_COPY;
        ASSERT_FALSE(AlternateSyncMethod) << row.writer;
        row.write();
        EXPECT_EQ(Call("display_get_windows_alternate_sync").Real(), 1) << row.writer;
        EXPECT_TRUE(AlternateSyncMethod) << row.writer;  // the frame tick does not sleep
        ASSERT_TRUE(Device_Reset());
        EXPECT_EQ(PresentParams.swapEffect, DEVSWAP_FLIPEX) << row.writer;  // the device paces
        EXPECT_EQ(PresentParams.backBufferCount, 2) << row.writer;
    }
    // The device's own writer: a system without the extended device clears
    // the switch as the device is made, for the frame tick too.
    Graphics_ResetForTest();
    Display_PlatformFactory = MakePlatform;
    AlternateSyncMethod = true;
    ASSERT_TRUE(GR_D3D_Init(nullptr, 320, 200, 0x02));
    EXPECT_EQ(Call("display_get_windows_alternate_sync").Real(), 0);
    EXPECT_FALSE(AlternateSyncMethod);
    EXPECT_EQ(PresentParams.swapEffect, DEVSWAP_COPY);
}

TEST_F(Display, WindowedResetTakesThePendingSize)
{
    ASSERT_TRUE(GR_D3D_Init(nullptr, 320, 200, 0));
    PendingWidth = 400;
    PendingHeight = 300;
    ASSERT_TRUE(Device_Reset());
    EXPECT_EQ(BackBufferWidth, 400);
    EXPECT_EQ(SavedWindowedHeight, 300);
    EXPECT_EQ(PendingWidth, -1);
    // Without a pending size the saved windowed size is used.
    ASSERT_TRUE(Device_Reset());
    EXPECT_EQ(BackBufferWidth, 400);
}

// A windowed reset that asks for no new size (a game's display_reset) returns
// to the saved windowed size, the application surface's size when it was
// made, whatever size the window has now; a pending size is taken, and a
// window coming back from full screen takes the size recorded for it. The
// window is centred by its client size with its frame's corner at that
// point, so the title bar stays on the screen. A window the user sized keeps
// the size and place the user gave it: only the size variables follow.
// Mend: the size the window takes, saved or pending, is held to the screen
// less the window's frame, and the centred window is moved back as far as its
// frame lies on the screen (a surface made at the display's size reached past
// the screen's right and bottom edges by the frame, or, centred by its client
// size, by half the frame; a larger one put the title bar above the screen's
// top). The frame is the windowed one: a window full screen reports none.
TEST_F(Display, AWindowedResetReturnsToTheSavedSizeHeldToTheScreenUnlessAnotherIsPending)
{
    struct Row {
        const char* what;
        bool backFromFullScreen;          // started full screen, then window_set_fullscreen(false)
        int32_t userWidth, userHeight;    // the size the user gave the window (0: the user did not size it)
        int32_t savedWidth, savedHeight;  // as the application surface was made
        int32_t pendingWidth, pendingHeight;
        int32_t frameLeft, frameTop;  // a window manager's frame: its top has the title bar
        int32_t width, height;        // the size variables afterwards
    } rows[] = {
        {"no size pending", false, 0, 0, 1600, 900, -1, -1, 0, 0, 1600, 900},
        {"no size pending, the saved size past the screen", false, 0, 0, 2560, 1440, -1, -1, 0, 0, 1920, 1080},
        {"no size pending, the display's size in a frame", false, 0, 0, 1920, 1080, -1, -1, 1, 20, 1918, 1055},
        {"no size pending, nearly the display's size in a frame", false, 0, 0, 1910, 1070, -1, -1, 1, 20, 1910,
         1055},
        {"a size pending", false, 0, 0, 1920, 1080, 1024, 576, 0, 0, 1024, 576},
        {"a size pending past the screen, in a frame", false, 0, 0, 1600, 900, 2000, 1200, 1, 20, 1918, 1055},
        {"back from full screen at the display's size, in a frame", true, 0, 0, 1920, 1080, -1, -1, 1, 20, 1918,
         1055},
        {"back from full screen at a smaller size, in a frame", true, 0, 0, 1280, 720, -1, -1, 1, 20, 1280, 720},
        {"sized by the user, none pending", false, 1000, 700, 800, 600, -1, -1, 1, 20, 800, 600},
        {"sized by the user, none pending, the saved size past the screen", false, 1000, 700, 2560, 1440, -1, -1, 1,
         20, 2560, 1440},
    };
    OsWindow* savedWindow = MainWindow;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Graphics_ResetForTest();
        Display_PlatformFactory = MakePlatform;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 1280, 720, row.backFromFullScreen ? 0x01 : 0));
        const int32_t frameRight = row.frameLeft, frameBottom = 5 * (row.frameTop != 0);
        OS_SetOffscreenWindowFrame(row.frameLeft, row.frameTop, frameRight, frameBottom);
        MainWindow = OS_WindowCreate("t", 300, 200, 1280, 720,
                                     OSWIN_HIDDEN | (row.backFromFullScreen ? uint32_t(OSWIN_FULLSCREEN) : 0u));
        SavedWindowedWidth = row.savedWidth;
        SavedWindowedHeight = row.savedHeight;
        PendingWidth = row.pendingWidth;
        PendingHeight = row.pendingHeight;
        UserResized = row.userWidth != 0;
        if (UserResized) OS_WindowSetClientSize(MainWindow, row.userWidth, row.userHeight);
        const int32_t drawWidth = DrawWidth, drawHeight = DrawHeight;
        if (row.backFromFullScreen) {
            // As the window's making records it for a game started full screen.
            RestoreWidth = row.savedWidth;
            RestoreHeight = row.savedHeight;
            RestoreIsHeaderSize = true;
            Window_SetFullscreen(false);
            EXPECT_EQ(DisplayResetCountdown, 1);
        }
        ASSERT_TRUE(Display_ResetDevice());
        int32_t width = 0, height = 0, x = 0, y = 0;
        OS_WindowGetClientSize(MainWindow, &width, &height);
        OS_WindowGetClientPosition(MainWindow, &x, &y);
        EXPECT_EQ(BackBufferWidth, row.width);
        EXPECT_EQ(BackBufferHeight, row.height);
        EXPECT_EQ(ClientWidth, row.width);
        EXPECT_EQ(ClientHeight, row.height);
        EXPECT_EQ(SavedWindowedWidth, row.width);
        EXPECT_EQ(SavedWindowedHeight, row.height);
        EXPECT_FALSE(UserResized);
        if (row.userWidth != 0) {
            EXPECT_EQ(width, row.userWidth);
            EXPECT_EQ(height, row.userHeight);
            EXPECT_EQ(x, 300);
            EXPECT_EQ(y, 200);
            EXPECT_EQ(DrawWidth, drawWidth);
            EXPECT_EQ(DrawHeight, drawHeight);
        } else {
            EXPECT_EQ(width, row.width);
            EXPECT_EQ(height, row.height);
            EXPECT_EQ(DrawWidth, row.width);
            EXPECT_EQ(DrawHeight, row.height);
            // The frame's corner at the point centred by the client size, as
            // far as the frame lies on the screen.
            const int32_t outerW = width + row.frameLeft + frameRight, outerH = height + row.frameTop + frameBottom;
            EXPECT_EQ(x - row.frameLeft, std::min((1920 - width) / 2, 1920 - outerW));
            EXPECT_EQ(y - row.frameTop, std::min((1080 - height) / 2, 1080 - outerH));
            EXPECT_GE(x - row.frameLeft, 0);
            EXPECT_GE(y - row.frameTop, 0) << "the title bar above the screen";
            EXPECT_LE(x - row.frameLeft + outerW, 1920) << "the frame past the screen's right edge";
            EXPECT_LE(y - row.frameTop + outerH, 1080) << "the frame past the screen's bottom edge";
        }
        OS_WindowDestroy(MainWindow);
        MainWindow = savedWindow;
    }
    OS_SetOffscreenWindowFrame(0, 0, 0, 0);
}

TEST_F(Display, ModeSearch)
{
    ASSERT_TRUE(GR_D3D_Init(nullptr, 320, 200, 0));
    const DisplayMode* mode = Display_FindMode(640, 480);
    ASSERT_NE(mode, nullptr);  // the one offscreen mode, larger than asked
    EXPECT_EQ(mode->adapter, 0);
}


// Offscreen nothing of SDL's runs, yet SIGINT, SIGTERM and SIGHUP must still
// close the game through its normal shutdown (a run under a time limit, a
// service manager stopping it, the terminal it was started from closed), as
// they do with a display. The request stands: a
// close handled during start-up comes again at every later round of polling.
TEST(OffscreenWindow, SignalsToStopComeAsACloseEventThatStands)
{
    FreshDeathTestChild fresh;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_EXIT(
            {
                setenv("LAWNSIEGE_OFFSCREEN", "1", 1);
                // As a terminal starts it, whatever this test program was started with.
                ::signal(SIGHUP, SIG_DFL);
                OsWindow* window = OS_WindowCreate("test", 0, 0, 32, 32, OSWIN_HIDDEN);
                if (!window || !OS_WindowIsOffscreen(window)) std::_Exit(3);
                OsEvent event{};
                if (OS_PollEvent(&event)) std::_Exit(4);  // nothing yet
                std::raise(signal);
                for (int round = 0; round < 3; ++round) {
                    int closes = 0;
                    while (OS_PollEvent(&event)) closes += event.kind == OSEV_CLOSE;
                    if (closes != 1) std::_Exit(10 + round);
                }
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "")
            << signal;
    }
}

}  // namespace
