// From the program's first room to a match on each map by the keyboard alone:
// the keys reach the engine as the window's messages do, and the menu's own
// pages take them (title, main list, players, map, difficulty, ready).
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/device_globals.h"
#include "engine/graphics/surfaces.h"
#include "engine/input/io_state.h"
#include "engine/world/room_switch.h"
#include "tests/support/key_codes.h"
#include "tests/support/match_runner.h"

using namespace kwl;

namespace {

// One key stroke: down for a step, up, then a few steps for the page's fades
// and latches.
void Press(MatchRunner& runner, int32_t key)
{
    IO_OnKeyDown(key, 0, false);
    runner.Step();
    IO_OnKeyUp(key, 0);
    for (int32_t f = 0; f < 20; ++f) runner.Step();
}

int32_t Page(CInstance* menu) { return MatchRunner::Read(menu, V::go_in).i32(); }

class MenuByKeys : public ::testing::TestWithParam<int32_t> {};

TEST_P(MenuByKeys, ReachesAMatchOnTheChosenMapOnNormal)
{
    const int32_t map = GetParam();
    MatchRunner runner(KW_GAME_DATA);
    ASSERT_TRUE(runner.SettleInMenu()) << runner.Error();
    // Maps 2 to 4 are bought in the shop: owned, as a save holds them.
    for (int32_t row = 6; row <= 8; ++row) SetOn(Obj::obj_ctrlp, V::shop_item, 1, ArrayIndex_Make(row, 2));
    {
        Ctx c(nullptr, nullptr, "test");
        CallScript(c, Scr::scr_shop_unlockstuff, {});
    }
    CInstance* menu = MatchRunner::Find(Obj::obj_mm);
    ASSERT_NE(menu, nullptr);

    struct Stroke {
        int32_t page;  // the page the key is pressed on
        int32_t key;
        int32_t next;  // the page it leads to
    };
    const Stroke strokes[] = {
        {0, VkEnter, 2},  // the title
        {2, VkEnter, 6},  // "play game", first in the main list
        {6, VkEnter, 6},  // the keyboard's player (slot 1) locks in its character
        {6, VkEnter, 7},  // every joined slot is done: on to the maps
    };
    for (const Stroke& s : strokes) {
        ASSERT_EQ(Page(menu), s.page);
        Press(runner, s.key);
        ASSERT_EQ(Page(menu), s.next) << "key " << s.key << " on page " << s.page;
    }
    EXPECT_EQ(MatchRunner::Read(menu, V::plyr_done, 1).real(), 1);
    for (int32_t m = 1; m < map; ++m) Press(runner, KeyD);
    EXPECT_EQ(MatchRunner::Read(menu, V::sel_which_2).real(), map);
    Press(runner, VkEnter);
    ASSERT_EQ(Page(menu), 8);
    EXPECT_EQ(MatchRunner::Read(menu, V::level_selected).real(), map);
    // The difficulty cursor: to normal, the second place.
    while (MatchRunner::Read(menu, V::sel_which_4).real() < 2) Press(runner, KeyD);
    Press(runner, VkEnter);
    ASSERT_EQ(Page(menu), 9);
    const int32_t menuRoom = ActiveRoomIndex;
    Press(runner, VkEnter);
    ASSERT_TRUE(runner.EnterMatch()) << runner.Error();
    EXPECT_NE(ActiveRoomIndex, menuRoom);
    const int32_t mapRooms[] = {0, Rm::room0, Rm::rm_forest, Rm::rm_recess, Rm::rm_void};
    EXPECT_EQ(ActiveRoomIndex, mapRooms[map]);
    EXPECT_EQ(GetGlobal(V::difficulty_level).real(), 2);
    // One human (the keyboard's) and three bots.
    EXPECT_EQ(MatchRunner::Count(Obj::obj_player), 4);
    EXPECT_EQ(MatchRunner::Read(runner.Player(1), V::ai_on).real(), 0);
    for (int32_t n = 2; n <= 4; ++n) EXPECT_EQ(MatchRunner::Read(runner.Player(n), V::ai_on).real(), 1) << n;
    runner.Run(300);
    EXPECT_TRUE(runner.Report().errors.empty()) << runner.Report().Summary();
}

INSTANTIATE_TEST_SUITE_P(EachMap, MenuByKeys, ::testing::Values(1, 2, 3, 4));

// The program's first room, the menu, sizes the application surface to the
// display in its Create event, before any frame has made the surface: the
// first frames draw the menu on a surface of the display's size, not the
// window's.
TEST(MenuStart, TheFirstMenuDrawsOnASurfaceOfTheDisplaysSize)
{
    MatchRunner runner(KW_GAME_DATA);
    ASSERT_TRUE(runner.EnterMenu()) << runner.Error();
    ASSERT_TRUE(Surface_Exists(ApplicationSurfaceId));
    const int32_t sw = GetGlobal(V::sw).i32(), sh = GetGlobal(V::sh).i32();
    EXPECT_EQ(Surface_GetWidth(ApplicationSurfaceId), sw);
    EXPECT_EQ(Surface_GetHeight(ApplicationSurfaceId), sh);
    EXPECT_NE(BackBufferWidth, sw);  // the window differs, or the row would show nothing
}

}  // namespace
