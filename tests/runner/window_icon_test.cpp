// The window's icon: the program's own (its icon 152, big and small), or the
// two lines that say it has none while the window is made all the same.
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "engine/input/gamepad.h"
#include "engine/os/window.h"
#include "engine/runner/program_icon.h"
#include "tests/support/test_game.h"

namespace {

TEST(WindowIcon, TheProgramsIconAtEachSize)
{
    for (int32_t size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        OsIconImage icon;
        ASSERT_TRUE(Runner_ProgramIcon(ProgramIconResource, size, &icon));
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        ASSERT_EQ(icon.pixels.size(), size_t(size * size));
        EXPECT_EQ(icon.pixels[0] >> 24, 0u);  // rounded corners are clear
        EXPECT_EQ(icon.pixels[size_t(size / 2 * size + size / 2)] >> 24, 255u);  // the tower is solid
    }
    OsIconImage none;
    EXPECT_FALSE(Runner_ProgramIcon(ProgramIconResource + 1, 32, &none));
}

TEST(WindowIcon, TheWindowTakesTheProgramsIconOrSaysItHasNone)
{
    struct Row {
        const char* what;
        bool programIcon;
        const char* lines;  // what the runner console shows between the first and the last line
        int32_t iconWidth;
    };
    const Row rows[] = {
        {"no icon", false, "AdjustWindowRectEx\nUnable to load icon\nUnable to load small icon\nRegisterClassEx\n", 0},
        {"the program's icon", true, "AdjustWindowRectEx\nRegisterClassEx\n", 32},
    };
    OsWindow* saved = MainWindow;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.programIcon)
            Runner_InstallProgramIcon();
        else
            OS_SetIconLoader(nullptr);
        ConsoleCapture console;
        Window_Create(320, 240, 0);
        ASSERT_NE(MainWindow, nullptr);
        EXPECT_NE(console.Runner().find(std::string(row.lines) + "CreateWindowEx\n"), std::string::npos)
            << console.Runner();
        EXPECT_EQ(OS_WindowIconWidth(MainWindow), row.iconWidth);
        OS_WindowDestroy(MainWindow);
        // The window brings the pads' records with it; the program frees them once, at its end.
        Gamepad_Shutdown();
    }
    OS_SetIconLoader(nullptr);
    MainWindow = saved;
}

// A window made again (a game that another one started) shows the caption
// it had: the window applies its own caption to itself.
TEST(WindowIcon, AWindowMadeAgainKeepsItsCaption)
{
    OsWindow* saved = MainWindow;
    OS_SetIconLoader(nullptr);
    for (const char* text : {"Lawnsiege", "Le jeu \xC3\xA9t\xC3\xA9", ""}) {
        SCOPED_TRACE(text);
        Window_SetCaption(text);
        ConsoleCapture console;
        Window_Create(320, 240, 0);
        ASSERT_NE(MainWindow, nullptr);
        EXPECT_STREQ(Window_GetCaption(), text);
        OS_WindowDestroy(MainWindow);
        MainWindow = nullptr;  // the next row's caption goes to no window
        Gamepad_Shutdown();
    }
    Window_SetCaption("");
    MainWindow = saved;
}

}  // namespace
