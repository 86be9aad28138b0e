// The content tables the match controller's set-up fills, run on the real
// engine with the game's data.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/builtin_recorder.h"
#include "tests/support/game_harness.h"

using namespace kwl;

namespace {

class ContentTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness = new GameHarness(KW_GAME_DATA); }
    static void TearDownTestSuite()
    {
        delete harness;
        harness = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(harness->Error(), "");
        ctrl = harness->Create(Obj::obj_ctrl);
    }
    void TearDown() override { RoomInstances_Delete(ActiveRoom, ctrl); }

    Val Cell(const char* table, int32_t row, int32_t column)
    {
        return GameHarness::Read(ctrl, table, ArrayIndex_Make(row, column));
    }

    static GameHarness* harness;
    CInstance* ctrl = nullptr;
};
GameHarness* ContentTablesTest::harness = nullptr;

}  // namespace

TEST_F(ContentTablesTest, EnemyAndBossTablesHoldTheirRowsAndANewListEach)
{
    ASSERT_TRUE(harness->RunScript(Scr::scr_init_enemies, ctrl));
    ASSERT_TRUE(harness->RunScript(Scr::scr_init_enemies_boss, ctrl));
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "enem_amt").real(), 9);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "boss_amt").real(), 3);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "enem_pool_amount").real(), 0);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "boss_pool_amount").real(), 0);
    const Val enemyList = GameHarness::Read(ctrl, "enemy_pool_list");
    const Val bossList = GameHarness::Read(ctrl, "boss_pool_list");
    ASSERT_TRUE(enemyList.isReal());
    ASSERT_TRUE(bossList.isReal());
    EXPECT_NE(enemyList.real(), bossList.real());

    const struct {
        int32_t row;
        const char* name;
        int32_t period;
    } enemies[] = {{1, "dodgeball", 2}, {3, "lunchlady", 4}, {6, "abe", 6}, {9, "foot", 2}};
    for (const auto& e : enemies) {
        EXPECT_STREQ(Cell("enem_pool", e.row, 1).text(), e.name);
        EXPECT_DOUBLE_EQ(Cell("enem_pool", e.row, 2).real(), 0);
        EXPECT_DOUBLE_EQ(Cell("enem_pool", e.row, 7).real(), e.period);
    }
    EXPECT_STREQ(Cell("boss_pool", 1, 1).text(), "Boss Wizard");
    EXPECT_STREQ(Cell("boss_pool", 3, 1).text(), "Boss Alien");
    EXPECT_DOUBLE_EQ(Cell("boss_pool", 3, 3).real(), 0);
}

TEST_F(ContentTablesTest, ShopFillsTheMenuTableAndClearsOwnedFlagsOnlyOnThePersistentController)
{
    CInstance* ctrlp = harness->Create(Obj::obj_ctrlp);
    CInstance* menu = harness->Create(Obj::obj_mm);
    {
        Ctx c(ctrlp, ctrlp, "test");
        Set(c, V::shop_item, 4, 2, 1);
    }
    {
        Ctx c(menu, menu, "test");
        Set(c, V::shop_item, 4, 2, 7);
    }
    ASSERT_TRUE(harness->RunScript(Scr::scr_init_shop, menu));
    EXPECT_DOUBLE_EQ(GameHarness::Read(menu, "shop_amt").real(), 15);
    EXPECT_DOUBLE_EQ(GameHarness::Read(menu, "shop_item_amount").real(), 0);
    const struct {
        int32_t row;
        const char* name;
        double price;
        const char* category;
    } rows[] = {{1, "ducky", 50, "character"}, {5, "dragon", 1337, "character"}, {8, "Rud Uzez", 1000, "map"},
                {10, "Nerd Glasses", 50, "wearable"}, {15, "3D glasses", 9001, "Special"}};
    for (const auto& r : rows) {
        EXPECT_STREQ(GameHarness::Read(menu, "shop_item", ArrayIndex_Make(r.row, 1)).text(), r.name);
        EXPECT_DOUBLE_EQ(GameHarness::Read(menu, "shop_item", ArrayIndex_Make(r.row, 3)).real(), r.price);
        EXPECT_STREQ(GameHarness::Read(menu, "shop_item", ArrayIndex_Make(r.row, 4)).text(), r.category);
        EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "shop_item", ArrayIndex_Make(r.row, 2)).real(), 0);
    }
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "shop_item", ArrayIndex_Make(4, 2)).real(), 0);
    EXPECT_DOUBLE_EQ(GameHarness::Read(menu, "shop_item", ArrayIndex_Make(4, 2)).real(), 7);
    RoomInstances_Delete(ActiveRoom, menu);
    RoomInstances_Delete(ActiveRoom, ctrlp);
}

TEST_F(ContentTablesTest, TrackerInitClearsEveryEntryAndLeavesItsCounterPastTheLast)
{
    CInstance* ctrlp = harness->Create(Obj::obj_ctrlp);
    {
        Ctx c(ctrlp, ctrlp, "test");
        Set(c, V::ach_tracker_wep, 41, 1);
        Set(c, V::ach_kills_total, 99);
    }
    ASSERT_TRUE(harness->RunScript(Scr::scr_ach_tracker_init, ctrlp));
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "ach_tracker_wep", ArrayIndex_Make(0, 41)).real(), 0);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "ach_tracker_super", ArrayIndex_Make(0, 40)).real(), 0);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "ach_tracker_wep_total").real(), 41);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "ach_tracker_super_total").real(), 40);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "ach_kills_total").real(), 0);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "i").real(), 41);
    RoomInstances_Delete(ActiveRoom, ctrlp);
}

TEST_F(ContentTablesTest, AchievementCompletesOnceAndRaisesTheBannerOnBothControllers)
{
    CInstance* ctrlp = harness->Create(Obj::obj_ctrlp);
    {
        Ctx c(ctrlp, ctrlp, "test");
        for (int32_t row = 1; row <= 14; ++row) Set(c, V::ach_pool, row, 2, 0);
        Set(c, V::unlock_fd, 0);
        Set(c, V::i, 5);
    }
    {
        Ctx c(ctrl, ctrl, "test");
        Set(c, V::sfx10, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
    }
    ASSERT_TRUE(harness->RunScript(Scr::scr_ach_complete, ctrlp, {Val(6)}));
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "ach_pool", ArrayIndex_Make(6, 2)).real(), 1);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "unlock_fd").real(), 1);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "unlock_which").real(), 6);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrl, "unlock_fd").real(), 1);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "i").real(), 5);

    // Again, after the banner ran down and another achievement showed: nothing changes.
    {
        Ctx c(ctrlp, ctrlp, "test");
        Set(c, V::unlock_fd, 0);
        Set(c, V::unlock_which, 13);
    }
    ASSERT_TRUE(harness->RunScript(Scr::scr_ach_complete, ctrlp, {Val(6)}));
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "unlock_fd").real(), 0);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "unlock_which").real(), 13);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "ach_pool", ArrayIndex_Make(6, 2)).real(), 1);
    RoomInstances_Delete(ActiveRoom, ctrlp);
}

namespace {

// What the store says of the achievement being asked about.
double& StoreHasIt()
{
    static double has = 0;
    return has;
}
void AnswerStore(RValue& result, const BuiltinRecorder::Call& call, int, RValue*)
{
    result = Value_Real(call.name == "steam_get_achievement" ? StoreHasIt() : -1);
}

}  // namespace

// The unlock goes to the store on this system whether or not the store came
// up (steam_api 0 here): asked first, set unless it already has it; on the
// PS4 the trophy n - 1 of pad 0 as well.
TEST_F(ContentTablesTest, AchievementIsReportedToTheStoreOfTheSystemWhateverTheStoreFlag)
{
    CInstance* ctrlp = harness->Create(Obj::obj_ctrlp);
    {
        Ctx c(ctrl, ctrl, "test");
        Set(c, V::sfx10, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
    }
    const struct {
        double storeHasIt, ps4;
        std::string calls;
    } cases[] = {
        {0, 0, "steam_get_achievement \"ach_6\"\nsteam_set_achievement \"ach_6\"\n"},
        {1, 0, "steam_get_achievement \"ach_6\"\n"},
        {0, 1, "steam_get_achievement \"ach_6\"\nsteam_set_achievement \"ach_6\"\npsn_unlock_trophy 0 5\n"},
    };
    for (const auto& k : cases) {
        SetGlobal(V::steam_api, 0);
        SetGlobal(V::is_ps4, k.ps4);
        {
            Ctx c(ctrlp, ctrlp, "test");
            Set(c, V::ach_pool, 6, 2, 0);
        }
        StoreHasIt() = k.storeHasIt;
        BuiltinRecorder store({"steam_get_achievement", "steam_set_achievement", "psn_unlock_trophy"},
                              BuiltinRecorder::Answering{0, AnswerStore});
        ASSERT_TRUE(harness->RunScript(Scr::scr_ach_complete, ctrlp, {Val(6)}));
        EXPECT_EQ(store.Log(), k.calls) << k.storeHasIt << " " << k.ps4;
    }
    SetGlobal(V::is_ps4, 0);
    RoomInstances_Delete(ActiveRoom, ctrlp);
}

TEST_F(ContentTablesTest, ShopUnlocksReachEveryMenuAndNothingWithoutOne)
{
    CInstance* ctrlp = harness->Create(Obj::obj_ctrlp);
    {
        Ctx c(ctrlp, ctrlp, "test");
        for (int32_t row = 1; row <= 15; ++row) Set(c, V::shop_item, row, 2, row == 2 || row == 7 || row == 14);
    }
    // No menu: nothing happens (and nothing fails).
    ASSERT_TRUE(harness->RunScript(Scr::scr_shop_unlockstuff, ctrlp));

    CInstance* menus[] = {harness->Create(Obj::obj_mm), harness->Create(Obj::obj_mm)};
    for (CInstance* menu : menus) {
        Ctx c(menu, menu, "test");
        Set(c, V::map_on, 1, 1);
        Set(c, V::shop_first_unlock, 1);
    }
    ASSERT_TRUE(harness->RunScript(Scr::scr_shop_unlockstuff, ctrlp));
    for (CInstance* menu : menus) {
        EXPECT_DOUBLE_EQ(GameHarness::Read(menu, "char_on", ArrayIndex_Make(0, 5)).real(), 0);
        EXPECT_DOUBLE_EQ(GameHarness::Read(menu, "char_on", ArrayIndex_Make(0, 6)).real(), 1);
        EXPECT_DOUBLE_EQ(GameHarness::Read(menu, "map_on", ArrayIndex_Make(0, 3)).real(), 1);
        const double colours[] = {16777215, 4210752, 16777215, 4210752};
        for (int32_t i = 1; i <= 4; ++i)
            EXPECT_DOUBLE_EQ(GameHarness::Read(menu, "map_col", ArrayIndex_Make(0, i)).real(), colours[i - 1]) << i;
        EXPECT_DOUBLE_EQ(GameHarness::Read(menu, "wearable_on", ArrayIndex_Make(0, 6)).real(), 1);
        EXPECT_DOUBLE_EQ(GameHarness::Read(menu, "wearable_on", ArrayIndex_Make(0, 1)).real(), 0);
        EXPECT_DOUBLE_EQ(GameHarness::Read(menu, "shop_first_unlock").real(), 0);
        EXPECT_DOUBLE_EQ(GameHarness::Read(menu, "i").real(), 5);
    }
    for (CInstance* menu : menus) RoomInstances_Delete(ActiveRoom, menu);
    RoomInstances_Delete(ActiveRoom, ctrlp);
}

TEST_F(ContentTablesTest, LoadoutsListTheChosenKindsBySlotAndZeroForAnEmptySlot)
{
    const struct {
        int32_t script;
        VariableId pool, amount, count, loadout;
        int32_t kinds;
    } tables[] = {{Scr::scr_get_loadout, V::wep_pool, V::wep_amt, V::wep_pool_amount, V::loadout, 41},
                  {Scr::scr_get_dreamloadout, V::dream_pool, V::dream_amt, V::dream_pool_amount, V::dreamloadout, 40}};
    for (const auto& t : tables) {
        {
            Ctx c(ctrl, ctrl, "test");
            Set(c, t.amount, t.kinds);
            for (int32_t k = 1; k <= t.kinds; ++k) {
                Set(c, t.pool, k, 2, k == 7 || k == 30 || k == t.kinds);
                Set(c, t.pool, k, 3, k == 7 ? 2 : k == 30 ? 1 : k == t.kinds ? 4 : 0);
            }
            Set(c, t.count, 3);
        }
        ASSERT_TRUE(harness->RunScript(t.script, ctrl));
        Ctx c(ctrl, ctrl, "test");
        const double kinds[] = {30, 7, 0};
        for (int32_t n = 1; n <= 3; ++n) {
            EXPECT_DOUBLE_EQ(Get(c, t.loadout, n, 0).real(), kinds[n - 1]) << t.script << " slot " << n;
            EXPECT_DOUBLE_EQ(Get(c, t.loadout, n, 1).real(), 1) << t.script << " slot " << n;
        }
    }
}

TEST_F(ContentTablesTest, AchievementTableHoldsFourteenRowsWithCrossedPosters)
{
    CInstance* ctrlp = harness->Create(Obj::obj_ctrlp);
    ASSERT_TRUE(harness->RunScript(Scr::scr_init_ach, ctrlp));
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "ach_amt").real(), 14);
    const double posters[] = {207, 208, 209, 210, 211, 212, 213, 214, 216, 215, 218, 217, 219, 220};
    for (int32_t n = 1; n <= 14; ++n) {
        EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "ach_pool", ArrayIndex_Make(n, 3)).real(), posters[n - 1]) << n;
        EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "ach_pool", ArrayIndex_Make(n, 2)).real(), 0) << n;
        EXPECT_TRUE(GameHarness::Read(ctrlp, "ach_pool", ArrayIndex_Make(n, 4)).isString()) << n;
    }
    EXPECT_STREQ(GameHarness::Read(ctrlp, "ach_pool", ArrayIndex_Make(1, 1)).text(), "MAGIC SCHMAGIC!");
    EXPECT_STREQ(GameHarness::Read(ctrlp, "ach_pool", ArrayIndex_Make(9, 1)).text(), "GOOOOOOAL!");
    EXPECT_STREQ(GameHarness::Read(ctrlp, "ach_pool", ArrayIndex_Make(14, 4)).text(),
                 "Beat first BOSS with no player downs on NORMAL.");
    // Completing one after the table exists marks only its row.
    {
        Ctx c(ctrl, ctrl, "test");
        Set(c, V::sfx10, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
    }
    ASSERT_TRUE(harness->RunScript(Scr::scr_ach_complete, ctrlp, {Val(13)}));
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "ach_pool", ArrayIndex_Make(13, 2)).real(), 1);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "ach_pool", ArrayIndex_Make(12, 2)).real(), 0);
    RoomInstances_Delete(ActiveRoom, ctrlp);
}

TEST_F(ContentTablesTest, WaveEndTicketsPayOnNormalOnlyAndCountBossWaves)
{
    const struct {
        double difficulty, bossWave;
        bool paid;
        double bossesBeaten;
    } cases[] = {{1, 1, false, 0}, {2, 0, true, 0}, {2, 1, true, 1}};
    for (const auto& k : cases) {
        Ctx c(ctrl, ctrl, "test");
        SetGlobal(V::difficulty_level, k.difficulty);
        SetGlobal(V::tickets_total, 100);
        for (VariableId id : {V::ticket_base_reward, V::tix_fd, V::challenge_justcompleted_fd3, V::boss_waves_beat,
                              V::tix_add_value})
            Set(c, id, 0);
        Set(c, V::is_boss_wave, k.bossWave);
        ASSERT_TRUE(harness->RunScript(Scr::scr_waveend_tickets, ctrl));
        const double reward = k.paid ? GetReal(c, V::tix_add_value) : 0;
        EXPECT_EQ(reward > 0, k.paid) << k.difficulty;
        EXPECT_DOUBLE_EQ(GetGlobalReal(V::tickets_total), 100 + reward);
        EXPECT_DOUBLE_EQ(GetReal(c, V::ticket_base_reward), reward);
        EXPECT_DOUBLE_EQ(GetReal(c, V::tix_fd), k.paid ? 1 : 0);
        EXPECT_DOUBLE_EQ(GetReal(c, V::challenge_justcompleted_fd3), k.paid ? 1 : 0);
        EXPECT_DOUBLE_EQ(GetReal(c, V::boss_waves_beat), k.bossesBeaten);
    }
}
