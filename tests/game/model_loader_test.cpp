// The stepwise model loader on the real engine and the game's data: the
// progress values over its 161 calls, its debug lines, the models it makes
// and a load that goes on when the model files are missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/base/console.h"
#include "engine/graphics/d3d_models.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/room_switch.h"
#include "tests/support/debug_capture.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness.h"

using namespace kwl;

namespace {

// Runs the game from a folder for the life of the object: working_directory
// and the current folder (the program folder of a test) point at it.
class WorkingDirectory {
public:
    explicit WorkingDirectory(std::string folder) : text_(std::move(folder)), saved_(GameValues.workingDirectory)
    {
        std::filesystem::create_directories(text_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(text_);
        GameValues.workingDirectory = text_.data();
    }
    ~WorkingDirectory()
    {
        GameValues.workingDirectory = saved_;
        std::filesystem::current_path(previous_);
    }

private:
    std::string text_;
    char* saved_;
    std::filesystem::path previous_;
};

std::string BuildFolder()
{
    std::string path = KW_GAME_DATA;
    return path.substr(0, path.rfind('/') + 1);
}

class ModelLoaderTest : public ::testing::Test {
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
        ctrlp = harness->Create(Obj::obj_ctrlp);
        // The loader's state as the controller's set-up leaves it.
        Ctx c(ctrlp, ctrlp, "test");
        Set(c, V::done_loading, 0);
        Set(c, V::prog_step, 0);
        Set(c, V::progress, 0);
        Set(c, V::prog_world_offset, 42);
        Set(c, V::prog_world_offset_2, 15);
        Set(c, V::numb_of_models, 209);
        SetGlobal(V::scaley, 1);  // the GUI scale the controller's set-up gives before its first step
    }
    void TearDown() override
    {
        for (CInstance* hud : Instances(Obj::obj_statichud)) RoomInstances_Delete(ActiveRoom, hud);
        RoomInstances_Delete(ActiveRoom, ctrlp);
    }

    static std::vector<CInstance*> Instances(int32_t object)
    {
        std::vector<CInstance*> out;
        Ctx c(nullptr, nullptr, "test");
        for (With w(c, object); w; w.Next()) out.push_back(c.self);
        return out;
    }
    double Read(const char* name) { return GameHarness::Read(ctrlp, name).real(); }
    void Step() { ASSERT_TRUE(harness->RunScript(Scr::scr_game_loadmdls_step, ctrlp)); }
    // Commands in the model a variable holds.
    int32_t ModelSize(const char* name)
    {
        Model3D* model = Model_Get(int32_t(Read(name)));
        return model ? model->count : -1;
    }

    static GameHarness* harness;
    CInstance* ctrlp = nullptr;
};
GameHarness* ModelLoaderTest::harness = nullptr;

// The progress values at which each phase runs a batch: every value of the
// phase but those of its empty batches (k listed relative to the phase's base).
std::vector<int32_t> BatchValues()
{
    struct Phase {
        int32_t base, last;
        std::set<int32_t> empty;
    };
    const Phase phases[] = {
        {0, 42, {4, 6, 7, 10, 12, 21, 22, 26, 31, 34, 37, 40}},
        {42, 15, {3, 4, 6, 10}},
        {57, 12, {4, 8}},
        {69, 74, {2, 5, 7, 9, 15, 17, 19, 22, 23, 31, 33, 34, 37, 42, 52, 53, 59, 63, 67, 68, 70}},
        {143, 37, {23, 28}},
        {180, 29, {3, 5, 7, 9, 11, 13, 15, 17, 19, 21}},
    };
    std::vector<int32_t> values;
    for (const Phase& p : phases)
        for (int32_t k = p.base == 0 ? 0 : 1; k <= p.last; ++k)
            if (!p.empty.count(k)) values.push_back(p.base + k);
    return values;
}

}  // namespace

TEST_F(ModelLoaderTest, TheWholeLoadTakes161CallsThroughEveryBatchValueAndAnnouncesTheEndOnce)
{
    WorkingDirectory folder(BuildFolder());
    DebugCapture console;
    std::vector<int32_t> seen;
    int32_t calls = 0;
    while (Read("done_loading") == 0 && calls < 400) {
        if (Read("prog_step") >= 1 && Read("prog_step") <= 6) seen.push_back(int32_t(Read("progress")));
        Step();
        ++calls;
        if (calls == 160) {
            EXPECT_NE(console.text.find("GAME loading DONE! "), std::string::npos);
            EXPECT_EQ(console.text.find("DONE FOR NOW!"), std::string::npos);
        }
    }
    EXPECT_EQ(calls, 161);
    EXPECT_EQ(seen, BatchValues());
    EXPECT_EQ(Read("progress"), 209);
    EXPECT_EQ(Read("prog_step"), 7);

    // The debug lines, in order: the start with the time, each phase, the end.
    const char* lines[] = {"AAAY STARTING PROGRESS GAME! ", "AAAY STARTING PROGRESS room0\n",
                           "AAAY STARTING PROGRESS extra world\n", "AAAY STARTING PROGRESS misc\n",
                           "AAAY STARTING PROGRESS weapons\n", "AAAY STARTING PROGRESS enemies\n",
                           "AAAY STARTING PROGRESS player\n", "GAME loading DONE! ", "DONE FOR NOW!\n"};
    size_t at = 0;
    for (const char* line : lines) {
        const size_t found = console.text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line;
        at = found + 1;
    }
    EXPECT_EQ(console.text.find("GAME loading DONE! ", console.text.find("GAME loading DONE! ") + 1),
              std::string::npos);
    EXPECT_EQ(Instances(Obj::obj_statichud).size(), 1u);

    // 213 models, each its own; a model read from a file holds geometry.
    std::set<double> ids;
    for (int32_t i = 0; i < KwlVariableRecordCount; ++i) {
        const std::string name = KwlVariableRecords[i].name;
        if (name.rfind("mdl_", 0) != 0 || name == "mdl_body") continue;
        const Val v = GameHarness::Read(ctrlp, name.c_str());
        if (v.isReal()) ids.insert(v.real());
    }
    EXPECT_EQ(ids.size(), 213u);
    EXPECT_GT(ModelSize("mdl_house"), 0);
    EXPECT_GT(ModelSize("mdl_torso_dragon"), 0);
    EXPECT_EQ(ModelSize("mdl_sandbox"), 4);  // four blocks

    // The menu arrays: element i holds character i + 1's head and torso.
    EXPECT_EQ(GameHarness::Read(ctrlp, "mdl", ArrayIndex_Make(0, 0)).real(), Read("mdl_head_tv"));
    EXPECT_EQ(GameHarness::Read(ctrlp, "mdl_body", ArrayIndex_Make(0, 9)).real(), Read("mdl_torso_dragon"));
    EXPECT_EQ(GameHarness::Read(ctrlp, "mdl", ArrayIndex_Make(0, 2)).real(), Read("mdl_head_bunny"));
    EXPECT_NE(GameHarness::Read(ctrlp, "mdl_body", ArrayIndex_Make(0, 7)).real(),
              GameHarness::Read(ctrlp, "mdl_body", ArrayIndex_Make(0, 9)).real());

    // Once done, a call changes nothing.
    const std::string before = console.text;
    Step();
    EXPECT_EQ(console.text, before);
    EXPECT_EQ(Read("progress"), 209);
}

TEST_F(ModelLoaderTest, SingleCallsMoveTheCounterAsTheirBatchSays)
{
    WorkingDirectory folder(BuildFolder());
    Ctx c(ctrlp, ctrlp, "test");
    const struct {
        int32_t step, progress;
        int32_t progressAfter, stepAfter;
    } cases[] = {
        {1, 3, 5, 1},      // two models, two counts
        {1, 4, 4, 1},      // an empty batch
        {1, 5, 8, 1},      // four models, three counts
        {1, 17, 18, 1},    // a direct increment, nothing loaded
        {1, 42, 43, 2},    // the last batch moves to the next phase
        {3, 60, 62, 3},    // three models, two counts
        {4, 70, 72, 4},    // the weapons phase's first batch
        {4, 90, 93, 4},    // three models, three counts
        {4, 143, 144, 5},  // the last weapon batch
        {5, 154, 155, 5},  // two models, one count
        {6, 182, 184, 6},
        {2, 99, 99, 2},    // a value no batch of the phase answers to
    };
    for (const auto& k : cases) {
        Set(c, V::prog_step, k.step);
        Set(c, V::progress, k.progress);
        Step();
        EXPECT_EQ(Read("progress"), k.progressAfter) << k.step << "/" << k.progress;
        EXPECT_EQ(Read("prog_step"), k.stepAfter) << k.step << "/" << k.progress;
    }
    // An empty batch stays empty however often it is called.
    Set(c, V::prog_step, 1);
    Set(c, V::progress, 4);
    for (int32_t i = 0; i < 3; ++i) Step();
    EXPECT_EQ(Read("progress"), 4);
    // With done_loading set nothing happens at all.
    Set(c, V::done_loading, 1);
    Set(c, V::prog_step, 1);
    Set(c, V::progress, 1);
    Step();
    EXPECT_EQ(Read("progress"), 1);
}

TEST_F(ModelLoaderTest, MissingModelFilesLeaveEmptyModelsAndTheLoadGoesOn)
{
    WorkingDirectory folder(::testing::TempDir() + "no_models_here/");
    int32_t calls = 0;
    while (Read("done_loading") == 0 && calls < 400) {
        Step();
        ++calls;
    }
    EXPECT_EQ(calls, 161);
    EXPECT_EQ(Read("progress"), 209);
    EXPECT_EQ(ModelSize("mdl_toast"), 0);
    EXPECT_EQ(ModelSize("mdl_house"), 0);
    // Shapes need no file.
    EXPECT_EQ(ModelSize("mdl_wiz_bullet"), 1);
    EXPECT_EQ(ModelSize("mdl_enemy_dodgeball"), 1);
}

TEST_F(ModelLoaderTest, TheProgressCountAnnouncesOnlyAtTheEnd)
{
    DebugCapture console;
    Ctx c(ctrlp, ctrlp, "test");
    Set(c, V::progress, 208);
    ASSERT_TRUE(harness->RunScript(Scr::scr_d3dloadprogress_game, ctrlp));
    EXPECT_EQ(Read("progress"), 209);
    EXPECT_EQ(console.text, "");
    EXPECT_TRUE(Instances(Obj::obj_statichud).empty());
    ASSERT_TRUE(harness->RunScript(Scr::scr_d3dloadprogress_game, ctrlp));
    EXPECT_EQ(Read("progress"), 209);
    EXPECT_EQ(console.text.rfind("GAME loading DONE! ", 0), 0u);
    EXPECT_EQ(Instances(Obj::obj_statichud).size(), 1u);
}

TEST_F(ModelLoaderTest, TheProgressCountLeavesAnUndefinedCountAsItIsWithoutAnError)
{
    // The count's test reads undefined as 0, below the end; the addition
    // then leaves it alone rather than stopping the game.
    ErrorCapture errors;
    DebugCapture console;
    Ctx c(ctrlp, ctrlp, "test");
    Set(c, V::progress, Val());
    ASSERT_TRUE(harness->RunScript(Scr::scr_d3dloadprogress_game, ctrlp));
    EXPECT_TRUE(Get(c, V::progress).isUndefined());
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    EXPECT_EQ(console.text, "");
    EXPECT_TRUE(Instances(Obj::obj_statichud).empty());
}

TEST_F(ModelLoaderTest, TheWorldFetcherTakesTheGroupsOfTheCurrentRoom)
{
    const int32_t savedRoom = ActiveRoomIndex;
    const struct {
        int32_t room;
        bool bridge, tree2, bugtoy, schoolfacade, campfire;
    } cases[] = {
        {1, true, true, true, false, false},
        {2, false, true, false, false, true},
        {3, false, true, true, true, false},
        {4, false, false, false, false, false},
        {5, false, true, false, false, false},
    };
    for (const auto& k : cases) {
        CInstance* fresh = harness->Create(Obj::obj_ctrlp);
        const struct {
            const char* name;
            VariableId id;
            bool fetched;
        } checks[] = {{"tex_bridge", V::tex_bridge, k.bridge},
                      {"tex_tree2", V::tex_tree2, k.tree2},
                      {"tex_bugtoy", V::tex_bugtoy, k.bugtoy},
                      {"tex_schoolfacade", V::tex_schoolfacade, k.schoolfacade},
                      {"tex_campfire", V::tex_campfire, k.campfire}};
        {
            // A texture of an earlier match, kept when the room does not fetch it.
            Ctx c(fresh, fresh, "test");
            for (const auto& check : checks) Set(c, check.id, "earlier");
        }
        ActiveRoomIndex = k.room;
        DebugCapture console;
        ASSERT_TRUE(harness->RunScript(Scr::scr_init_load_world, fresh));
        EXPECT_EQ(console.text.rfind("loading world models ", 0), 0u) << k.room;
        EXPECT_NE(console.text.find("\nLOADED world models "), std::string::npos) << k.room;
        for (const auto& check : checks)
            EXPECT_EQ(GameHarness::Read(fresh, check.name).isString(), !check.fetched) << k.room << check.name;
        RoomInstances_Delete(ActiveRoom, fresh);
    }
    ActiveRoomIndex = savedRoom;
}

TEST_F(ModelLoaderTest, ThePlayerFetcherClearsTheModelSlotsAndSharedBackgroundsShareTextures)
{
    Ctx c(ctrlp, ctrlp, "test");
    Set(c, V::head_mdl, 12);
    ASSERT_TRUE(harness->RunScript(Scr::scr_player_load_models, ctrlp));
    ASSERT_TRUE(harness->RunScript(Scr::scr_init_load_weapons, ctrlp));
    for (const char* name : {"head_mdl", "torso_mdl", "foot_r_mdl", "foot_l_mdl"}) EXPECT_EQ(Read(name), 0) << name;
    EXPECT_FALSE(GameHarness::Read(ctrlp, "tex_sunglasses").isUndefined());
    EXPECT_TRUE(Eq(GameHarness::Read(ctrlp, "tex_dog"), GameHarness::Read(ctrlp, "tex_dogdoo")));
    EXPECT_TRUE(Eq(GameHarness::Read(ctrlp, "tex_elec"), GameHarness::Read(ctrlp, "tex_ind_arrow2")));
    EXPECT_FALSE(Eq(GameHarness::Read(ctrlp, "tex_elec"), GameHarness::Read(ctrlp, "tex_camera")));
}
