// The weapon and superpower tables, the two choice scripts and the button
// icon sets, run on the real engine with the game's data.
#include <gtest/gtest.h>

#include <string>

#include "engine/services/runner_paths.h"
#include "tests/support/game_controllers.h"

using namespace kwl;

namespace {

class ProgressionTest : public GameControllersTest {
protected:
    CInstance* Make(int32_t object, float x = 0, float y = 0) { return harness->Create(object, x, y); }
    // A choice screen offering `kind` as its chosen card.
    CInstance* Screen(int32_t object, int32_t kind, float x = 0, float y = 0)
    {
        CInstance* s = Make(object, x, y);
        Ctx c(s, s, "test");
        Set(c, V::which_choose, 2);
        Set(c, V::upgrade, 2, 0, kind);
        Set(c, V::screen_end, 0);
        Set(c, V::i, -7);
        return s;
    }
    static double Count(int32_t object)
    {
        Ctx c(nullptr, nullptr, "test");
        return CallBuiltin(c, KWL_BUILTIN("instance_number"), {object}).real();
    }
    Val Cell(CInstance* i, const char* table, int32_t row, int32_t column)
    {
        return GameHarness::Read(i, table, ArrayIndex_Make(row, column));
    }
};

}  // namespace

TEST_F(ProgressionTest, WeaponTableHoldsFortyOneRowsWithTiersAmmunitionAndTheControllersModels)
{
    // Columns 5 and 6 copy what obj_ctrlp holds when the table is filled.
    {
        Ctx c(ctrlp, ctrlp, "test");
        Set(c, V::mdl_hammer, 1234);
        Set(c, V::tex_hammer, 77);
    }
    ASSERT_TRUE(harness->RunScript(Scr::scr_init_weapons, ctrl));
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "wep_amt").real(), 41);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "wep_pool_amount").real(), 0);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "newest_wep_numb").real(), -1);
    EXPECT_DOUBLE_EQ(Cell(ctrl, "wep_pool", 11, 5).real(), 1234);
    EXPECT_DOUBLE_EQ(Cell(ctrl, "wep_pool", 11, 6).real(), 77);

    const struct {
        int32_t row;
        const char* name;
        double ammo;
    } rows[] = {{1, "flash camera", 21}, {3, "wooden sword", 1.35}, {8, "electric guitar", 64},
                {20, "mom's pie", 24},   {22, "baseball bat", 1.01}, {38, "magnifying glass", 780},
                {41, "kite", 13}};
    for (const auto& r : rows) {
        EXPECT_STREQ(Cell(ctrl, "wep_pool", r.row, 1).text(), r.name);
        EXPECT_DOUBLE_EQ(Cell(ctrl, "wep_pool", r.row, 4).real(), r.ammo) << r.row;
    }
    int tiers[5] = {};
    for (int32_t k = 1; k <= 41; ++k) {
        EXPECT_DOUBLE_EQ(Cell(ctrl, "wep_pool", k, 2).real(), 0) << k;
        EXPECT_DOUBLE_EQ(Cell(ctrl, "wep_pool", k, 3).real(), 0) << k;
        EXPECT_GT(Cell(ctrl, "wep_pool", k, 4).real(), 0) << k;
        const int32_t tier = Cell(ctrl, "wep_pool", k, 7).i32();
        ASSERT_TRUE(tier >= 1 && tier <= 4) << k;
        ++tiers[tier];
    }
    EXPECT_EQ(tiers[1], 12);
    EXPECT_EQ(tiers[2], 19);
    EXPECT_EQ(tiers[3], 7);
    EXPECT_EQ(tiers[4], 3);
    EXPECT_DOUBLE_EQ(Cell(ctrl, "wep_pool", 7, 7).real(), 4);
    EXPECT_DOUBLE_EQ(Cell(ctrl, "wep_pool", 31, 7).real(), 1);
}

TEST_F(ProgressionTest, SuperpowerTableHoldsTitlesAndDescriptionsInCapitals)
{
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "dream_amt").real(), 40);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "dream_pool_amount").real(), 0);
    const struct {
        int32_t row;
        const char* title;
        const char* description;
    } rows[] = {{1, "DOUBLE DASH", "SHORTER DELAY BETWEEN DASHING"},
                {8, "FEARLESS", "HAZARDS DON'T SLOW YOU"},
                {9, "HOT FEET", "FLAMES SHOOT OUT WHEN DASHING"},
                {21, "BURRITO DINNER", "EXPLODE ON DOWN"},
                {28, "RECYCLER", nullptr},
                {31, "BLINKY", "DASHING TELEPORTS YOU"},
                {35, "PITCHER", "THROWN WEAPONS DO#MORE DAMAGE"},
                {39, "SUMMER LOVIN'", "EXTRA HUGE FRIEND ZONE#IN DAY TIME"}};
    for (const auto& r : rows) {
        EXPECT_STREQ(Cell(ctrl, "dream_pool", r.row, 1).text(), r.title);
        if (r.description) { EXPECT_STREQ(Cell(ctrl, "dream_pool", r.row, 5).text(), r.description); }
    }
    for (int32_t k = 1; k <= 41; ++k) {
        EXPECT_TRUE(Cell(ctrl, "dream_pool", k, 1).isString()) << k;
        EXPECT_DOUBLE_EQ(Cell(ctrl, "dream_pool", k, 2).real(), 0) << k;
        EXPECT_DOUBLE_EQ(Cell(ctrl, "dream_pool", k, 4).real(), 1) << k;
        const std::string text = Cell(ctrl, "dream_pool", k, 5).text();
        for (char ch : text) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << k << " " << text;
    }
}

TEST_F(ProgressionTest, WeaponChoiceTakesTheNextSlotDropsAPresentPerPlayerAndResumesPlay)
{
    CInstance* players[2] = {Make(Obj::obj_player), Make(Obj::obj_player)};
    for (int32_t p = 0; p < 2; ++p) {
        Ctx c(players[p], players[p], "test");
        Set(c, V::goto_xx, 300 + 100 * p);
        Set(c, V::goto_yy, 200);
        Set(c, V::ai_firstcrate_id, -1);
    }
    CInstance* tutorial = Make(Obj::obj_tutorial);
    {
        Ctx c(ctrl, ctrl, "test");
        Set(c, V::tutorial_over, 0);
        Set(c, V::wep_pool_amount, 1);
        Set(c, V::wep_pool, 5, 2, 1);
        Set(c, V::wep_pool, 5, 3, 1);
        SetGlobal(V::game_pause, 1);
    }
    CInstance* screen = Screen(Obj::obj_upgrade_screen, 12);
    ASSERT_TRUE(harness->RunScript(Scr::scr_upgradeselect, screen));

    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "wep_pool_amount").real(), 2);
    EXPECT_DOUBLE_EQ(Cell(ctrl, "wep_pool", 12, 2).real(), 1);
    EXPECT_DOUBLE_EQ(Cell(ctrl, "wep_pool", 12, 3).real(), 2);
    EXPECT_DOUBLE_EQ(Cell(ctrl, "loadout", 1, 0).real(), 5);
    EXPECT_DOUBLE_EQ(Cell(ctrl, "loadout", 2, 0).real(), 12);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "newest_wep_numb").real(), 12);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "first_wep_chosen").real(), 1);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "new_wep_forsure").real(), 2);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "has_upgraded").real(), 1);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "tutorial_ai_on").real(), 1);
    EXPECT_DOUBLE_EQ(GameHarness::Read(tutorial, "tut_pt").real(), 5);
    EXPECT_DOUBLE_EQ(GetGlobalReal(V::game_pause), 0);
    EXPECT_DOUBLE_EQ(GameHarness::Read(screen, "screen_end").real(), 1);
    EXPECT_DOUBLE_EQ(Count(Obj::obj_statichud), 1);
    // A first choice of this weapon in any match: the screen's i counted the collection.
    EXPECT_DOUBLE_EQ(GameHarness::Read(screen, "i").real(), 42);
    EXPECT_DOUBLE_EQ(Cell(ctrlp, "ach_tracker_wep", 0, 12).real(), 1);
    EXPECT_DOUBLE_EQ(GetGlobalReal(V::saving), 1);

    ASSERT_DOUBLE_EQ(Count(Obj::obj_crate), 2);
    for (int32_t p = 0; p < 2; ++p) {
        const int32_t crate = GameHarness::Read(players[p], "ai_firstcrate_id").i32();
        CInstance* present = InstanceIdMap_Get().Find(crate);
        ASSERT_NE(present, nullptr) << p;
        EXPECT_EQ(present->object_index, Obj::obj_crate);
        EXPECT_FLOAT_EQ(present->x, 250 + 100 * p);
        EXPECT_FLOAT_EQ(present->y, 250);
    }

    // The same screen again: a higher slot for the same row, the screen's i untouched.
    {
        Ctx c(screen, screen, "test");
        Set(c, V::i, -7);
    }
    ASSERT_TRUE(harness->RunScript(Scr::scr_upgradeselect, screen));
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "wep_pool_amount").real(), 3);
    EXPECT_DOUBLE_EQ(Cell(ctrl, "wep_pool", 12, 3).real(), 3);
    EXPECT_DOUBLE_EQ(Cell(ctrl, "loadout", 2, 0).real(), 0);
    EXPECT_DOUBLE_EQ(GameHarness::Read(screen, "i").real(), -7);
}

TEST_F(ProgressionTest, TheLastUncollectedWeaponAndSuperpowerCompleteTheirAchievements)
{
    const struct {
        int32_t script, screenObject, kind, achievement, last;
        VariableId tracker;
    } cases[] = {{Scr::scr_upgradeselect, Obj::obj_upgrade_screen, 9, 8, 41, V::ach_tracker_wep},
                 {Scr::scr_superselect, Obj::obj_dream_screen, 40, 7, 40, V::ach_tracker_super}};
    for (const auto& k : cases) {
        {
            Ctx c(ctrlp, ctrlp, "test");
            for (int32_t n = 1; n <= k.last; ++n) Set(c, k.tracker, n, n == k.kind ? 0 : 1);
        }
        SetGlobal(V::saving, 0);
        CInstance* screen = Screen(k.screenObject, k.kind);
        EXPECT_DOUBLE_EQ(Cell(ctrlp, "ach_pool", k.achievement, 2).real(), 0);
        ASSERT_TRUE(harness->RunScript(k.script, screen));
        EXPECT_DOUBLE_EQ(Cell(ctrlp, "ach_pool", k.achievement, 2).real(), 1) << k.achievement;
        EXPECT_DOUBLE_EQ(GameHarness::Read(screen, "i").real(), k.last + 1);
    }
}

TEST_F(ProgressionTest, SuperpowerChoiceAppliesItsOneTimeEffects)
{
    CInstance* player = Make(Obj::obj_player);
    {
        Ctx c(ctrl, ctrl, "test");
        Set(c, V::max_hp, 0);
        Set(c, V::friendzone_radius, 100);
        Set(c, V::friendzone_radius_multiplier, 1);
        Set(c, V::xaliveAVG, 640);
        Set(c, V::yaliveAVG, 480);
        SetGlobal(V::difficulty_level, 2);
    }
    // More health: every player's maximum for the difficulty, three sparkles each near the screen.
    CInstance* screen = Screen(Obj::obj_dream_screen, 26, 500, 400);
    ASSERT_TRUE(harness->RunScript(Scr::scr_superselect, screen));
    EXPECT_DOUBLE_EQ(GameHarness::Read(player, "max_hp").real(), 120);
    EXPECT_DOUBLE_EQ(Count(Obj::obj_hpfx), 3);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "dream_pool_amount").real(), 1);
    EXPECT_DOUBLE_EQ(Cell(ctrl, "dream_pool", 26, 3).real(), 1);
    EXPECT_DOUBLE_EQ(Cell(ctrl, "dreamloadout", 1, 0).real(), 26);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "has_dreamed").real(), 1);
    EXPECT_DOUBLE_EQ(GameHarness::Read(screen, "screen_end").real(), 1);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "friendzone_radius").real(), 100);

    // The bigger Friend Zones and the helicopter, which comes only once.
    for (int32_t kind : {32, 39, 33}) ASSERT_TRUE(harness->RunScript(Scr::scr_superselect, Screen(Obj::obj_dream_screen, kind)));
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "friendzone_radius").real(), 154);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "friendzone_radius_multiplier").real(), 1.5);
    ASSERT_TRUE(harness->RunScript(Scr::scr_superselect, Screen(Obj::obj_dream_screen, 1)));
    EXPECT_DOUBLE_EQ(Count(Obj::obj_chopper), 1);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "dream_pool_amount").real(), 5);
    EXPECT_DOUBLE_EQ(Count(Obj::obj_hpfx), 3);
}

TEST_F(ProgressionTest, IconSetFollowsTheControllerTypeAndTheKeyboardSwitch)
{
    const struct {
        double gpType, keyboard;
        int32_t bgY, confirm, back, shop;
    } cases[] = {
        {1, 0, Bg::bg_btn_y, Spr::spr_btn_a, Spr::spr_btn_back, Spr::spr_btn_shop},
        {2, 0, Bg::bg_btn_ps_tri, Spr::spr_btn_ps_x, Spr::spr_btn_back_ps, Spr::spr_btn_shop_ps},
        {1, 1, Bg::bg_btn_y, Spr::spr_btn_space, Spr::spr_btn_esc, Spr::spr_shop_ekey},
        {2, 1, Bg::bg_btn_ps_tri, Spr::spr_btn_space, Spr::spr_btn_esc, Spr::spr_shop_ekey},
    };
    for (const auto& k : cases) {
        SetGlobal(V::gp_type, k.gpType);
        {
            Ctx c(ctrlp, ctrlp, "test");
            Set(c, V::mouseandkeys, k.keyboard);
        }
        ASSERT_TRUE(harness->RunScript(Scr::scr_iconset_assign, ctrl));
        EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "icon_bg_y").real(), k.bgY);
        EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "icon_spr_a").real(), k.confirm);
        EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "icon_spr_back").real(), k.back);
        EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "icon_spr_shop").real(), k.shop);
    }
    // Any other icon set leaves every icon as it was, the keyboard's too.
    SetGlobal(V::gp_type, 3);
    {
        Ctx c(ctrlp, ctrlp, "test");
        Set(c, V::icon_spr_a, -5);
        Set(c, V::icon_bg_y, -5);
    }
    ASSERT_TRUE(harness->RunScript(Scr::scr_iconset_assign, ctrlp));
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "icon_spr_a").real(), -5);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "icon_bg_y").real(), -5);
}
