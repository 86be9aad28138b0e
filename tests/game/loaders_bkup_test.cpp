// The older model loaders on the real engine: each fills the variables the
// current loaders fill, from the same files (every model file of the build is
// copied into a scratch folder with a tag that names it), with the same
// shapes and textures; the older menu loader's steps and end; the older
// match start's room requests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/base/console.h"
#include "engine/graphics/d3d_models.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_state.h"
#include "tests/support/game_harness.h"
#include "tests/support/text_console.h"

using namespace kwl;
namespace fs = std::filesystem;

namespace {

class ConsoleCapture : public TextConsole {
public:
    explicit ConsoleCapture(tagIConsole*& console) : console_(console), saved_(console) { console = this; }
    ~ConsoleCapture() override { console_ = saved_; }

private:
    tagIConsole*& console_;
    tagIConsole* saved_;
};

// Runs the game from a folder for the life of the object.
class WorkingDirectory {
public:
    explicit WorkingDirectory(std::string folder) : text_(std::move(folder)), saved_(GameValues.workingDirectory)
    {
        previous_ = fs::current_path();
        fs::current_path(text_);
        GameValues.workingDirectory = text_.data();
    }
    ~WorkingDirectory()
    {
        GameValues.workingDirectory = saved_;
        fs::current_path(previous_);
    }

private:
    std::string text_;
    char* saved_;
    fs::path previous_;
};

std::string BuildFolder()
{
    std::string path = KW_GAME_DATA;
    return path.substr(0, path.rfind('/') + 1);
}

// Every model file of the build, as a one-command model whose first number
// is the file's tag; files with equal contents stay told apart.
class TaggedModels {
public:
    TaggedModels()
    {
        folder_ = (fs::temp_directory_path() / ("lawnsiege_loaders_" + std::to_string(::getpid()))).string() + "/";
        for (const char* top : {"Enemy", "Misc", "PlayerParts", "Weapons", "WorldStuff"}) {
            for (const auto& entry : fs::recursive_directory_iterator(BuildFolder() + top)) {
                if (!entry.is_regular_file() || entry.path().extension() != ".d3d") continue;
                const std::string relative = fs::relative(entry.path(), BuildFolder()).string();
                const fs::path target = fs::path(folder_) / relative;
                fs::create_directories(target.parent_path());
                names_.push_back(relative);
                std::ofstream(target) << "100\r\n1\r\n0 " << names_.size() << " 0 0 0 0 0 0 0 0 0\r\n";
            }
        }
    }
    ~TaggedModels() { fs::remove_all(folder_); }

    const std::string& Folder() const { return folder_; }

    // What model id holds: "file <path>", "empty", or its shape commands.
    std::string Describe(const Val& id) const
    {
        if (!id.isReal()) return "not a model";
        const Model3D* model = Model_Get(int32_t(id.real()));
        if (!model) return "no model";
        if (model->count == 0) return "empty";
        const ModelCommand* first = model->commands[0];
        if (model->count == 1 && first->kind == 0) {
            const size_t tag = size_t(first->value[0].f);
            return tag >= 1 && tag <= names_.size() ? "file " + names_[tag - 1] : "bad tag";
        }
        std::string out;
        for (int32_t i = 0; i < model->count; ++i) {
            const ModelCommand* command = model->commands[i];
            out += "[" + std::to_string(command->kind);
            for (int32_t s = 0; s < 10; ++s) {
                char number[32];
                if (ModelCommand_IsIntegerSlot(command->kind, s))
                    std::snprintf(number, sizeof number, " %d", command->value[s].i);
                else
                    std::snprintf(number, sizeof number, " %g", double(command->value[s].f));
                out += number;
            }
            out += "]";
        }
        return out;
    }

private:
    std::string folder_;
    std::vector<std::string> names_;
};

bool SameValue(const Val& a, const Val& b)
{
    if (a.kind() != b.kind()) return false;
    if (a.isReal()) return a.real() == b.real();
    if (a.isUndefined()) return true;
    return a.raw()->v64 == b.raw()->v64;
}

// Every user variable of an instance, by name.
std::map<std::string, Val> Snapshot(CInstance* instance)
{
    std::map<std::string, Val> out;
    for (int32_t i = 0; i < KwlVariableRecordCount; ++i)
        out[KwlVariableRecords[i].name] = GameHarness::Read(instance, KwlVariableRecords[i].name);
    return out;
}

std::map<std::string, Val> Changes(const std::map<std::string, Val>& before, const std::map<std::string, Val>& after)
{
    std::map<std::string, Val> out;
    for (const auto& [name, value] : after)
        if (!SameValue(before.at(name), value)) out.emplace(name, value);
    return out;
}

class LoadersBkupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        harness = new GameHarness(KW_GAME_DATA);
        tagged = new TaggedModels();
    }
    static void TearDownTestSuite()
    {
        delete tagged;
        delete harness;
        tagged = nullptr;
        harness = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(harness->Error(), "");
        kwl::SetGlobal(V::scaley, 1);  // the GUI scale start-up sets
        savedRoom = ActiveRoomIndex;
        savedPending = PendingRoomCode;
    }
    void TearDown() override
    {
        for (int32_t object : {int32_t(Obj::obj_statichud), int32_t(Obj::obj_collide), int32_t(Obj::obj_ctrlp),
                               int32_t(Obj::obj_mm)})
            for (CInstance* i : Instances(object)) RoomInstances_Delete(ActiveRoom, i);
        ActiveRoomIndex = savedRoom;
        PendingRoomCode = savedPending;
    }

    static std::vector<CInstance*> Instances(int32_t object)
    {
        std::vector<CInstance*> out;
        Ctx c(nullptr, nullptr, "test");
        for (With w(c, object); w; w.Next()) out.push_back(c.self);
        return out;
    }
    // An instance with no events of its own, so that only the loader writes.
    static CInstance* Bare() { return harness->Create(Obj::obj_collide); }
    // One for the menu loader, whose end plays its sounds on no emitter.
    static CInstance* MenuLoader()
    {
        CInstance* self = Bare();
        Ctx c(self, self, "test");
        Set(c, V::sfx_mm, -1);
        return self;
    }
    static void Run(int32_t script, CInstance* self, Val* result = nullptr)
    {
        ASSERT_TRUE(harness->RunScript(script, self, {}, result));
    }

    // The session controller after the current loaders: the stepwise loader
    // run to its end and the texture fetchers of room `room`.
    static CInstance* CurrentlyLoaded(int32_t room)
    {
        CInstance* ctrlp = harness->Create(Obj::obj_ctrlp);
        Ctx c(ctrlp, ctrlp, "test");
        Set(c, V::done_loading, 0);
        Set(c, V::prog_step, 0);
        Set(c, V::progress, 0);
        Set(c, V::prog_world_offset, 42);
        Set(c, V::prog_world_offset_2, 15);
        Set(c, V::numb_of_models, 209);
        for (int32_t calls = 0; calls < 400 && GameHarness::Read(ctrlp, "done_loading").real() == 0; ++calls)
            Run(Scr::scr_game_loadmdls_step, ctrlp);
        ActiveRoomIndex = room;
        for (int32_t script : {Scr::scr_init_load_weapons, Scr::scr_init_load_enemies, Scr::scr_init_load_misc,
                               Scr::scr_player_load_models, Scr::scr_init_load_world})
            Run(script, ctrlp);
        return ctrlp;
    }

    static GameHarness* harness;
    static TaggedModels* tagged;
    int32_t savedRoom = 0;
    int32_t savedPending = 0;
};
GameHarness* LoadersBkupTest::harness = nullptr;
TaggedModels* LoadersBkupTest::tagged = nullptr;

}  // namespace

TEST_F(LoadersBkupTest, EachOlderLoaderFillsTheCurrentLoadersVariablesFromTheSameFilesShapesAndBackgrounds)
{
    WorkingDirectory folder(tagged->Folder());
    ConsoleCapture console(GameConsole);
    struct Difference {
        const char* variable;
        const char* older;  // what the older loader puts there ("" for the same)
    };
    const struct {
        const char* name;
        int32_t script;
        int32_t room;
        int32_t models, textures, others;
        const char* messages;  // the word of its two debug lines
        std::vector<Difference> differences;
    } cases[] = {
        {"weapons", Scr::scr_init_load_weapons_bkup, 1, 74, 57, 0, "weapon",
         {{"mdl_toast", "[10 -8 -3 -8 8 3 8 1 1 0 0]"},
          {"mdl_narfbullet", "[10 -1.5 -0.65 -0.65 1.5 0.65 0.65 1 1 0 0][10 1 -0.8 -0.8 1.5 0.8 0.8 1 1 0 0]"},
          {"mdl_cylbullet", "[11 -1 -1 -1 1 1 1 1 1 1 10]"},
          {"tex_waterbullet", ""},
          {"tex_toast", ""}}},
        {"enemies", Scr::scr_load_enemies_bkup, 1, 37, 13, 0, "enemy",
         {{"mdl_enemy_ghost", "file PlayerParts/heads/deerHead.d3d"}}},
        {"misc", Scr::scr_init_load_misc_bkup, 1, 8, 1, 0, "misc", {}},
        {"player", Scr::scr_player_load_models_bkup, 1, 28, 9, 4, "player", {}},
        {"world in the lawn", Scr::scr_init_load_world_bkup, 1, 10 + 6 + 15, 5 + 6 + 11, 0, "world",
         {{"mdl_bugtoy", "file WorldStuff/bug.d3d"}}},
        {"world in the forest", Scr::scr_init_load_world_bkup, 2, 9 + 3 + 15, 8 + 3 + 11, 0, "world", {}},
        {"world in the school", Scr::scr_init_load_world_bkup, 3, 16 + 3 + 15, 11 + 3 + 11, 0, "world",
         {{"mdl_bugtoy", "file WorldStuff/bug.d3d"}}},
        {"world in the void", Scr::scr_init_load_world_bkup, 4, 0, 0, 0, "world", {}},
        {"world in the menu", Scr::scr_init_load_world_bkup, 0, 15, 11, 0, "world", {}},
    };
    std::map<int32_t, std::map<std::string, Val>> current;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        if (!current.count(k.room)) current[k.room] = Snapshot(CurrentlyLoaded(k.room));
        const std::map<std::string, Val>& live = current[k.room];

        CInstance* self = Bare();
        ActiveRoomIndex = k.room;
        console.text.clear();
        const auto before = Snapshot(self);
        Val result("left over");
        Run(k.script, self, &result);
        const auto written = Changes(before, Snapshot(self));
        EXPECT_TRUE(result.isReal() && result.real() == 0);

        int32_t models = 0, textures = 0, others = 0;
        std::set<double> ids;
        for (const auto& [name, value] : written) {
            const bool model = name.rfind("mdl_", 0) == 0;
            const bool texture = value.kind() == VALUE_PTR;
            models += model;
            textures += texture;
            others += !model && !texture;
            if (model) ids.insert(value.real());
            const Difference* differs = nullptr;
            for (const Difference& d : k.differences)
                if (name == d.variable) differs = &d;
            if (texture) {
                EXPECT_EQ(SameValue(value, live.at(name)), differs == nullptr) << name;
            } else if (model) {
                const std::string older = tagged->Describe(value);
                EXPECT_EQ(older, differs ? differs->older : tagged->Describe(live.at(name))) << name;
                EXPECT_NE(older, "empty") << name;
            } else {
                EXPECT_TRUE(value.isReal() && value.real() == 0) << name;  // the per-player models cleared
            }
        }
        EXPECT_EQ(models, k.models);
        EXPECT_EQ(int32_t(ids.size()), k.models);  // a new model for each
        EXPECT_EQ(textures, k.textures);
        EXPECT_EQ(others, k.others);
        const std::regex lines("loading " + std::string(k.messages) + " models [0-9]+\nLOADED " + k.messages +
                               " models [0-9]+\n");
        EXPECT_TRUE(std::regex_match(console.text, lines)) << console.text;
    }
}

TEST_F(LoadersBkupTest, ASecondCallMakesNewModelsAndLeavesTheFirstInTheTable)
{
    WorkingDirectory folder(tagged->Folder());
    ConsoleCapture console(GameConsole);
    CInstance* self = Bare();
    ActiveRoomIndex = 1;
    Run(Scr::scr_init_load_world_bkup, self);
    const Val house = GameHarness::Read(self, "mdl_house");
    EXPECT_EQ(tagged->Describe(house), "file WorldStuff/house2.d3d");
    // A second call makes new models; the first ones stay in the table.
    Run(Scr::scr_init_load_world_bkup, self);
    EXPECT_NE(GameHarness::Read(self, "mdl_house").real(), house.real());
    EXPECT_EQ(tagged->Describe(house), "file WorldStuff/house2.d3d");
}

TEST_F(LoadersBkupTest, MissingFilesLeaveEmptyModelsAndTheLoaderGoesOn)
{
    const std::string empty = tagged->Folder() + "nothing/";
    fs::create_directories(empty);
    WorkingDirectory folder(empty);
    ConsoleCapture runner(RunnerConsole);
    ConsoleCapture debug(GameConsole);
    CInstance* self = Bare();
    Run(Scr::scr_init_load_misc_bkup, self);
    const std::string prefix = "d3d_model_load - unable to find file " + empty;
    EXPECT_EQ(runner.text, prefix + "WorldStuff\\present.d3d\n" + prefix + "WorldStuff\\presentandballoon.d3d\n" +
                               prefix + "WorldStuff\\balloons.d3d\n" + prefix + "Misc\\shootindArrow.d3d\n" + prefix +
                               "Misc\\shootindArrow2.d3d\n" + prefix + "Misc\\helicopter.d3d\n" + prefix +
                               "Misc\\helicopter_blade.d3d\n");
    EXPECT_EQ(tagged->Describe(GameHarness::Read(self, "mdl_helicopter")), "empty");
    EXPECT_EQ(tagged->Describe(GameHarness::Read(self, "mdl_portaldust")), "[13 -11 -11 -11 11 11 11 1 1 4 0]");
    EXPECT_EQ(GameHarness::Read(self, "tex_helicopter").kind(), uint32_t(VALUE_PTR));
    EXPECT_NE(debug.text.find("LOADED misc models "), std::string::npos);
}

TEST_F(LoadersBkupTest, TheMenuLoaderLoadsOneModelACallIntoTheCurrentVariablesAndStopsAfterTheFortieth)
{
    WorkingDirectory folder(tagged->Folder());
    ConsoleCapture console(GameConsole);
    const auto live = Snapshot(CurrentlyLoaded(0));
    const size_t overlays = Instances(Obj::obj_statichud).size();
    console.text.clear();
    CInstance* self = MenuLoader();
    Ctx c(self, self, "test");
    Set(c, V::progress, 7);
    Set(c, V::done_loading, 3);
    Run(Scr::scr_mm_loadmdls_init, self);
    const struct {
        const char* name;
        double value;
    } init[] = {{"progress", 0}, {"progress_fd", 0}, {"numb_of_models", 40}, {"done_loading", 0}, {"done_loading_fd", 1}};
    for (const auto& k : init) EXPECT_EQ(GameHarness::Read(self, k.name).real(), k.value) << k.name;

    // The first call only announces the start.
    auto before = Snapshot(self);
    Run(Scr::scr_mm_loadmdls_step, self);
    auto written = Changes(before, Snapshot(self));
    EXPECT_EQ(written.size(), 1u);
    EXPECT_EQ(GameHarness::Read(self, "progress").real(), 1);
    EXPECT_EQ(console.text, "AAAY STARTING PROGRESS\n");

    std::set<double> ids;
    for (int32_t call = 1; call <= 40; ++call) {
        before = Snapshot(self);
        Run(Scr::scr_mm_loadmdls_step, self);
        written = Changes(before, Snapshot(self));
        EXPECT_EQ(GameHarness::Read(self, "progress").real(), call < 40 ? call + 1 : 40) << call;
        for (const auto& [name, value] : written) {
            if (name == "progress" || name == "mdl" || name == "mdl_body" || name == "done_loading") continue;
            EXPECT_EQ(tagged->Describe(value), tagged->Describe(live.at(name))) << name;
            ids.insert(value.real());
        }
    }
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_EQ(GameHarness::Read(self, "done_loading").real(), 1);
    EXPECT_EQ(Instances(Obj::obj_statichud).size(), overlays + 1);
    EXPECT_NE(console.text.find("loaded 40 "), std::string::npos);
    EXPECT_NE(console.text.find("loading DONE! "), std::string::npos);

    // Heads and torsos from the bear on, by character index; 0 below it.
    const char* heads[] = {"mdl_head_bear", "mdl_head_ram", "mdl_head_bunny", "mdl_head_lion",
                           "mdl_head_turtle", "mdl_head_shark", "mdl_head_dragon"};
    const char* torsos[] = {"mdl_torso_bear", "mdl_torso_ram", "mdl_torso_bunny", "mdl_torso_lion",
                            "mdl_torso_turtle", "mdl_torso_shark", "mdl_torso_dragon"};
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(GameHarness::Read(self, "mdl", ArrayIndex_Make(0, i)).real(), 0);
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(GameHarness::Read(self, "mdl", ArrayIndex_Make(0, 3 + i)).real(),
                  GameHarness::Read(self, heads[i]).real());
        EXPECT_EQ(GameHarness::Read(self, "mdl_body", ArrayIndex_Make(0, 3 + i)).real(),
                  GameHarness::Read(self, torsos[i]).real());
    }

    // Done: a further call changes nothing.
    before = Snapshot(self);
    const std::string text = console.text;
    Run(Scr::scr_mm_loadmdls_step, self);
    EXPECT_TRUE(Changes(before, Snapshot(self)).empty());
    EXPECT_EQ(console.text, text);
}

TEST_F(LoadersBkupTest, TheMenuLoaderRunsAStepOnlyForANumberOnAStepAndAZeroDoneFlag)
{
    WorkingDirectory folder(tagged->Folder());
    ConsoleCapture console(GameConsole);
    const struct {
        const char* name;
        RValue progress;
        RValue done;
        const char* loads;  // the variable of the step run, "" for none
    } cases[] = {
        {"step 3", Value_Real(3), Value_Real(0), "mdl_torso_tv"},
        {"within the tolerance", Value_Real(3 + 1e-11), Value_Real(0), "mdl_torso_tv"},
        {"an int64", Value_Int64(19), Value_Real(0), "mdl_torso_shark"},
        {"an int32", Value_Int32(40), Value_Int32(0), "mdl_doorknob"},
        {"past the last", Value_Real(41), Value_Real(0), ""},
        {"below the first", Value_Real(-1), Value_Real(0), ""},
        {"between steps", Value_Real(2.5), Value_Real(0), ""},
        {"off by more than the tolerance", Value_Real(3 + 1e-9), Value_Real(0), ""},
        {"undefined", Value_Undefined(), Value_Real(0), ""},
        {"done", Value_Real(3), Value_Real(1), ""},
        {"done flag unset", Value_Real(3), Value_Undefined(), ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CInstance* self = MenuLoader();
        Ctx c(self, self, "test");
        Set(c, V::progress, Val(k.progress));
        Set(c, V::done_loading, Val(k.done));
        Set(c, V::numb_of_models, 40);
        const auto before = Snapshot(self);
        Run(Scr::scr_mm_loadmdls_step, self);
        const auto written = Changes(before, Snapshot(self));
        if (*k.loads == 0) {
            EXPECT_TRUE(written.empty());
            continue;
        }
        EXPECT_TRUE(written.count(k.loads));
        EXPECT_NE(tagged->Describe(written.at(k.loads)), "empty");
    }

    // A string is never a step, even one that reads as a number.
    CInstance* self = MenuLoader();
    Ctx c(self, self, "test");
    Set(c, V::progress, Val("3"));
    Set(c, V::done_loading, 0);
    console.text.clear();
    auto before = Snapshot(self);
    Run(Scr::scr_mm_loadmdls_step, self);
    EXPECT_EQ(Changes(before, Snapshot(self)).size(), 0u);
    EXPECT_EQ(console.text, "");

    // Step 0 adds in place: an int64 stays an int64.
    Set(c, V::progress, Val(Value_Int64(0)));
    Run(Scr::scr_mm_loadmdls_step, self);
    const Val progress = GameHarness::Read(self, "progress");
    EXPECT_EQ(progress.kind(), uint32_t(VALUE_INT64));
    EXPECT_EQ(progress.raw()->v64, 1);

    // A number in mdl becomes an array at the bear's head.
    Set(c, V::mdl, 5);
    Set(c, V::progress, 8);
    Set(c, V::numb_of_models, 40);
    Run(Scr::scr_mm_loadmdls_step, self);
    EXPECT_EQ(GameHarness::Read(self, "mdl").kind(), uint32_t(VALUE_ARRAY));
    EXPECT_EQ(GameHarness::Read(self, "mdl", ArrayIndex_Make(0, 0)).real(), 0);
    EXPECT_EQ(GameHarness::Read(self, "mdl", ArrayIndex_Make(0, 3)).real(),
              GameHarness::Read(self, "mdl_head_bear").real());
    EXPECT_EQ(GameHarness::Read(self, "progress").real(), 9);

    // A smaller count ends the loading after its own model.
    Set(c, V::progress, 5);
    Set(c, V::numb_of_models, 5);
    Run(Scr::scr_mm_loadmdls_step, self);
    EXPECT_EQ(GameHarness::Read(self, "done_loading").real(), 1);
    EXPECT_EQ(GameHarness::Read(self, "progress").real(), 5);
}

TEST_F(LoadersBkupTest, TheOlderMatchStartAsksForTheRoomOfEachMenusMap)
{
    const struct {
        RValue level;
        int32_t room;
    } cases[] = {
        {Value_Real(0), Rm::room0},          {Value_Real(1), Rm::room0},         {Value_Real(2), Rm::rm_forest},
        {Value_Real(3), Rm::rm_recess},      {Value_Real(4), Rm::rm_void},       {Value_Real(99), Rm::rm_test},
        {Value_Real(5), Rm::room0},          {Value_Real(2.5), Rm::room0},       {Value_Real(2 + 1e-11), Rm::rm_forest},
        {Value_Real(2 + 1e-9), Rm::room0},   {Value_Int64(3), Rm::rm_recess},    {Value_Int32(4), Rm::rm_void},
        {Value_Bool(true), Rm::room0},       {Value_Undefined(), Rm::room0},
    };
    CInstance* menu = harness->Create(Obj::obj_mm);
    CInstance* caller = Bare();
    for (const auto& k : cases) {
        Ctx c(menu, menu, "test");
        Set(c, V::level_selected, Val(k.level));
        PendingRoomCode = -1;
        Val result("left over");
        Run(Scr::scr_mm_startgame, caller, &result);
        EXPECT_EQ(PendingRoomCode, k.room) << Value_ToReal(const_cast<RValue*>(&k.level));
        EXPECT_TRUE(result.isReal() && result.real() == 0);
    }
    Ctx c(menu, menu, "test");
    Set(c, V::level_selected, Val("3"));
    PendingRoomCode = -1;
    Run(Scr::scr_mm_startgame, caller);
    EXPECT_EQ(PendingRoomCode, Rm::room0);

    // Every menu asks; the one visited last, the first made, wins.
    CInstance* second = harness->Create(Obj::obj_mm);
    Set(c, V::level_selected, 2);
    {
        Ctx s(second, second, "test");
        Set(s, V::level_selected, 3);
    }
    PendingRoomCode = -1;
    Run(Scr::scr_mm_startgame, caller);
    EXPECT_EQ(PendingRoomCode, Rm::rm_forest);
    RoomInstances_Delete(ActiveRoom, second);

    // With no main menu there is nothing to ask for.
    RoomInstances_Delete(ActiveRoom, menu);
    PendingRoomCode = -1;
    Run(Scr::scr_mm_startgame, caller);
    EXPECT_EQ(PendingRoomCode, -1);
}
