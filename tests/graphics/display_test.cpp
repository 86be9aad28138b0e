// Device creation, resets and the scene on the null platform.
#include <gtest/gtest.h>

#include <string>

#include <csignal>
#include <cstdlib>

#include "engine/assets/texture.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/window.h"
#include "engine/os/window.h"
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

// A window that stays a window keeps its size at a reset that asks for no
// new one (a game's display_reset), whatever size the application surface was
// last made at (the display's, for a game that sizes it so); a pending size
// is taken. Either way the window is centred on the screen, its frame's
// corner where the client area's would be.
TEST_F(Display, AWindowedResetKeepsTheWindowsSizeUnlessAnotherIsPending)
{
    struct Row {
        const char* what;
        int32_t pendingWidth, pendingHeight;
        int32_t frameLeft, frameTop;  // a window manager's frame: its top has the title bar
        int32_t width, height;
    } rows[] = {
        {"no size pending", -1, -1, 0, 0, 1280, 720},
        {"a size pending", 1024, 576, 0, 0, 1024, 576},
        {"no size pending, in a frame", -1, -1, 1, 20, 1280, 720},
    };
    OsWindow* savedWindow = MainWindow;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Graphics_ResetForTest();
        Display_PlatformFactory = MakePlatform;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 1280, 720, 0));
        OS_SetOffscreenWindowFrame(row.frameLeft, row.frameTop, row.frameLeft, 5 * (row.frameTop != 0));
        MainWindow = OS_WindowCreate("t", 0, 0, 1280, 720, OSWIN_HIDDEN);
        SavedWindowedWidth = 1920;  // as the application surface was last made
        SavedWindowedHeight = 1080;
        PendingWidth = row.pendingWidth;
        PendingHeight = row.pendingHeight;
        UserResized = false;
        ASSERT_TRUE(Display_ResetDevice());
        int32_t width = 0, height = 0, x = 0, y = 0;
        OS_WindowGetClientSize(MainWindow, &width, &height);
        OS_WindowGetClientPosition(MainWindow, &x, &y);
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(height, row.height);
        EXPECT_EQ(BackBufferWidth, row.width);
        EXPECT_EQ(BackBufferHeight, row.height);
        EXPECT_EQ(SavedWindowedWidth, row.width);
        // The frame's corner at the point centred by the client size.
        EXPECT_EQ(x - row.frameLeft, (1920 - row.width) / 2);
        EXPECT_EQ(y - row.frameTop, (1080 - row.height) / 2);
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


// Offscreen nothing of SDL's runs, yet SIGINT and SIGTERM must still close the
// game through its normal shutdown (a run under a time limit, a service
// manager stopping it), as they do with a display. The request stands: a
// close handled during start-up comes again at every later round of polling.
TEST(OffscreenWindow, SignalsToStopComeAsACloseEventThatStands)
{
    FreshDeathTestChild fresh;
    for (int signal : {SIGTERM, SIGINT}) {
        EXPECT_EXIT(
            {
                setenv("LAWNSIEGE_OFFSCREEN", "1", 1);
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
