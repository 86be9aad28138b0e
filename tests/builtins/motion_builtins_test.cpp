// Motion built-ins: random placement and its draws, snapping and wrapping,
// what the contact, planning and grid built-ins pass to the motion cores,
// and the path checks of the planners.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/path.h"
#include "engine/services/random.h"
#include "tests/builtins/game_fixture.h"

namespace {

enum Object : int32_t { PARENT, CHILD, OTHER };

// What the fake motion cores were asked, as text.
std::vector<std::string>& Asked()
{
    static std::vector<std::string> asked;
    return asked;
}

std::string Text(const char* what, double a = 0, double b = 0, double c = 0, double d = 0)
{
    char line[128];
    std::snprintf(line, sizeof line, "%s %g %g %g %g", what, a, b, c, d);
    return line;
}

class MotionBuiltinsTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Load({ScriptedObject("obj_parent"), ScriptedObject("obj_child", PARENT), ScriptedObject("obj_other")});
        Asked().clear();
    }
};

TEST_F(MotionBuiltinsTest, MoveRandomGivesUpAfterAHundredTriesOfTwoDraws)
{
    CInstance* me = Place(PARENT, 7, 9);
    Game_Services.placeFree = [](CInstance*, float, float) { return false; };
    Random_SetSeed(1234);
    CallOn(me, "move_random", {0, 0});
    const uint32_t after = Random_Next();
    Random_SetSeed(1234);
    for (int i = 0; i < 200; ++i) Random_Next();
    EXPECT_EQ(after, Random_Next());
    EXPECT_EQ(me->x, 7);
    EXPECT_EQ(me->y, 9);
}

TEST_F(MotionBuiltinsTest, MoveRandomSnapsAndKeepsTheBoxInTheRoom)
{
    CInstance* me = Place(PARENT);
    Game_Services.placeFree = [](CInstance*, float, float) { return true; };
    Random_SetSeed(99);
    for (int i = 0; i < 50; ++i) {
        CallOn(me, "move_random", {32, 32});
        EXPECT_EQ(std::fmod(me->x, 32.0f), 0.0f);
        EXPECT_EQ(std::fmod(me->y, 32.0f), 0.0f);
        EXPECT_TRUE(me->x >= 0 && me->x < 640 && me->y >= 0 && me->y < 480);
    }
    me->SetSpriteIndex(AddSprite(100, 50));
    for (int i = 0; i < 50; ++i) {
        CallOn(me, "move_random", {0, 0});
        EXPECT_TRUE(me->x >= 0 && me->x <= 540 && me->y >= 0 && me->y <= 430) << me->x << ", " << me->y;
    }
}

TEST_F(MotionBuiltinsTest, SnappedSnapAndWrap)
{
    CInstance* me = Place(PARENT, 32, 7);
    EXPECT_EQ(CallOn(me, "place_snapped", {16, 0}).Real(), 1);  // y is not asked
    EXPECT_EQ(CallOn(me, "place_snapped", {16, 16}).Real(), 0);
    EXPECT_EQ(CallOn(me, "place_snapped", {10, 0}).Real(), 0);
    EXPECT_EQ(CallOn(nullptr, "place_snapped", {16, 0}).Real(), 0);  // mend: no caller, nothing on the grid
    CallOn(me, "move_snap", {10, 4});
    EXPECT_EQ(me->x, 30);
    EXPECT_EQ(me->y, 8);

    me->SetPosition(-1, -1);
    CallOn(me, "move_wrap", {1, 0, 0});
    EXPECT_EQ(me->x, 639);
    EXPECT_EQ(me->y, -1);
    me->SetPosition(700, 500);
    CallOn(me, "move_wrap", {1, 1, 10});
    EXPECT_EQ(me->x, 40);  // 700 - 640 - 20
    EXPECT_EQ(me->y, 0);   // 500 - 480 - 20
}

TEST_F(MotionBuiltinsTest, DirectionSpeedAndTowards)
{
    CInstance* me = Place(PARENT, 0, 0);
    CallOn(me, "motion_set", {90, 4});
    EXPECT_EQ(me->direction, 90);
    EXPECT_EQ(me->speed, 4);
    EXPECT_NEAR(me->vspeed, -4, 1e-6);
    CallOn(me, "motion_add", {0, 3});
    EXPECT_NEAR(me->speed, 5, 1e-5);
    CallOn(me, "move_towards_point", {0, 10, 2});
    EXPECT_NEAR(me->vspeed, 2, 1e-6);
    EXPECT_NEAR(me->hspeed, 0, 1e-6);
}

TEST_F(MotionBuiltinsTest, ContactAndBounceCallTheCoresWithTheirDefaults)
{
    CInstance* me = Place(PARENT);
    Game_Services.moveContact = [](CInstance*, float d, float m, bool all) { Asked().push_back(Text("contact", d, m, all)); };
    Game_Services.moveOutside = [](CInstance*, float d, float m, bool all) {
        Asked().push_back(Text("outside", d, m, all));
        return true;
    };
    Game_Services.moveBounce = [](CInstance*, bool advanced, bool all) { Asked().push_back(Text("bounce", advanced, all)); };
    static bool free;
    Game_Services.placeFree = [](CInstance*, float, float) { return free; };
    free = true;
    CallOn(me, "move_contact", {45});
    free = false;
    CallOn(me, "move_contact", {45});
    CallOn(me, "move_contact_solid", {90, 5});
    CallOn(me, "move_contact_all", {90, 0});
    CallOn(me, "move_outside_solid", {180, 3});
    CallOn(me, "move_outside_all", {180, 3});
    CallOn(me, "move_bounce", {1});
    CallOn(me, "move_bounce_solid", {0});
    CallOn(me, "move_bounce_all", {1});
    EXPECT_EQ(Asked(), (std::vector<std::string>{
                           Text("contact", 45, -1, 0), Text("outside", 45, -1, 0), Text("contact", 90, 5, 0),
                           Text("contact", 90, 0, 1), Text("outside", 180, 3, 0), Text("outside", 180, 3, 1),
                           Text("bounce", 1, 0), Text("bounce", 0, 0), Text("bounce", 1, 1)}));
    EXPECT_EQ(Code_Function_Entry(Builtins_IndexOf("move_bounce"))->entryPoint,
              Code_Function_Entry(Builtins_IndexOf("move_bounce_solid"))->entryPoint);
}

TEST_F(MotionBuiltinsTest, PlannerStepsPassTheTargetAndCheckAll)
{
    CInstance* me = Place(PARENT);
    Game_Services.linearStep = [](CInstance*, float x, float y, float step, int32_t target, bool all) {
        Asked().push_back(Text("linear", x + y, step, target, all));
        return x == 1;
    };
    Game_Services.potentialStep = [](CInstance*, float x, float y, float step, int32_t target, bool all) {
        Asked().push_back(Text("potential", x + y, step, target, all));
        return false;
    };
    EXPECT_EQ(CallOn(me, "mp_linear_step", {1, 2, 3, 0}).Real(), 1);
    EXPECT_EQ(CallOn(me, "mp_linear_step_object", {2, 2, 3, int(OTHER)}).Real(), 0);
    EXPECT_EQ(CallOn(me, "mp_potential_step", {1, 2, 4, 1}).Real(), 0);
    CallOn(me, "mp_potential_step_object", {1, 2, 4, int(CHILD)});
    // Mend: with no caller nobody steps: 0, and the core is not asked.
    EXPECT_EQ(CallOn(nullptr, "mp_linear_step", {1, 2, 3, 0}).Real(), 0);
    EXPECT_EQ(Asked(), (std::vector<std::string>{Text("linear", 3, 3, -3, 0), Text("linear", 4, 3, OTHER, 1),
                                                 Text("potential", 3, 4, -3, 1), Text("potential", 3, 4, CHILD, 1)}));
}

TEST_F(MotionBuiltinsTest, PathPlannersRefuseAMissingPath)
{
    CInstance* me = Place(PARENT);
    Game_Services.linearPath = [](CInstance*, int32_t, float, float, float, int32_t, bool) {
        Asked().push_back("linear path");
        return true;
    };
    Game_Services.gridPath = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool) {
        Asked().push_back("grid path");
        return true;
    };
    ErrorCapture errors;
    Val r = CallOn(me, "mp_linear_path", {3, 100, 100, 4, 0});
    EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(errors.Last(), "Trying to assign to a non-existing path.");
    EXPECT_FALSE(errors.LastFatal());
    Val g = CallOn(nullptr, "mp_grid_path", {0, 3, 0, 0, 10, 10, 1});
    EXPECT_EQ(g.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(errors.Count(), 2u);
    EXPECT_TRUE(Asked().empty());
}

// The path is checked first: with a missing path, an argument that its
// getter refuses (a text where a real goes) is never read, and the
// call ends with the path's report alone, which the game survives. A row per
// planner that fills a path.
TEST_F(MotionBuiltinsTest, PathPlannersCheckThePathBeforeReadingTheOtherArguments)
{
    CInstance* me = Place(PARENT);
    const struct {
        const char* name;
        std::vector<Val> args;  // path 3 names no path
    } rows[] = {
        {"mp_linear_path", {3, "a text", 100, 4, 0}},
        {"mp_linear_path_object", {3, "a text", 100, 4, int(OTHER)}},
        {"mp_potential_path", {3, "a text", 100, 4, 2, 0}},
        {"mp_potential_path_object", {3, "a text", 100, 4, 2, int(OTHER)}},
        // The integer getter takes a text as a number: undefined values are refused.
        {"mp_grid_path", {Val(), 3, Val(), 0, 10, 10, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ErrorCapture errors;
        GameBuiltins_RegisterOnce();
        const Val r = Builtins_CallNamed(me, nullptr, row.name, row.args.data(), row.args.size());
        EXPECT_EQ(r.Kind(), VALUE_UNDEFINED);
        EXPECT_EQ(errors.Count(), 1u) << errors.All().front().message;
        EXPECT_EQ(errors.Last(), "Trying to assign to a non-existing path.");
        EXPECT_FALSE(errors.LastFatal());
    }
}

TEST_F(MotionBuiltinsTest, PathStartAndEndOnAMissingPathLeaveNoPath)
{
    CInstance* me = Place(PARENT);
    CallOn(me, "path_start", {4, 2, 0, 1});
    EXPECT_EQ(me->path_index, -1);
    me->path_index = 3;
    CallOn(me, "path_end");
    EXPECT_EQ(me->path_index, -1);
}

TEST_F(MotionBuiltinsTest, GridBuiltinsReachTheGridCores)
{
    EXPECT_EQ(CallOn(nullptr, "mp_grid_create", {0, 0, 10, 10, 32, 32}).Real(), -1);  // no planner: no grid
    EXPECT_EQ(CallOn(nullptr, "mp_grid_get_cell", {0, 1, 1}).Real(), -1);

    Game_Services.gridCreate = [](int32_t l, int32_t t, int32_t c, int32_t r, int32_t w, int32_t h) {
        Asked().push_back(Text("create", l + t, c * r, w, h));
        return 2;
    };
    Game_Services.gridAddCell = [](int32_t g, int32_t h, int32_t v) { Asked().push_back(Text("add cell", g, h, v)); };
    Game_Services.gridClearRectangle = [](int32_t g, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        Asked().push_back(Text("clear rectangle", g, x1 + y1, x2, y2));
    };
    Game_Services.gridDestroy = [](int32_t g) { Asked().push_back(Text("destroy", g)); };
    Game_Services.gridAddInstance = [](int32_t g, CInstance* i, bool precise) {
        Asked().push_back(Text("instance", g, i->id, precise));
    };
    CInstance* a = Place(PARENT);
    CInstance* b = Place(CHILD);
    CInstance* dead = Place(CHILD);
    Place(OTHER);
    dead->destroyed = 1;

    EXPECT_EQ(CallOn(nullptr, "mp_grid_create", {1, 2, 3, 4, 5, 6}).Real(), 2);
    CallOn(nullptr, "mp_grid_add_cell", {2, 7, 8});
    CallOn(nullptr, "mp_grid_clear_rectangle", {2, 1, 1, 9, 9});
    CallOn(nullptr, "mp_grid_add_instances", {2, int(PARENT), 1});
    CallOn(nullptr, "mp_grid_destroy", {2});
    EXPECT_EQ(Asked(), (std::vector<std::string>{Text("create", 3, 12, 5, 6), Text("add cell", 2, 7, 8),
                                                 Text("clear rectangle", 2, 2, 9, 9), Text("instance", 2, a->id, 1),
                                                 Text("instance", 2, b->id, 1), Text("destroy", 2)}));
}

TEST_F(MotionBuiltinsTest, RegistrationFlagsOfThePlanners)
{
    GameBuiltins_RegisterOnce();
    struct Expected {
        const char* name;
        int arguments;
        int flag;
    };
    const Expected rows[] = {{"mp_linear_step", 4, 0},  {"mp_linear_path", 5, 1},      {"mp_potential_path_object", 6, 1},
                             {"mp_grid_path", 7, 1},    {"mp_potential_settings", 4, 0}, {"move_bounce_all", 1, 0},
                             {"mp_grid_to_ds_grid", 2, 1}};
    for (const Expected& e : rows) {
        const BuiltinFunctionEntry* entry = Code_Function_Entry(Builtins_IndexOf(e.name));
        ASSERT_NE(entry, nullptr) << e.name;
        EXPECT_EQ(entry->argumentCount, e.arguments) << e.name;
        EXPECT_EQ(entry->flag, e.flag) << e.name;
    }
}

// The results as an author reads them through typeof: the moves and the grid
// operations leave the result undefined, the tests, steps and grid queries
// give numbers, and a planner that fills a path is a number when the path
// exists and stays undefined when it does not.
TEST_F(MotionBuiltinsTest, ResultKindsOnEveryPath)
{
    ErrorCapture errors;
    CInstance* me = Place(PARENT, 50, 50);
    const int32_t path = Path_CreateBlank();
    const int missing = path + 10, all = TARGET_ALL;
    std::vector<KindRow> rows = {
        {"place_snapped", {16, 16}, "number"},
        {"mp_linear_step", {60, 60, 1, 0}, "number"},
        {"mp_linear_step_object", {60, 60, 1, all}, "number"},
        {"mp_potential_step", {60, 60, 1, 0}, "number"},
        {"mp_potential_step_object", {60, 60, 1, all}, "number"},
        {"mp_potential_settings", {30, 10, 3, 1}, "undefined"},
        {"mp_linear_path", {path, 60, 60, 1, 0}, "number"},
        {"mp_linear_path", {missing, 60, 60, 1, 0}, "undefined"},
        {"mp_linear_path_object", {path, 60, 60, 1, all}, "number"},
        {"mp_linear_path_object", {missing, 60, 60, 1, all}, "undefined"},
        {"mp_potential_path", {path, 60, 60, 1, 2, 0}, "number"},
        {"mp_potential_path", {missing, 60, 60, 1, 2, 0}, "undefined"},
        {"mp_potential_path_object", {path, 60, 60, 1, 2, all}, "number"},
        {"mp_potential_path_object", {missing, 60, 60, 1, 2, all}, "undefined"},
        {"mp_grid_create", {0, 0, 4, 4, 16, 16}, "number"},
        {"mp_grid_get_cell", {0, 1, 1}, "number"},
        {"mp_grid_path", {0, path, 0, 0, 40, 40, 1}, "number"},
        {"mp_grid_path", {0, missing, 0, 0, 40, 40, 1}, "undefined"},
    };
    for (const char* name : {"mp_grid_destroy", "mp_grid_clear_all", "mp_grid_draw"})
        rows.push_back({name, {0}, "undefined"});
    for (const char* name : {"mp_grid_clear_cell", "mp_grid_add_cell"}) rows.push_back({name, {0, 1, 1}, "undefined"});
    for (const char* name : {"mp_grid_clear_rectangle", "mp_grid_add_rectangle"})
        rows.push_back({name, {0, 0, 0, 10, 10}, "undefined"});
    rows.push_back({"mp_grid_add_instances", {0, all, 0}, "undefined"});
    rows.push_back({"mp_grid_to_ds_grid", {0, 0}, "undefined"});
    for (const char* name : {"move_random", "move_snap", "motion_set", "motion_add", "move_contact_solid",
                             "move_contact_all", "move_outside_solid", "move_outside_all"})
        rows.push_back({name, {0, 0}, "undefined"});
    for (const char* name : {"move_contact", "move_bounce", "move_bounce_solid", "move_bounce_all"})
        rows.push_back({name, {0}, "undefined"});
    rows.push_back({"move_towards_point", {0, 0, 1}, "undefined"});
    rows.push_back({"move_wrap", {1, 1, 0}, "undefined"});
    rows.push_back({"path_start", {path, 1, 0, 0}, "undefined"});
    rows.push_back({"path_end", {}, "undefined"});
    ExpectResultKinds(me, rows);
    // Mend: with no caller the moves do nothing and the rest answer as before.
    ExpectResultKinds(nullptr, rows);
    Path_DeleteAll();
}

}  // namespace
