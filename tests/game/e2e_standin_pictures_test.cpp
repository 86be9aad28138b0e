// The stand-in pictures where the game draws them, as a player sees them at
// 1280 x 720 and at the default window (1863 x 1048): the credits page, the
// tutorial, the HUD's loadout strip, both choice screens with a loadout,
// the end screen, the void map by day with a call for help, the ninja's
// introduction and the pause menu over it. The saved
// pictures are the ones looked at; a few facts are read back from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/e2e_pictures.h"
#include "tests/support/match_runner.h"

using namespace kwl;

namespace {

constexpr PictureWindow StandInWindows[] = {{"720p", 1280, 720}, {"default", 1863, 1048}};

// A frame of the running game saved as `name`.png, read back as RGB rows.
SavedPicture SaveStandInPicture(MatchRunner& runner, const std::string& name)
{
    MatchRunner::SetDrawing(true);
    for (int32_t f = 0; f < 3; ++f) runner.Step();
    MatchRunner::SetDrawing(false);
    return SaveScreen(name);
}

// Pixels of rows [y0, y1) reddish as the defeat title's ink: red well above
// green and blue.
int RedInk(const SavedPicture& p, uint32_t y0, uint32_t y1)
{
    int n = 0;
    for (uint32_t y = y0; y < y1 && y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x) {
            const uint8_t* c = p.At(x, y);
            n += c[0] > 110 && c[0] > c[1] + 60 && c[0] > c[2] + 60;
        }
    return n;
}

// Pixels of columns [x0, x1) and rows [y0, y1) lighter than the dark
// cards and frames around them.
int Light(const SavedPicture& p, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1)
{
    int n = 0;
    for (uint32_t y = y0; y < y1 && y < p.height; ++y)
        for (uint32_t x = x0; x < x1 && x < p.width; ++x) {
            const uint8_t* c = p.At(x, y);
            n += c[0] + c[1] + c[2] > 3 * 100;
        }
    return n;
}

// The match controller holds `kinds` as its weapons, in slots 1 on.
void HoldWeapons(const std::vector<int32_t>& kinds)
{
    Ctx c(nullptr, nullptr, "test");
    for (size_t n = 0; n < kinds.size(); ++n) {
        SetOn(Obj::obj_ctrl, V::wep_pool, 1, ArrayIndex_Make(kinds[n], 2));
        SetOn(Obj::obj_ctrl, V::wep_pool, double(n + 1), ArrayIndex_Make(kinds[n], 3));
    }
    SetOn(Obj::obj_ctrl, V::wep_pool_amount, double(kinds.size()));
    for (With w(c, Obj::obj_ctrl); w; w.Next()) CallScript(c, Scr::scr_get_loadout, {});
}

void HoldSuperpowers(const std::vector<int32_t>& kinds)
{
    Ctx c(nullptr, nullptr, "test");
    for (size_t n = 0; n < kinds.size(); ++n) {
        SetOn(Obj::obj_ctrl, V::dream_pool, 1, ArrayIndex_Make(kinds[n], 2));
        SetOn(Obj::obj_ctrl, V::dream_pool, double(n + 1), ArrayIndex_Make(kinds[n], 3));
    }
    SetOn(Obj::obj_ctrl, V::dream_pool_amount, double(kinds.size()));
    for (With w(c, Obj::obj_ctrl); w; w.Next()) CallScript(c, Scr::scr_get_dreamloadout, {});
}

void DestroyAll(int32_t object)
{
    Ctx c(nullptr, nullptr, "test");
    for (With w(c, object); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
}

void Create(int32_t object)
{
    Ctx c(nullptr, nullptr, "test");
    CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, object});
}

TEST(StandInPictures, TheScreensWithStandInsAtTwoWindowSizes)
{
    if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
    for (const PictureWindow& window : StandInWindows) {
        SCOPED_TRACE(window.name);
        const std::string tag = std::string("_") + window.name;
        ClientSizeKept kept;
        ASSERT_TRUE(StartPictureDevice(window.width, window.height));
        {
            MatchRunner runner(KW_GAME_DATA);
            ASSERT_TRUE(runner.SettleInMenu()) << runner.Error();
            CInstance* menu = MatchRunner::Find(Obj::obj_mm);
            ASSERT_NE(menu, nullptr);
            MatchRunner::Write(menu, V::go_in, 5);
            for (int32_t f = 0; f < 90; ++f) runner.Step();
            const SavedPicture credits = SaveStandInPicture(runner, "standin_credits" + tag);
            ASSERT_EQ(credits.width, uint32_t(window.width));
        }
        {
            MatchRunner runner(KW_GAME_DATA);
            MatchRunner::SetDrawing(false);
            MatchSetup setup;
            setup.skipTutorial = false;
            ASSERT_TRUE(runner.Start(setup)) << runner.Error();
            runner.Run(300, false);
            ASSERT_EQ(MatchRunner::Count(Obj::obj_tutorial), 1);
            SaveStandInPicture(runner, "standin_tutorial" + tag);
            // The lesson with the controls sheet slid fully in, for a
            // keyboard player and for a pad player.
            {
                CInstance* tutorial = MatchRunner::Find(Obj::obj_tutorial);
                CInstance* players = MatchRunner::Find(Obj::obj_ctrlp);
                ASSERT_NE(players, nullptr);
                const kwl::Val keys = MatchRunner::Read(players, V::mouseandkeys);
                MatchRunner::Write(tutorial, V::tut_pt, 3);
                MatchRunner::Write(tutorial, V::tut_fd4, 1);
                for (const auto& [mouse, name] : {std::pair{1, "keys"}, std::pair{0, "pad"}}) {
                    MatchRunner::Write(players, V::mouseandkeys, mouse);
                    SaveStandInPicture(runner, std::string("standin_tutorial_") + name + tag);
                }
                MatchRunner::Write(players, V::mouseandkeys, keys);
            }
            DestroyAll(Obj::obj_tutorial);

            // Nine weapons (two rows of the strip) and four superpowers.
            HoldWeapons({16, 1, 2, 3, 4, 5, 6, 7, 8});
            HoldSuperpowers({1, 2, 3, 4});
            runner.Run(30, false);
            SaveStandInPicture(runner, "standin_loadout" + tag);

            // Each choice screen faded in, before the bots have chosen.
            for (const auto& [screen, name] : {std::pair{Obj::obj_upgrade_screen, "weapon"},
                                                std::pair{Obj::obj_dream_screen, "superpower"}}) {
                Create(screen);
                runner.Run(45, false);
                SaveStandInPicture(runner, std::string("standin_choice_") + name + tag);
                DestroyAll(screen);
                {
                    Ctx c(nullptr, nullptr, "test");
                    SetGlobal(V::game_pause, 0);
                }
                runner.Run(60, false);
            }

            for (int32_t n = 1; n <= 4; ++n) {
                CInstance* p = runner.Player(n);
                if (MatchRunner::Read(p, V::dead).real() != 0) continue;
                Ctx c(p, p, "test");
                CallScript(c, Scr::scr_player_die, {});
                runner.Run(2, false);
            }
            ASSERT_EQ(MatchRunner::Count(Obj::obj_endgamemenu), 1);
            runner.Run(300, false);  // the title settled at the top edge
            const SavedPicture end = SaveStandInPicture(runner, "standin_end" + tag);
            ASSERT_EQ(end.width, uint32_t(window.width));
            // "DEFEAT" lies whole inside the window: its red ink is there,
            // and none of it at the top edge.
            EXPECT_GT(RedInk(end, 0, end.height / 3), 2000);
            EXPECT_EQ(RedInk(end, 0, 3), 0);
        }
        {
            MatchRunner runner(KW_GAME_DATA);
            MatchRunner::SetDrawing(false);
            MatchSetup setup;
            setup.map = 4;
            ASSERT_TRUE(runner.Start(setup)) << runner.Error();
            runner.Run(400, false);
            // By day: the floor's tint white, the wave's caption at the top.
            MatchRunner::Write(runner.Ctrl(), V::day_var, 1);
            MatchRunner::Write(runner.Ctrl(), V::day_dir, 1);
            MatchRunner::Write(runner.Ctrl(), V::day_change, 1);
            MatchRunner::Write(runner.Ctrl(), V::game_farthestwave_string, "DAY 2");
            runner.Run(200, false);
            CInstance* p = runner.Player(1);
            MatchRunner::Write(p, V::help_me_fd, 1);
            MatchRunner::Write(p, V::help_me_fd2, 1);
            SaveStandInPicture(runner, "standin_void_day" + tag);
            MatchRunner::Write(p, V::help_me_fd, 0);
            MatchRunner::Write(p, V::help_me_fd2, 0);

            // The ninja's introduction, settled in the middle: the black
            // figure stands out from the card's near-black by its rim, on
            // both sides of its body.
            CInstance* ctrl = runner.Ctrl();
            for (const auto& [id, value] : {std::pair{V::introduction_fd, 1}, std::pair{V::introduction_fd2, 0},
                                             std::pair{V::introduction_fd3, 0}, std::pair{V::introduction_which, 8}})
                MatchRunner::Write(ctrl, id, value);
            runner.Run(60, false);
            const SavedPicture ninja = SaveStandInPicture(runner, "standin_intro_ninja" + tag);
            ASSERT_EQ(ninja.width, uint32_t(window.width));
            {
                // The card's rows of the body (its picture's rows 658 to 847
                // of 1080, standing on the bottom edge at 0.85 x scaley).
                const double k = 0.85 * ninja.height / 1080.0, mid = ninja.width / 2.0;
                const uint32_t top = uint32_t(ninja.height - (1080 - 658) * k);
                const uint32_t bottom = uint32_t(ninja.height - (1080 - 847) * k);
                for (const auto& [x0, x1] : {std::pair{mid - 170 * k, mid}, std::pair{mid, mid + 170 * k}})
                    EXPECT_GT(Light(ninja, uint32_t(x0), uint32_t(x1), top, bottom), 100) << x0;
            }

            // Paused there (as the match controller pauses): the TV frame
            // covers the window to its edges, also when the window is a
            // pixel wider than 16:9 (1863 x 1047).
            {
                Ctx c(nullptr, nullptr, "test");
                SetGlobal(V::game_pause, 1);
            }
            Create(Obj::obj_ingamemenu);
            runner.Run(60, false);
            const SavedPicture paused = SaveStandInPicture(runner, "standin_paused" + tag);
            ASSERT_EQ(paused.width, uint32_t(window.width));
            for (uint32_t x : {0u, paused.width - 1})
                for (uint32_t y = 0; y < paused.height; ++y) {
                    const uint8_t* rgb = paused.At(x, y);
                    ASSERT_LE(int(std::max({rgb[0], rgb[1], rgb[2]})), 20) << "the frame leaves pixel " << x << "," << y;
                }
        }
        StopPictureDevice();
    }
}

}  // namespace
