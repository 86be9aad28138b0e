// The save file through the engine's real asynchronous save and load, in a
// temporary save area: what the save scripts write, what a load brings back,
// and the guards that keep two requests from overlapping.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/player_notice.h"
#include "engine/builtins/game_services.h"
#include "engine/world/game_save.h"
#include "engine/world/object_lists.h"
#include "engine/world/step_dispatch.h"
#include "engine/services/async_save_load.h"
#include "engine/services/file_io.h"
#include "engine/services/save_area_guard.h"
#include "game/content/save_request.h"
#include "tests/services/io_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/game_harness.h"
#include "tests/support/test_game.h"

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
        SaveArea_Release();
        SaveRequest::Withheld() = false;
        std::error_code ignored;  // the folder exists only where a test made it
        std::filesystem::permissions(save + "asyncsavegroup", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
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

namespace {

// The player's progress that every case starts from, and what a fresh game has.
constexpr double Tickets = 4242;
constexpr int32_t BoughtItem = 3;

// The first copy of the game, holding the save folder as its claim holds it:
// the descriptor that gives it up when closed (-1 when it could not).
int HoldAsTheFirstCopy(const std::string& save)
{
    const int held = open(save.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (held >= 0 && flock(held, LOCK_EX | LOCK_NB) != 0) {
        close(held);
        return -1;
    }
    return held;
}

// Every file and folder under the folder, each file with its bytes.
std::map<std::string, std::string> Everything(const std::string& folder)
{
    std::map<std::string, std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        std::string& bytes = found[e.path().string().substr(folder.size())];
        if (!e.is_regular_file()) {
            bytes = "<folder>";
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return found;
}

// The paths whose entries differ between the two (made, changed or gone), one a line.
std::string Changed(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after)
{
    std::string changed;
    for (const auto& [path, bytes] : after)
        if (!before.count(path) || before.at(path) != bytes) changed += path + "\n";
    for (const auto& entry : before)
        if (!after.count(entry.first)) changed += entry.first + " (gone)\n";
    return changed;
}

// What a start makes of the save: a new game, the keys loaded (with a copy of
// the file kept when it is not whole), or the file moved aside.
enum class Expect { NewGame, Loaded, LoadedKeptCopy, Kept };

class SaveRecoveryTest : public SaveFileTest {
public:
    // The cases' set-up functions reach them.
    using SaveAreaTest::save;
    using SaveFileTest::file;

protected:
    // The per-event object lists carry the asynchronous save/load event to obj_ctrlp.
    void SetUp() override
    {
        SaveFileTest::SetUp();
        Object_Lists_Rebuild();
    }
    void TearDown() override
    {
        Object_Lists_Free();
        SaveFileTest::TearDown();
    }

    void SetProgress(double tickets, double bought)
    {
        SetGlobal(V::tickets_total, tickets);
        Ctx c(ctrlp, ctrlp, "test");
        Set(c, V::shop_item, BoughtItem, 2, bought);
    }
    double Bought() { return GameHarness::Read(ctrlp, "shop_item", ArrayIndex_Make(BoughtItem, 2)).real(); }

    // The real start-up path: the probe, then the new game's save or the
    // full load, each finished by the asynchronous stage and obj_ctrlp's event.
    void StartUp()
    {
        ASSERT_TRUE(harness->RunScript(Scr::scr_loadsaveexists_ini, ctrlp));
        for (int i = 0; i < 4; ++i) Async_ProcessQueues();
        EXPECT_DOUBLE_EQ(GetGlobalReal(V::loading), 0);
        EXPECT_DOUBLE_EQ(GetGlobalReal(V::saving), 0);
    }
    std::string GoodSave()
    {
        SetProgress(Tickets, 1);
        EXPECT_TRUE(harness->RunScript(Scr::scr_savegame_ini, ctrlp));
        Async_ProcessQueues();
        SetProgress(-1, -1);  // nothing of it left in memory
        return Read(file);
    }
    void Reset()
    {
        SaveArea_Release();
        SaveRequest::Withheld() = false;
        std::error_code ignored;
        std::filesystem::permissions(save + "asyncsavegroup", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(save);
        std::filesystem::create_directories(save + "asyncsavegroup");
    }
};

}  // namespace

TEST_F(SaveRecoveryTest, NoProgressIsLostWhateverStateTheSaveIsIn)
{
    const bool root = geteuid() == 0;  // permissions do not hold for root
    const struct Case {
        const char* what;
        void (*make)(SaveRecoveryTest&, const std::string& good);
        Expect expect;
        const char* said;  // a console line that must appear ("" for none)
        bool needsPermissions;
    } cases[] = {
        {"missing", [](SaveRecoveryTest&, const std::string&) {}, Expect::NewGame, "save complete.", false},
        {"empty", [](SaveRecoveryTest& t, const std::string&) { Write(t.file, ""); }, Expect::Kept,
         "the save could not be read; it is kept as ", false},
        {"whole", [](SaveRecoveryTest& t, const std::string& good) { Write(t.file, good); }, Expect::Loaded,
         "load complete.", false},
        {"cut short by 40 bytes",
         [](SaveRecoveryTest& t, const std::string& good) { Write(t.file, good.substr(0, good.size() - 40)); },
         Expect::LoadedKeptCopy, "the save is damaged; it is kept as ", false},
        {"a zero byte first",
         [](SaveRecoveryTest& t, const std::string& good) { Write(t.file, std::string(1, '\0') + good); },
         Expect::LoadedKeptCopy, "the save is damaged; it is kept as ", false},
        {"not ours", [](SaveRecoveryTest& t, const std::string&) { Write(t.file, "[video]\r\nwidth=\"640\"\r\n"); },
         Expect::Kept, "it is kept as ", false},
        {"unreadable",
         [](SaveRecoveryTest& t, const std::string& good) {
             Write(t.file, good);
             chmod(t.file.c_str(), 0);
         },
         Expect::Kept, "it is kept as ", true},
        {"a directory", [](SaveRecoveryTest& t, const std::string&) { std::filesystem::create_directories(t.file + "/x"); },
         Expect::Kept, "it is kept as ", false},
        {"a FIFO", [](SaveRecoveryTest& t, const std::string&) { mkfifo(t.file.c_str(), 0600); }, Expect::Kept,
         "it is kept as ", false},
        {"a second damaged save", [](SaveRecoveryTest& t, const std::string&) {
             Write(t.file + ".damaged-1", "older");
             Write(t.file, "");
         },
         Expect::Kept, ".damaged-2", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.needsPermissions && root) continue;
        Reset();
        const std::string good = GoodSave();
        std::filesystem::remove(file);
        k.make(*this, good);
        // Reading a FIFO here would wait for a writer.
        const std::string before = std::filesystem::is_regular_file(file) ? Read(file) : std::string();
        ConsoleCapture console;
        StartUp();
        EXPECT_NE(console.Game().find(k.said), std::string::npos) << console.Game() << console.Runner();
        if (k.expect == Expect::Loaded || k.expect == Expect::LoadedKeptCopy) {
            EXPECT_DOUBLE_EQ(GetGlobalReal(V::tickets_total), Tickets);
            EXPECT_DOUBLE_EQ(Bought(), 1);
            EXPECT_EQ(Read(file), before);  // loading writes nothing
            if (k.expect == Expect::LoadedKeptCopy) {
                EXPECT_EQ(Read(file + ".damaged-1"), before);
                EXPECT_NE(console.Game().find(file + ".damaged-1"), std::string::npos);
            } else {
                EXPECT_FALSE(std::filesystem::exists(file + ".damaged-1"));
            }
            continue;
        }
        EXPECT_DOUBLE_EQ(GetGlobalReal(V::tickets_total), 0);
        EXPECT_DOUBLE_EQ(Bought(), 0);
        EXPECT_NE(Read(file).find("[exists]"), std::string::npos);  // the new game's save
        const std::string kept = file + (std::string(k.what) == "a second damaged save" ? ".damaged-2" : ".damaged-1");
        if (k.expect == Expect::Kept) {
            ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(kept))) << kept;
            EXPECT_NE(console.Game().find(kept), std::string::npos);
            if (std::filesystem::is_regular_file(kept) && !k.needsPermissions) {
                EXPECT_EQ(Read(kept), before);
            }
            if (std::string(k.what) == "a second damaged save") {
                EXPECT_EQ(Read(file + ".damaged-1"), "older");
            }
        } else {
            EXPECT_FALSE(std::filesystem::exists(file + ".damaged-1"));
        }
    }
}

TEST_F(SaveRecoveryTest, AFailedWriteSaysSoAndWhy)
{
    const struct {
        const char* what;
        void (*make)(SaveRecoveryTest&);
        const char* reason;
        bool needsPermissions;
    } cases[] = {
        {"a file where the save's folder should be",
         [](SaveRecoveryTest& t) {
             std::filesystem::remove_all(t.save + "asyncsavegroup");
             Write(t.save + "asyncsavegroup", "in the way");
         },
         "Not a directory", false},
        {"the save a directory", [](SaveRecoveryTest& t) { std::filesystem::create_directories(t.file + "/x"); },
         "Is a directory", false},
        {"a read-only folder",
         [](SaveRecoveryTest& t) {
             std::filesystem::permissions(t.save + "asyncsavegroup", std::filesystem::perms::owner_read |
                                                                          std::filesystem::perms::owner_exec);
         },
         "Permission denied", true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.needsPermissions && geteuid() == 0) continue;
        Reset();
        k.make(*this);
        ConsoleCapture console;
        SetProgress(Tickets, 1);
        ASSERT_TRUE(harness->RunScript(Scr::scr_savegame_ini, ctrlp));
        Async_ProcessQueues();
        EXPECT_NE(console.Runner().find("Save failed: " + file + ": " + k.reason), std::string::npos)
            << console.Runner();
        EXPECT_NE(console.Game().find("save failed: the progress was not written."), std::string::npos);
        EXPECT_EQ(console.Game().find("save complete."), std::string::npos);
        EXPECT_DOUBLE_EQ(GetGlobalReal(V::saving), 0);
        std::error_code ignored;
        std::filesystem::permissions(save + "asyncsavegroup", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
}

TEST_F(SaveRecoveryTest, ValuesOutOfRangeAreClampedToWhatTheOptionsAndShopAllow)
{
    Reset();
    Write(file,
          "[exists]\r\nini_saveexists=\"1\"\r\n"
          "[save]\r\nini_option_mastervolume=\"7\"\r\nini_option_musictog=\"-3\"\r\nini_show_ighud=\"0.8\"\r\n"
          "ini_gp_type=\"9\"\r\nini_tickets_total=\"-5\"\r\nini_stat_fastest_win_e=\"1e300\"\r\n"
          "[shop]\r\nini_shop_item_3_on=\"5\"\r\n[ach]\r\nini_ach_1_completed=\"-2\"\r\n"
          "[achtracker]\r\nini_ach_41_tracker_wep=\"6\"\r\nini_ach_kills_total=\"1e300\"\r\n");
    StartUp();
    const struct {
        VariableId variable;
        double value;
    } globals[] = {{V::option_mastervolume, 1}, {V::option_musictog, 0}, {V::show_ighud, 1},
                   {V::gp_type, 2},             {V::tickets_total, 0},  {V::stat_fastest_win_e, 1e9}};
    for (const auto& g : globals) EXPECT_DOUBLE_EQ(GetGlobalReal(g.variable), g.value) << g.value;
    EXPECT_DOUBLE_EQ(Bought(), 1);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "ach_pool", ArrayIndex_Make(1, 2)).real(), 0);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "ach_tracker_wep", ArrayIndex_Make(0, 41)).real(), 1);
    EXPECT_DOUBLE_EQ(GameHarness::Read(ctrlp, "ach_kills_total").real(), 1e9);
}

namespace {

// One key line of a save and where it lies in the file.
struct KeyLine {
    std::string section, key;
    double value;
    size_t begin, end;  // the line's bytes, its line end included
};

std::vector<KeyLine> KeyLines(const std::string& text)
{
    std::vector<KeyLine> lines;
    std::string section;
    for (size_t begin = 0; begin < text.size();) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) break;
        ++end;
        const std::string line = text.substr(begin, end - begin);
        const size_t equals = line.find("=\"");
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
        } else if (equals != std::string::npos) {
            lines.push_back({section, line.substr(0, equals), std::stod(line.substr(equals + 2)), begin, end});
        }
        begin = end;
    }
    return lines;
}

double KeyIn(const std::vector<KeyLine>& lines, const KeyLine& wanted)
{
    for (const KeyLine& k : lines)
        if (k.section == wanted.section && k.key == wanted.key) return k.value;
    return std::nan("");
}

}  // namespace

TEST_F(SaveRecoveryTest, APartlyReadableSaveIsKeptAndNoKeyItStillHoldsIsLost)
{
    // Progress in every key, none of it the value a new game has.
    const auto setAll = [this] {
        const struct {
            VariableId variable;
            double value;
        } globals[] = {{V::option_mastervolume, 0.5}, {V::option_musictog, 0},       {V::option_skiptut, 1},
                       {V::show_ighud, 0},            {V::gp_type, 2},               {V::tickets_total, Tickets},
                       {V::stat_fastest_win_e, 17.25}, {V::stat_fastest_win_n, 33.5}};
        for (const auto& g : globals) SetGlobal(g.variable, g.value);
        Ctx c(ctrlp, ctrlp, "test");
        for (int32_t n = 1; n <= 15; ++n) Set(c, V::shop_item, n, 2, 1);
        for (int32_t n = 1; n <= 14; ++n) Set(c, V::ach_pool, n, 2, 1);
        for (int32_t n = 1; n <= 41; ++n) Set(c, V::ach_tracker_wep, n, 1);
        for (int32_t n = 1; n <= 40; ++n) Set(c, V::ach_tracker_super, n, 1);
        Set(c, V::ach_kills_total, 999);
    };
    // A damage and the range of the whole file's bytes it spoils: the lines
    // that meet it may be lost, every other key must come through. (The file
    // lists its sections and keys newest first: tickets and "exists" last.)
    struct Damage {
        std::string bytes;
        size_t from, to;
    };
    const size_t npos = std::string::npos;
    const struct Case {
        const char* what;
        Damage (*make)(const std::string& good);
    } cases[] = {
        {"a zero byte a third of the way in",
         [](const std::string& good) {
             std::string bytes = good;
             bytes[good.size() / 3] = '\0';
             return Damage{bytes, good.size() / 3, good.size() / 3 + 1};
         }},
        {"4 KiB of zeros in the middle",
         [](const std::string& good) {
             const size_t middle = good.size() / 2;
             return Damage{good.substr(0, middle) + std::string(4096, '\0') + good.substr(middle), middle, middle};
         }},
        {"zeros over lines in the middle",
         [](const std::string& good) {
             std::string bytes = good;
             const size_t middle = good.size() / 2;
             std::fill(bytes.begin() + long(middle), bytes.begin() + long(middle + 300), '\0');
             return Damage{bytes, middle, middle + 300};
         }},
        {"cut short by 40 bytes",
         [](const std::string& good) { return Damage{good.substr(0, good.size() - 40), good.size() - 40, npos}; }},
        {"cut to half", [](const std::string& good) { return Damage{good.substr(0, good.size() / 2), good.size() / 2, npos}; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Reset();
        setAll();
        ASSERT_TRUE(harness->RunScript(Scr::scr_savegame_ini, ctrlp));
        Async_ProcessQueues();
        const std::string good = Read(file);
        SetProgress(-1, -1);
        const Damage damage = k.make(good);
        Write(file, damage.bytes);

        PlayerNotice_Clear();
        testing::internal::CaptureStderr();
        ConsoleCapture console;
        StartUp();
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string kept = file + ".damaged-1";
        // The damaged bytes are kept before anything of them is taken.
        EXPECT_EQ(Read(kept), damage.bytes);
        EXPECT_NE(said.find("the save is damaged; it is kept as " + kept), std::string::npos) << said;
        char lines[PLAYER_NOTICE_LINES][512];
        ASSERT_GE(PlayerNotice_Lines(lines), 1);
        EXPECT_NE(std::string(lines[0]).find(kept), std::string::npos);

        // The next save writes what was read; every key the damage left whole is in it.
        ASSERT_TRUE(harness->RunScript(Scr::scr_savegame_ini, ctrlp));
        Async_ProcessQueues();
        const std::vector<KeyLine> saved = KeyLines(Read(file));
        int32_t checked = 0;
        for (const KeyLine& key : KeyLines(good)) {
            if (!(key.end <= damage.from || (damage.to != npos && key.begin >= damage.to))) continue;
            EXPECT_DOUBLE_EQ(KeyIn(saved, key), key.value) << key.section << " " << key.key;
            ++checked;
        }
        EXPECT_GT(checked, 10);
        EXPECT_EQ(Read(kept), damage.bytes);
        // The next start finds a whole save and keeps nothing more.
        const std::string next = Read(file);
        StartUp();
        EXPECT_FALSE(std::filesystem::exists(file + ".damaged-2"));
        EXPECT_EQ(Read(file), next);
    }
    PlayerNotice_Clear();
}

TEST_F(SaveRecoveryTest, OnlyTheCopyHoldingTheSaveFolderMovesOrKeepsTheSave)
{
    const struct {
        const char* what;
        std::string (*make)(const std::string& good);
    } cases[] = {
        {"empty", [](const std::string&) { return std::string(); }},
        {"not ours", [](const std::string&) { return std::string("[video]\r\nwidth=\"640\"\r\n"); }},
        {"cut short by 40 bytes", [](const std::string& good) { return good.substr(0, good.size() - 40); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Reset();
        const std::string bytes = k.make(GoodSave());
        Write(file, bytes);
        const int first = HoldAsTheFirstCopy(save);
        ASSERT_GE(first, 0);
        EXPECT_FALSE(SaveArea_Claim());
        char reason[256];
        EXPECT_FALSE(File_KeepAsideInSaveArea(SaveRequest::PathInSaveArea, reason, int32_t(sizeof reason)));
        EXPECT_FALSE(File_KeepCopyInSaveArea(SaveRequest::PathInSaveArea, reason, int32_t(sizeof reason)));
        EXPECT_STREQ(reason, "another copy of the game is using the save folder");
        StartUp();
        EXPECT_EQ(Read(file), bytes);
        EXPECT_FALSE(std::filesystem::exists(file + ".damaged-1"));
        close(first);
    }
}

// A second copy on the save folder writes nothing into it, whichever way the
// game writes, as the notice at its start says ("this copy will not save"):
// each write fails as that built-in fails where its file cannot be written,
// and the first copy's files keep their bytes. Mend: only the asynchronous
// saver held back, and game_save, the buffer, text, binary and INI writes,
// copies, renames and deletions went on over the first copy's files. A row
// per kind of write, on a file of the first copy's and on a new name.
TEST_F(SaveRecoveryTest, ASecondCopyOnTheSameSaveFolderSaysSoAndDoesNotWrite)
{
    Reset();
    const std::string good = GoodSave();
    const int first = HoldAsTheFirstCopy(save);
    ASSERT_GE(first, 0);
    ConsoleCapture console;
    EXPECT_FALSE(SaveArea_Claim());
    EXPECT_NE(console.Runner().find("Another copy of the game is using the save folder"), std::string::npos);
    StartUp();
    EXPECT_DOUBLE_EQ(GetGlobalReal(V::tickets_total), Tickets);  // it still loads
    SetProgress(1, 0);
    ASSERT_TRUE(harness->RunScript(Scr::scr_savegame_ini, ctrlp));
    Async_ProcessQueues();
    EXPECT_NE(console.Runner().find("Save failed: " + file + ": another copy of the game is using the save folder"),
              std::string::npos);
    EXPECT_EQ(Read(file), good);

    // The first copy's own files, and what the second copy's writes try;
    // laid as the first copy lays them (the engine's helpers are held back
    // in this copy and would make no folder).
    for (const char* kept : {"first/kept.txt", "first/deeper/kept.txt"}) {
        std::filesystem::create_directories(std::filesystem::path(save + kept).parent_path());
        std::ofstream(save + kept, std::ios::binary) << "first's";
    }
    Write(save + "source.txt", "second's");
    // A working folder of its own: the folder opened to the game's writes
    // below lies outside it, as it lies outside the save area.
    struct WorkingFolder {
        const std::filesystem::path was = std::filesystem::current_path();
        ~WorkingFolder() { std::filesystem::current_path(was); }
    } workedIn;
    ASSERT_TRUE(std::filesystem::create_directory(root + "/working"));
    std::filesystem::current_path(root + "/working");
    // A folder opened to the game's writes, outside the save area, with a
    // link into it.
    const std::string listed = root + "/listed/";
    ASSERT_TRUE(std::filesystem::create_directory(listed));
    ASSERT_EQ(symlink(save.c_str(), (listed + "into").c_str()), 0);
    Path_AddToWhitelist(&WriteWhitelist, listed.c_str(), true);
    const GameBuiltinServices services = Game_Services;
    GameSave_InstallServices();
    Ctx c(ctrlp, ctrlp, "test");
    const auto call = [&](const char* name, std::initializer_list<Val> args) -> Val {
        Builtin builtin(name);
        return CallBuiltin(c, builtin, args);
    };
    const struct {
        const char* what;
        std::function<Val(const std::string& name)> write;
        double result;  // what the built-in answers where its write fails (the write's own answer; none: undefined)
    } writes[] = {
        {"game_save",
         [&](const std::string& n) {
             call("game_save", {n.c_str()});
             return Val();
         },
         0},
        {"buffer_save",
         [&](const std::string& n) {
             const Val b = call("buffer_create", {8, 1, 1});
             call("buffer_write", {b, 1, 65});
             call("buffer_save", {b, n.c_str()});
             call("buffer_save_ext", {b, n.c_str(), 0, 1});
             call("buffer_delete", {b});
             return Val();
         },
         0},
        {"file_text_open_write",
         [&](const std::string& n) {
             const Val f = call("file_text_open_write", {n.c_str()});
             call("file_text_write_string", {f, "second's"});
             call("file_text_close", {f});
             return Val();
         },
         0},
        {"file_text_open_append",
         [&](const std::string& n) {
             const Val f = call("file_text_open_append", {n.c_str()});
             call("file_text_write_string", {f, "second's"});
             call("file_text_close", {f});
             return Val();
         },
         0},
        {"file_bin_open",
         [&](const std::string& n) {
             const Val f = call("file_bin_open", {n.c_str(), 1});
             call("file_bin_write_byte", {f, 65});
             call("file_bin_close", {f});
             return Val();
         },
         0},
        {"ini_close",
         [&](const std::string& n) {
             call("ini_open", {n.c_str()});
             call("ini_write_string", {"s", "k", "second's"});
             call("ini_close", {});
             return Val();
         },
         0},
        {"ds_map_secure_save",
         [&](const std::string& n) {
             const Val m = call("ds_map_create", {});
             call("ds_map_add", {m, "k", "second's"});
             call("ds_map_secure_save", {m, n.c_str()});
             call("ds_map_destroy", {m});
             return Val();
         },
         0},
        {"d3d_model_save",
         [&](const std::string& n) {
             const Val m = call("d3d_model_create", {});
             call("d3d_model_save", {m, n.c_str()});
             call("d3d_model_destroy", {m});
             return Val();
         },
         0},
        {"file_open_write",  // the name as given: the save area's own path
         [&](const std::string& n) {
             call("file_open_write", {(save + n).c_str()});
             call("file_write_string", {"second's"});
             call("file_close", {});
             return Val();
         },
         0},
        // The name through the link: the folder as the system resolves it.
        {"file_text_open_write through a link",
         [&](const std::string& n) {
             const Val f = call("file_text_open_write", {(listed + "into/" + n).c_str()});
             call("file_text_write_string", {f, "second's"});
             call("file_text_close", {f});
             return Val();
         },
         0},
        {"file_copy", [&](const std::string& n) { return call("file_copy", {"source.txt", n.c_str()}); }, -1},
        {"file_rename", [&](const std::string& n) { return call("file_rename", {n.c_str(), "first/moved.txt"}); }, 0},
        {"file_delete", [&](const std::string& n) { return call("file_delete", {n.c_str()}); }, 0},
        {"directory_create", [&](const std::string& n) { return call("directory_create", {(n + "_folder").c_str()}); },
         0},
        // A folder that is there already is there: nothing to make.
        {"directory_create of a folder there", [&](const std::string&) { return call("directory_create", {"first"}); },
         1},
        {"directory_destroy",
         [&](const std::string&) {
             call("directory_destroy", {"first/deeper"});
             return Val();
         },
         0},
    };
    const auto before = Everything(save);
    for (const auto& w : writes) {
        for (const std::string name : {"first/kept.txt", "first/new/new.txt"}) {
            SCOPED_TRACE(std::string(w.what) + " on " + name);
            const Val result = w.write(name);
            if (result.isReal()) {
                EXPECT_EQ(result.real(), w.result);
            }
            EXPECT_EQ(Changed(before, Everything(save)), "");
        }
    }
    // Outside the save area (a folder opened to the game's writes) it writes as any copy does.
    const Val notes = call("file_text_open_write", {(listed + "notes.txt").c_str()});
    call("file_text_write_string", {notes, "second's"});
    call("file_text_close", {notes});
    EXPECT_EQ(Read(listed + "notes.txt"), "second's");
    Game_Services = services;
    close(first);
    // Once the first copy has gone, the next start claims the folder and saves.
    EXPECT_TRUE(SaveArea_Claim());
    ASSERT_TRUE(harness->RunScript(Scr::scr_savegame_ini, ctrlp));
    Async_ProcessQueues();
    EXPECT_NE(Read(file), good);
}

TEST_F(SaveRecoveryTest, AtStartThePlayerIsToldWhenThisCopyCannotHoldTheSaveFolder)
{
    const struct {
        const char* what;
        bool claimed;   // what the claim answers: only a second copy withholds every save
        std::string said;
        void (*block)(const std::string& folder, int* held);
        bool asAnotherUser = false;  // permissions do not hold for root: the start is nobody's
    } rows[] = {
        {"a second copy", false, "Another copy of the game is using the save folder " + save.substr(0, save.size() - 1) +
                                     ": this copy will not save.",
         [](const std::string& folder, int* held) {
             *held = HoldAsTheFirstCopy(folder);
             ASSERT_GE(*held, 0);
         }},
        // A file where the folder goes: no folder can be made, for root as for anyone.
        // Its reason is the one the save's own writes then meet, "Not a directory"
        // (the making said "File exists", as if a folder were there).
        {"a file where the folder goes", true,
         "Cannot make the save folder " + save.substr(0, save.size() - 1) + ": Not a directory",
         [](const std::string& folder, int*) {
             std::filesystem::remove_all(folder);
             std::ofstream(folder) << "no folder";
         }},
        // The creation's own reason (the mend: the notice gave the opening's
        // that followed it, "Cannot lock the save folder <f>: No such file
        // or directory").
        {"a folder that cannot be made", true,
         "Cannot make the save folder " + save.substr(0, save.size() - 1) + ": Permission denied",
         [](const std::string& folder, int*) {
             std::filesystem::remove_all(folder);
             ASSERT_EQ(chmod(std::filesystem::path(folder).parent_path().c_str(), 0555), 0);
         },
         true},
        // A folder there that cannot be opened: no lock can be taken.
        {"no lock can be taken", true, "Cannot lock the save folder " + save.substr(0, save.size() - 1) + ": Permission denied",
         [](const std::string& folder, int*) {
             ASSERT_EQ(chmod(std::filesystem::path(folder).parent_path().c_str(), 0755), 0);
             ASSERT_EQ(chmod(folder.c_str(), 0300), 0);
         },
         true},
        // A folder the game cannot write is locked, and said all the same (the
        // lock on the folder itself left it unsaid until the first save failed).
        {"a folder the game cannot write", true, "Cannot write to the save folder " + save.substr(0, save.size() - 1) + ": ",
         [](const std::string& folder, int*) {
             ASSERT_EQ(chmod(std::filesystem::path(folder).parent_path().c_str(), 0755), 0);
             ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
         },
         true},
    };
    // What a start says, each on its line: the claim's answer, then what
    // standard error, the runner console and the screen begin with.
    const auto start = [] {
        PlayerNotice_Clear();
        testing::internal::CaptureStderr();
        std::string text;
        {
            ConsoleCapture console;
            text = SaveArea_Claim() ? "claimed\n" : "held elsewhere\n";
            const std::string said = testing::internal::GetCapturedStderr();
            text += said.substr(0, said.find('\n')) + "\n" + console.Runner().substr(0, console.Runner().find('\n'));
        }
        char lines[PLAYER_NOTICE_LINES][512];
        const int32_t shown = PlayerNotice_Lines(lines);
        return text + "\n" + (shown == 1 ? std::string(lines[0]) : std::to_string(shown) + " lines");
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Reset();
        const std::string folder = save.substr(0, save.size() - 1);
        int held = -1;
        row.block(folder, &held);
        std::string text;
        if (row.asAnotherUser && geteuid() == 0) {
            ASSERT_TRUE(RunInChild(
                [&] {
                    if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                        setresuid(65534, 65534, 65534) != 0)
                        return std::string("no user");
                    return start();
                },
                text));
        } else {
            text = start();
        }
        std::istringstream lines(text);
        std::string claimed;
        std::getline(lines, claimed);
        EXPECT_EQ(claimed, row.claimed ? "claimed" : "held elsewhere") << text;
        for (const char* where : {"standard error", "the runner console", "the screen"}) {
            std::string line;
            std::getline(lines, line);
            EXPECT_EQ(line.rfind(row.said, 0), 0u) << where << ": " << text;
        }
        if (held >= 0) close(held);
        chmod(std::filesystem::path(folder).parent_path().c_str(), 0700);
        chmod(folder.c_str(), 0755);
        if (!std::filesystem::is_directory(folder)) std::filesystem::remove(folder);
    }
    SaveArea_Release();
    PlayerNotice_Clear();
}

TEST_F(SaveRecoveryTest, OnlyTheSaveWritersOwnTemporariesAreRemovedAtTheNextStart)
{
    Reset();
    Write(file, "[exists]\r\n");
    const struct {
        std::string name;
        bool removed;
    } files[] = {
        {save + "asyncsavegroup/.lssavefile.sav.lawnsiege-saving-Ab3xYz", true},  // the writer's own, at any depth
        {save + "a/b/.lssavefile.sav.lawnsiege-saving-000000", true},
        // The player's own files, however much they look like temporaries
        // (the mend: those of the writer's old mark were removed).
        {save + "lssavefile.sav.saving-backup", false},
        {file + ".saving-Copy01", false},
        {save + "notes.txt.saving-2027ab", false},
        {file + ".Q7pLm2", false},
        {file + ".BACKUP", false},
        {file + ".bak001", false},
        {file + ".2026v1", false},
        {file + ".copy12", false},
        {save + "notes.txt.Draft1", false},
        {save + "notes.Q7pLm2", false},
        {save + "scores.backup", false},
        {file + ".damaged-1", false},  // a kept save
        {save + "lssavefile.sav.saving-short", false},
        {save + ".saving-Ab3xYz", false},  // no file name before the mark
        {save + "..lawnsiege-saving-Ab3xYz", false},
        // The player's dotfiles, and the mark with another tail or unhidden.
        {save + ".notes.txt", false},
        {save + ".lssavefile.sav.saving-Ab3xYz", false},
        {save + ".lssavefile.sav.lawnsiege-saving-Ab3xY", false},
        {save + ".lssavefile.sav.lawnsiege-saving-Ab3xYz7", false},
        {save + ".lssavefile.sav.lawnsiege-saving-Ab3-Yz", false},
        {save + "lssavefile.sav.lawnsiege-saving-Ab3xYz", false},
    };
    Write(save + "scores", "1");
    Write(save + "notes.txt", "1");
    for (const auto& f : files) Write(f.name, "x");
    EXPECT_TRUE(SaveArea_Claim());
    for (const auto& f : files) EXPECT_EQ(std::filesystem::exists(f.name), !f.removed) << f.name;
    EXPECT_EQ(Read(file), "[exists]\r\n");
    // The name the writer gives its new file is the one the sweep takes: a
    // sweep while a write is under way (its bytes being read) takes it.
    struct Sweep {
        std::string folder;
        int32_t removed = -1;
    } sweep{save + "asyncsavegroup"};
    cookie_io_functions_t reading{};
    reading.read = [](void* cookie, char* buffer, size_t) -> ssize_t {
        auto* during = static_cast<Sweep*>(cookie);
        if (during->removed >= 0) return 0;
        during->removed = SaveArea_RemoveLeftoverTemporaries(during->folder.c_str());
        buffer[0] = 'x';
        return 1;
    };
    std::FILE* source = fopencookie(&sweep, "r", reading);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(File_WriteStreamAt(file.c_str(), source));
    std::fclose(source);
    EXPECT_EQ(sweep.removed, 1);
}
