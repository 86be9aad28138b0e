// The save file through the engine's real asynchronous save and load, in a
// temporary save area: what the save scripts write, what a load brings back,
// and the guards that keep two requests from overlapping.
#include <gtest/gtest.h>

#include <string>

#include "engine/world/step_dispatch.h"
#include "engine/services/async_save_load.h"
#include "tests/services/io_test_support.h"
#include "tests/support/game_harness.h"

using namespace kwl;

namespace {

class SaveFileTest : public SaveAreaTest {
protected:
    static void SetUpTestSuite() { harness = new GameHarness(KW_GAME_DATA); }
    static void TearDownTestSuite()
    {
        delete harness;
        harness = nullptr;
    }
    void SetUp() override
    {
        SaveAreaTest::SetUp();
        ASSERT_EQ(harness->Error(), "");
        for (VariableId flag : {V::saving, V::loading, V::loading_exists, V::is_ps4}) SetGlobal(flag, 0);
        // The options and records the save writes, as the session's set-up leaves them.
        for (VariableId option : {V::option_mastervolume, V::option_musictog, V::show_ighud, V::gp_type})
            SetGlobal(option, 1);
        for (VariableId value : {V::option_skiptut, V::tickets_total, V::stat_fastest_win_e, V::stat_fastest_win_n})
            SetGlobal(value, 0);
        ctrlp = harness->Create(Obj::obj_ctrlp);
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_shop, ctrlp));
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_ach, ctrlp));
        ASSERT_TRUE(harness->RunScript(Scr::scr_ach_tracker_init, ctrlp));
        file = save + "asyncsavegroup/lssavefile.sav";
    }
    void TearDown() override
    {
        Room_DeleteAllInstances(ActiveRoom);
        // Requests a test left unfinished must not write into the next test's save area.
        AsyncRequest_ForgetAll();
        AsyncSaveLoad_Reset();
        SaveAreaTest::TearDown();
    }

    // The save/load event's part: the request finishes, its flag clears.
    static void FinishRequests()
    {
        Async_ProcessQueues();
        SetGlobal(V::saving, 0);
        SetGlobal(V::loading, 0);
        SetGlobal(V::loading_exists, 0);
    }

    // Loads the file with scr_loadgame_ini and opens its text as the reader does.
    void LoadAndOpen()
    {
        ASSERT_TRUE(harness->RunScript(Scr::scr_loadgame_ini, ctrlp));
        EXPECT_DOUBLE_EQ(GetGlobalReal(V::loading), 1);
        EXPECT_DOUBLE_EQ(GetGlobalReal(V::loading_exists), 0);
        FinishRequests();
        Ctx c(ctrlp, ctrlp, "test");
        const Val text = CallBuiltin(c, KWL_BUILTIN("buffer_read"), {Get(c, V::loadbuff), 11});
        CallBuiltin(c, KWL_BUILTIN("ini_open_from_string"), {text});
    }
    double ReadKey(const char* section, const char* key, double missing = -1)
    {
        Ctx c(ctrlp, ctrlp, "test");
        return CallBuiltin(c, KWL_BUILTIN("ini_read_real"), {section, key, missing}).real();
    }
    void Close()
    {
        Ctx c(ctrlp, ctrlp, "test");
        CallBuiltin(c, KWL_BUILTIN("ini_close"), {});
    }

    static GameHarness* harness;
    CInstance* ctrlp = nullptr;
    std::string file;
};
GameHarness* SaveFileTest::harness = nullptr;

}  // namespace

TEST_F(SaveFileTest, EveryKeyRoundTripsThroughTheAsynchronousSaveAndLoad)
{
    SetGlobal(V::option_mastervolume, 0.7);
    SetGlobal(V::option_musictog, 0);
    SetGlobal(V::option_skiptut, 1);
    SetGlobal(V::show_ighud, 0);
    SetGlobal(V::gp_type, 2);
    SetGlobal(V::tickets_total, 345);
    SetGlobal(V::stat_fastest_win_e, 12345);
    SetGlobal(V::stat_fastest_win_n, 0);
    {
        Ctx c(ctrlp, ctrlp, "test");
        Set(c, V::shop_item, 6, 2, 1);
        Set(c, V::ach_pool, 13, 2, 1);
        Set(c, V::ach_tracker_wep, 41, 1);
        Set(c, V::ach_tracker_super, 40, 1);
        Set(c, V::ach_kills_total, 999);
    }
    ASSERT_TRUE(harness->RunScript(Scr::scr_savegame_ini, ctrlp));
    EXPECT_DOUBLE_EQ(GetGlobalReal(V::saving), 1);
    EXPECT_GE(GameHarness::Read(ctrlp, "saveid").real(), 0);
    EXPECT_EQ(Read(file), "<missing>");  // written by the asynchronous stage
    FinishRequests();

    // INI text and exactly one zero byte after it.
    const std::string bytes = Read(file);
    ASSERT_GT(bytes.size(), 1u);
    EXPECT_EQ(bytes.back(), '\0');
    EXPECT_EQ(bytes.find('\0'), bytes.size() - 1);
    for (const char* section : {"[exists]", "[save]", "[shop]", "[ach]", "[achtracker]"})
        EXPECT_NE(bytes.find(section), std::string::npos) << section;

    LoadAndOpen();
    const struct {
        const char* section;
        const char* key;
        double value;
    } keys[] = {
        {"exists", "ini_saveexists", 1},          {"save", "ini_option_mastervolume", 0.7},
        {"save", "ini_option_musictog", 0},       {"save", "ini_option_skiptut", 1},
        {"save", "ini_show_ighud", 0},            {"save", "ini_gp_type", 2},
        {"save", "ini_tickets_total", 345},       {"save", "ini_stat_fastest_win_e", 12345},
        {"save", "ini_stat_fastest_win_n", 0},    {"shop", "ini_shop_item_6_on", 1},
        {"shop", "ini_shop_item_15_on", 0},       {"ach", "ini_ach_13_completed", 1},
        {"ach", "ini_ach_1_completed", 0},        {"achtracker", "ini_ach_41_tracker_wep", 1},
        {"achtracker", "ini_ach_1_tracker_wep", 0}, {"achtracker", "ini_ach_40_tracker_super", 1},
        {"achtracker", "ini_ach_kills_total", 999},
    };
    for (const auto& k : keys) EXPECT_NEAR(ReadKey(k.section, k.key), k.value, 1e-6) << k.key;
    // The superpower trackers stop at 40.
    EXPECT_DOUBLE_EQ(ReadKey("achtracker", "ini_ach_41_tracker_super"), -1);
    Close();
}

TEST_F(SaveFileTest, AMissingKeyAndATruncatedFileLoadWithTheirDefaults)
{
    // A file someone cut short: no zero byte, the last line half written.
    Write(file, "[exists]\r\nini_saveexists=\"1.000000\"\r\n[save]\r\nini_tickets_total=\"77.000000\"\r\nini_gp_ty");
    LoadAndOpen();
    EXPECT_DOUBLE_EQ(ReadKey("exists", "ini_saveexists"), 1);
    EXPECT_DOUBLE_EQ(ReadKey("save", "ini_tickets_total"), 77);
    EXPECT_DOUBLE_EQ(ReadKey("save", "ini_gp_type", 1), 1);
    EXPECT_DOUBLE_EQ(ReadKey("shop", "ini_shop_item_1_on", 0), 0);
    Close();

    // No file at all: the probe's buffer holds nothing, so no save exists.
    std::remove(file.c_str());
    ASSERT_TRUE(harness->RunScript(Scr::scr_loadsaveexists_ini, ctrlp));
    EXPECT_DOUBLE_EQ(GetGlobalReal(V::loading_exists), 1);
    FinishRequests();
    Ctx c(ctrlp, ctrlp, "test");
    const Val text = CallBuiltin(c, KWL_BUILTIN("buffer_read"), {Get(c, V::loadbuff), 11});
    CallBuiltin(c, KWL_BUILTIN("ini_open_from_string"), {text});
    EXPECT_DOUBLE_EQ(ReadKey("exists", "ini_saveexists", 0), 0);
    Close();
}

TEST_F(SaveFileTest, NoRequestStartsWhileASaveOrALoadRuns)
{
    const struct {
        VariableId busy;
        int32_t script;
        const char* id;
    } cases[] = {{V::saving, Scr::scr_savegame_ini, "saveid"},
                 {V::loading, Scr::scr_savegame_ini, "saveid"},
                 {V::saving, Scr::scr_loadgame_ini, "loadid"},
                 {V::loading, Scr::scr_loadsaveexists_ini, "loadid"}};
    for (const auto& k : cases) {
        {
            Ctx c(ctrlp, ctrlp, "test");
            Set(c, V::saveid, -1);
            Set(c, V::loadid, -1);
        }
        SetGlobal(k.busy, 1.5);  // set is the truncated value above 0
        ASSERT_TRUE(harness->RunScript(k.script, ctrlp));
        EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, k.id).real(), -1) << k.id;
        FinishRequests();
        EXPECT_EQ(Read(file), "<missing>");
    }
    // 0.9 is not set: the save starts.
    SetGlobal(V::saving, 0.9);
    ASSERT_TRUE(harness->RunScript(Scr::scr_savegame_ini, ctrlp));
    FinishRequests();
    EXPECT_NE(Read(file), "<missing>");
}

TEST_F(SaveFileTest, NewGameResetsTheProgressAndSavesIt)
{
    for (double ps4 : {0.0, 1.0}) {
        SetGlobal(V::is_ps4, ps4);
        SetGlobal(V::tickets_total, 500);
        SetGlobal(V::option_skiptut, 1);
        SetGlobal(V::option_mastervolume, 0.2);
        {
            Ctx c(ctrlp, ctrlp, "test");
            Set(c, V::shop_item, 3, 2, 1);
            Set(c, V::ach_pool, 5, 2, 1);
            Set(c, V::ach_tracker_wep, 7, 1);
            Set(c, V::mouseandkeys, 0);
        }
        ASSERT_TRUE(harness->RunScript(Scr::scr_newgame_ini, ctrlp));
        const double gpType = ps4 == 1 ? 2 : 1;
        EXPECT_DOUBLE_EQ(GetGlobalReal(V::gp_type), gpType);
        EXPECT_DOUBLE_EQ(GetGlobalReal(V::tickets_total), 0);
        EXPECT_DOUBLE_EQ(GetGlobalReal(V::option_skiptut), 0);
        EXPECT_DOUBLE_EQ(GetGlobalReal(V::option_mastervolume), 1);
        EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "shop_item", ArrayIndex_Make(3, 2)).real(), 0);
        EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "ach_pool", ArrayIndex_Make(5, 2)).real(), 0);
        EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "ach_tracker_wep", ArrayIndex_Make(0, 7)).real(), 0);
        EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "icon_spr_a").real(), ps4 == 1 ? Spr::spr_btn_ps_x : Spr::spr_btn_a);
        EXPECT_DOUBLE_EQ(GetGlobalReal(V::saving), 1);
        FinishRequests();
        LoadAndOpen();
        EXPECT_DOUBLE_EQ(ReadKey("save", "ini_gp_type"), gpType);
        EXPECT_DOUBLE_EQ(ReadKey("save", "ini_tickets_total"), 0);
        EXPECT_DOUBLE_EQ(ReadKey("shop", "ini_shop_item_3_on"), 0);
        Close();
    }
}

TEST_F(SaveFileTest, WithoutTheStoreClientTheStoreIsOffAndThePlayerIsYou)
{
    SetGlobal(V::is_console, 0);
    SetGlobal(V::steam_api, 1);
    ASSERT_TRUE(harness->RunScript(Scr::scr_init_steam_api, ctrlp));
    EXPECT_DOUBLE_EQ(GetGlobalReal(V::steam_api), 0);
    EXPECT_STREQ(GetGlobal(V::steam_nick).text(), "you");
    // The console scripts run on the stand-in platform without effect or failure.
    SetGlobal(V::xbone_inited, 0);
    ASSERT_TRUE(harness->RunScript(Scr::scr_init_xbone, ctrlp));
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "async_event_id").real(), -1);
    ASSERT_TRUE(harness->RunScript(Scr::scr_init_ps4_padaudio, ctrlp));
    EXPECT_TRUE(GameHarness::Read(ctrlp, "emit", ArrayIndex_Make(0, 3)).isReal());
}
