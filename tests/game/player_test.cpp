// The player character on the real engine and the data.win the build makes:
// its Create table, alarms and key presses, the order of its step, movement
// by impulses from a scripted stick and keys, the dash, aiming, hurt, down
// and revive, hot joining and its collisions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/window.h"
#include "engine/input/io_state.h"
#include "engine/physics/physics_world.h"
#include "engine/world/neighbour_services.h"
#include "game/player/player_step.h"
#include "tests/input/input_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness.h"
#include "tests/support/player_controllers.h"
#include "tests/support/replaced_builtin.h"

using namespace kwl;

namespace {

constexpr uint16_t PadA = 0x1000;
constexpr uint16_t PadStart = 0x0010;

void Event(const char* name, CInstance* self, CInstance* other = nullptr)
{
    for (int32_t i = 0; i < KwlFunctionCount; ++i)
        if (std::string(KwlFunctionTable[i].name) == name) {
            ASSERT_NE(KwlFunctionTable[i].function, nullptr) << name;
            CompiledEntry_Event(&KwlFunctionTable[i])(self, other ? other : self);
            return;
        }
    FAIL() << name << " is not in the table";
}

// A variable as a number; NaN when it is not one.
double Num(CInstance* i, const char* name, int32_t index = -1)
{
    const Val v = GameHarness::Read(i, name, index < 0 ? ARRAY_INDEX_NONE : ArrayIndex_Make(0, index));
    return v.isReal() ? v.real() : std::nan("");
}
void Put(CInstance* i, const char* name, Val v)
{
    Variable_SetById(reinterpret_cast<VTObjectBase*>(i), GameHarness::VariableIdOf(name), ARRAY_INDEX_NONE, v.raw());
}
double BuiltinOf(CInstance* i, const char* name, int32_t index = -1)
{
    Val v;
    Variable_GetById(reinterpret_cast<VTObjectBase*>(i), BuiltinVariable_Find(name),
                     index < 0 ? ARRAY_INDEX_NONE : ArrayIndex_Make(0, index), v.raw());
    return v.isUndefined() ? std::nan("") : v.real();
}
void PutBuiltin(CInstance* i, const char* name, double d, int32_t index = -1)
{
    Val v(d);
    Variable_SetById(reinterpret_cast<VTObjectBase*>(i), BuiltinVariable_Find(name),
                     index < 0 ? ARRAY_INDEX_NONE : ArrayIndex_Make(0, index), v.raw());
}
// How many instances of the object (and its children) exist.
int32_t Count(int32_t object)
{
    Ctx c(ActiveRoom->activeHead, ActiveRoom->activeHead, "test");
    return CallBuiltin(c, KWL_BUILTIN("instance_number"), {Val(object)}).i32();
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<GameHarness>(KW_GAME_DATA);
        ASSERT_EQ(harness->Error(), "");
        IO_Init();
        SetGlobal(V::saving, 1);  // a save in flight: the end-of-match screen's save writes nothing here
        IO_Clear();
        IO_Update();  // the first update only settles the fresh input state
        ActiveRoom->pixelsToMetres = 0.1f;
        ActiveRoom->speed = 60;
        Physics_RoomWorldCreate(ActiveRoom);
        SetGlobal(V::game_pause, 0);
        // The screen and GUI scale start-up sets, as in every match.
        SetGlobal(V::sw, 800);
        SetGlobal(V::sh, 600);
        SetGlobal(V::scaley, 1);
        for (VariableId option : {V::option_mastervolume, V::option_musictog, V::show_ighud})
            SetGlobal(option, 1);  // the options as start-up reads them
        SetGlobal(V::difficulty_level, 2);
        SetGlobal(V::players_alive, 4);
        ctrl = harness->Create(Obj::obj_ctrl);
        ctrlp = harness->Create(Obj::obj_ctrlp);
        ASSERT_TRUE(harness->RunScript(Scr::scr_ach_tracker_init, ctrlp));  // the tallies start-up keeps
        SetGlobal(V::enemies_killed, 0);  // the match's kill count its controller starts
        SetControllersForPlayers(ctrl);
        SetOn(Obj::obj_ctrl, V::cam_fps_pitch, 0);
        SetOn(Obj::obj_ctrl, V::fd_h, 0);
        // Where the living players stand on average (the match keeps it; bots steer by it).
        SetOn(Obj::obj_ctrl, V::xaliveAVG, 0);
        SetOn(Obj::obj_ctrl, V::yaliveAVG, 0);
    }
    void TearDown() override
    {
        Physics_RoomWorldDestroy(ActiveRoom);
        harness.reset();
    }

    // A player as the match set-up leaves it: slot, pad, human or bot.
    CInstance* Player(int32_t slot, double x = 500, double y = 500, int32_t controller = 1, int32_t pad = 0,
                      int32_t ai = 0)
    {
        CInstance* p = Spawn(Obj::obj_player, x, y);
        Put(p, "player_id", slot);
        Put(p, "controller", controller);
        Put(p, "controller_id", pad);
        Put(p, "ai_on", ai);
        Put(p, "hud_col", 0xFFFFFF);  // the slot colour the model assignment gives
        // The slot's global names its player, as the match set-up keeps one per slot.
        const VariableId slotGlobals[4] = {V::player1isme, V::player2isme, V::player3isme, V::player4isme};
        if (slot >= 1 && slot <= 4) SetGlobal(slotGlobals[slot - 1], Val(double(p->id)));
        return p;
    }
    // instance_create: the Create event runs, as in the game.
    CInstance* Spawn(int32_t object, double x, double y)
    {
        Ctx c(ctrl, ctrl, "test");
        const int32_t id = CallBuiltin(c, KWL_BUILTIN("instance_create"), {Val(x), Val(y), Val(object)}).i32();
        return InstanceIdMap_Get().Find(id);
    }
    void Dream(int32_t row, int on) { SetOn(Obj::obj_ctrl, V::dream_pool, Val(on), ArrayIndex_Make(row, 2)); }
    void Step(CInstance* p) { Event("kwl_Object_obj_player_Step_0", p); }
    // One game step of input, then the player's step, then the physics world.
    void Frame(CInstance* p)
    {
        IO_Update();  // polls the pads as well
        Step(p);
        ActiveRoom->physicsWorld->Step(60, false);
    }

    std::unique_ptr<GameHarness> harness;
    CInstance* ctrl = nullptr;
    CInstance* ctrlp = nullptr;
};

}  // namespace

TEST_F(PlayerTest, CreateSetsTheContractByDifficulty)
{
    for (auto [difficulty, hp] : {std::pair{1, 235}, std::pair{2, 90}}) {
        SetGlobal(V::difficulty_level, difficulty);
        CInstance* p = Spawn(Obj::obj_player, 100, 100);
        EXPECT_EQ(Num(p, "max_hp"), hp);
        EXPECT_EQ(Num(p, "hp"), hp);
        EXPECT_EQ(Num(p, "player_id"), -1);
        EXPECT_EQ(Num(p, "controller_id"), -1);
        EXPECT_EQ(Num(p, "ai_on"), 0);
        EXPECT_EQ(Num(p, "controller"), 1);
        EXPECT_EQ(Num(p, "movespd"), 56);
        EXPECT_EQ(Num(p, "sprint_spd"), 96);
        EXPECT_EQ(Num(p, "can_shoot"), 1);
        EXPECT_EQ(Num(p, "ai_goto_target"), p->id);
        EXPECT_EQ(Num(p, "current_ammo_max"), 1);
        EXPECT_EQ(Num(p, "ammo_41"), 0);
        EXPECT_EQ(Num(p, "ammo_19_charge"), 0);
        EXPECT_EQ(Num(p, "var_key_sprint"), 160);
        EXPECT_EQ(Num(p, "weapon_timer_max"), 900);
        EXPECT_EQ(Num(p, "b_r2"), 15);
        EXPECT_EQ(Num(p, "pulsedir_a"), 1);
        EXPECT_EQ(Num(p, "footstep"), 1);
        EXPECT_EQ(BuiltinOf(p, "alarm", 4), 20);
        EXPECT_EQ(BuiltinOf(p, "phy_fixed_rotation"), 1);
        EXPECT_TRUE(GameHarness::Read(p, "sfx_p_1").isReal());
        EXPECT_NE(Num(p, "sfx_p_1"), Num(p, "sfx_p_2"));
    }
}

TEST_F(PlayerTest, FeedbackTestsFailForValuesThatAreNoNumbers)
{
    CInstance* p = Player(1);
    Ctx c(p, p, "test");
    auto text = [&](const char* name) { return std::string(GameHarness::Read(p, name).text()); };
    // The low-ammunition pulse: numbers move it; a text pulse fails its
    // test and only turns, a text count is never low.
    const struct {
        Val ammo, pulse;
        double pulseAfter;  // NaN: still the text
        double dirAfter;
    } pulses[] = {
        {Val(0), Val(0), 0.06, 1},
        {Val(0), Val("x"), NAN, -1},
        {Val("0"), Val(0), 0, 1},
    };
    for (const auto& row : pulses) {
        Put(p, "weapon", 1);
        Put(p, "current_ammo_max", 10);
        Put(p, "current_ammo", row.ammo);
        Put(p, "pulse_a", row.pulse);
        Put(p, "pulsedir_a", 1);
        player::step::LowAmmoPulse(c);
        if (std::isnan(row.pulseAfter))
            EXPECT_EQ(text("pulse_a"), "x");
        else
            EXPECT_NEAR(Num(p, "pulse_a"), row.pulseAfter, 1e-12);
        EXPECT_EQ(Num(p, "pulsedir_a"), row.dirAfter);
    }
    // The countdowns leave a text alone; its eased copy sinks, a text flash ends.
    Put(p, "hphealfd", Val("3"));
    player::step::HealFlash(c);
    EXPECT_EQ(text("hphealfd"), "3");
    for (const char* name : {"swordisspinning", "help_me_fd", "just_pickuped_fd", "just_healed_fd",
                             "just_revived_fd", "just_revived_fd2", "chest_bump_cooldown", "shooty_flash_delay"})
        Put(p, name, 0);
    Put(p, "ammo_out_fd", Val("1"));
    Put(p, "ammo_out_fd2", 0.5);
    Put(p, "just_healed_fd", Val("1"));
    Put(p, "shooty_flash", Val("1"));
    player::step::FeedbackCountdowns(c);
    EXPECT_EQ(text("ammo_out_fd"), "1");
    EXPECT_NEAR(Num(p, "ammo_out_fd2"), 0.45, 1e-12);
    EXPECT_EQ(text("just_healed_fd"), "1");
    EXPECT_EQ(Num(p, "shooty_flash"), 0);
}

TEST_F(PlayerTest, AlarmsAndKeyPresses)
{
    CInstance* p = Player(2);
    // Alarm 2 leaves every bot mode but 2.4 and 3, and human players, alone.
    for (auto [ai, mode, after] : {std::tuple{1, 2.4, 2.2}, std::tuple{1, 3.0, 2.2}, std::tuple{1, 2.1, 2.1},
                                   std::tuple{1, 1.0, 1.0}, std::tuple{0, 3.0, 3.0}}) {
        Put(p, "ai_on", ai);
        Put(p, "ai_mode", mode);
        Event("kwl_Object_obj_player_Alarm_2", p);
        EXPECT_DOUBLE_EQ(Num(p, "ai_mode"), after) << ai << " " << mode;
    }
    Put(p, "ai_on", 0);
    // Alarms 4 and 6 re-arm themselves, paused or not.
    SetGlobal(V::game_pause, 1);
    PutBuiltin(p, "alarm", -1, 4);
    Event("kwl_Object_obj_player_Alarm_4", p);
    EXPECT_EQ(BuiltinOf(p, "alarm", 4), 20);
    SetGlobal(V::game_pause, 0);
    Event("kwl_Object_obj_player_Alarm_6", p);
    EXPECT_EQ(Num(p, "help_me_fd"), 0);
    EXPECT_EQ(BuiltinOf(p, "alarm", 6), 150);
    Put(p, "dead", 1);
    Event("kwl_Object_obj_player_Alarm_6", p);
    EXPECT_EQ(Num(p, "help_me_fd"), 1);
    Put(p, "dead", 0);
    Put(p, "can_shoot", 0);
    Event("kwl_Object_obj_player_Alarm_1", p);
    EXPECT_EQ(Num(p, "can_shoot"), 1);
    // '8' flips draw_xpandammo; 'V' downs a standing player that was not just hit.
    Event("kwl_Object_obj_player_KeyPress_56", p);
    EXPECT_EQ(Num(p, "draw_xpandammo"), 1);
    Event("kwl_Object_obj_player_KeyPress_56", p);
    EXPECT_EQ(Num(p, "draw_xpandammo"), 0);
    CInstance* shielded = Player(3);
    Put(shielded, "hurt", 0.5);
    Event("kwl_Object_obj_player_KeyPress_86", p);
    Event("kwl_Object_obj_player_KeyPress_86", shielded);
    EXPECT_EQ(Num(p, "dead"), 1);
    EXPECT_EQ(Num(p, "hp"), 0);
    EXPECT_EQ(Num(shielded, "dead"), 0);
    EXPECT_EQ(Num(shielded, "hp"), 0);
}

TEST_F(PlayerTest, PausedStepDoesNothing)
{
    CInstance* p = Player(1, 300, 300);
    Put(p, "hurt", 1);
    for (Val pause : {Val(1), Val("no"), Val()}) {
        SetGlobal(V::game_pause, pause);
        Step(p);
        EXPECT_EQ(Num(p, "my_timer"), 0);
        EXPECT_EQ(Num(p, "hurt"), 1);
    }
    SetGlobal(V::game_pause, 0);
    Step(p);
    EXPECT_EQ(Num(p, "my_timer"), 1);
    EXPECT_DOUBLE_EQ(Num(p, "hurt"), 0.95);
}

TEST_F(PlayerTest, OpeningTakesTheBodyAndKeepsTheBotStuckMeter)
{
    CInstance* bot = Player(2, 200, 200, 1, 1, 1);
    PutBuiltin(bot, "phy_position_x", 240);
    Put(bot, "ai_slowfortoolong", 0.98);
    Step(bot);
    EXPECT_NEAR(BuiltinOf(bot, "x"), 240, 1e-3);
    EXPECT_NEAR(Num(bot, "ai_slowfortoolong"), 1.005, 1e-9);
    Step(bot);
    EXPECT_EQ(Num(bot, "ai_slowfortoolong"), 1);
    // A human keeps its meter.
    CInstance* human = Player(3, 100, 100);
    Put(human, "ai_slowfortoolong", 0.3);
    Step(human);
    EXPECT_EQ(Num(human, "ai_slowfortoolong"), 0.3);
    // The hit spell lasts 20 steps, the revive cue 10.
    Put(human, "hurt", 1);
    Put(human, "revive_fd", 1);
    for (int s = 0; s < 10; ++s) Step(human);
    EXPECT_NEAR(Num(human, "revive_fd"), 0, 1e-10);
    for (int s = 0; s < 10; ++s) Step(human);
    EXPECT_NEAR(Num(human, "hurt"), 0, 1e-10);
}

TEST_F(PlayerTest, StickAndKeysPushTheBodyAlongTheDiagonals)
{
    ScriptedPadTable table;
    table.pads.present[1] = true;
    table.Create();
    CInstance* pad = Player(2, 500, 500, 1, 1);
    CInstance* keys = Player(1, 1500, 500, 0, -1);
    // Stick up (lv -1) and the W key both push along (+x, -y).
    table.pads.xinput[1] = XInputPadState{0, 0, 0, 0, 32767, 0, 0};
    Frame(pad);
    table.pads.xinput[1] = XInputPadState{};
    const double px = BuiltinOf(pad, "phy_linear_velocity_x"), py = BuiltinOf(pad, "phy_linear_velocity_y");
    IO_OnKeyDown(87, 0, false);
    Frame(keys);
    IO_OnKeyUp(87, 0);
    const double kx = BuiltinOf(keys, "phy_linear_velocity_x"), ky = BuiltinOf(keys, "phy_linear_velocity_y");
    EXPECT_GT(px, 0);
    EXPECT_NEAR(py, -px, 1e-3 * std::fabs(px));
    EXPECT_NEAR(kx, px, 0.01 * px);
    EXPECT_NEAR(ky, py, 0.01 * px);
    EXPECT_EQ(Num(keys, "movekey_pressed"), 1);
    // A keyboard player in another slot does not move.
    CInstance* other = Player(3, 900, 900, 0, -1);
    Frame(other);
    EXPECT_EQ(BuiltinOf(other, "phy_linear_velocity_x"), 0);
    IO_OnKeyUp(87, 0);
}

TEST_F(PlayerTest, EightWayRuleSettlesHeldCombinations)
{
    CInstance* p = Player(1, 500, 500, 0, -1);
    struct Case {
        std::vector<int32_t> keys;
        double direction;  // of the push: -45 - key_dir
    };
    const Case cases[] = {{{87, 83}, -45 - 90}, {{65, 68}, -45 - 180}, {{87, 68}, -45 + 45}, {{87, 83, 65, 68}, -45 - 135}};
    for (const Case& k : cases) {
        PutBuiltin(p, "phy_linear_velocity_x", 0);
        PutBuiltin(p, "phy_linear_velocity_y", 0);
        for (int32_t key : k.keys) IO_OnKeyDown(key, 0, false);
        Frame(p);
        for (int32_t key : k.keys) IO_OnKeyUp(key, 0);
        const double vx = BuiltinOf(p, "phy_linear_velocity_x"), vy = BuiltinOf(p, "phy_linear_velocity_y");
        const double expected = std::remainder(k.direction, 360.0);
        const double got = std::atan2(-vy, vx) * 180 / M_PI;
        EXPECT_NEAR(std::remainder(got - expected, 360.0), 0, 0.5) << k.keys.size();
    }
}

TEST_F(PlayerTest, DashOpensItsWindowAndHopsInTheSameStep)
{
    CInstance* p = Player(1, 500, 500, 0, -1);
    IO_OnKeyDown(160, 0, false);
    Frame(p);
    IO_OnKeyUp(160, 0);
    // The dash set the timer and the hop; the height stage of the same step carried it.
    EXPECT_EQ(Num(p, "sprint_timer"), 30);
    EXPECT_NEAR(Num(p, "dropspd"), 5.2, 1e-9);
    EXPECT_NEAR(Num(p, "z"), 6.2, 1e-9);
    EXPECT_EQ(Count(Obj::obj_feettrail), 0);
    // Window on steps n+1 .. n+9: two prints a step; closed from n+10.
    for (int s = 1; s <= 9; ++s) Frame(p);
    EXPECT_EQ(Count(Obj::obj_feettrail), 18);
    Frame(p);
    EXPECT_EQ(Count(Obj::obj_feettrail), 18);
    EXPECT_EQ(Num(p, "sprint_timer"), 20);
    // A press while the timer runs does not dash again.
    IO_OnKeyDown(160, 0, false);
    Frame(p);
    IO_OnKeyUp(160, 0);
    EXPECT_EQ(Num(p, "sprint_timer"), 19);
    // DOUBLE DASH halves the timer and lowers the hop.
    Put(p, "sprint_timer", 0);
    Dream(1, 1);
    Val result;
    ASSERT_TRUE(harness->RunScript(Scr::scr_player_sprint, p, {}, &result));
    EXPECT_EQ(Num(p, "sprint_timer"), 15);
    EXPECT_EQ(Num(p, "dropspd"), 4);
    EXPECT_EQ(result.real(), 0);
}

// HOT FEET throws five flames at the dash and SLIPPY SLIDE three jets of
// water; each throws one more in every step of the dash window, beside the
// window's two footprints.
TEST_F(PlayerTest, DashSuperpowersThrowFlamesOrWaterAtTheDashAndThroughItsWindow)
{
    const struct {
        int32_t power, object, atDash;
        double z;
    } rows[] = {{9, Obj::obj_flame_bullet, 5, 10}, {27, Obj::obj_water_bullet, 3, 8}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.power);
        CInstance* p = Player(1, 500, 500, 0, -1);
        Dream(row.power, 1);
        Val result;
        ASSERT_TRUE(harness->RunScript(Scr::scr_player_sprint, p, {}, &result));
        EXPECT_EQ(Count(row.object), row.atDash);
        const int printsBefore = Count(Obj::obj_feettrail);
        for (int s = 0; s < 12; ++s) Step(p);
        const int prints = Count(Obj::obj_feettrail) - printsBefore;
        EXPECT_GT(prints, 0);
        EXPECT_EQ(Count(row.object), row.atDash + prints / 2);
        Ctx c(ctrl, ctrl, "test");
        for (With w(c, row.object); w; w.Next()) EXPECT_EQ(Get(c, V::z).real(), row.z);
        for (With w(c, row.object); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
        Dream(row.power, 0);
    }
}

// BLINKY turns the dash into a jump 100 ahead, allowed only within 110 of a
// portal zone; the presents on the line break either way.
TEST_F(PlayerTest, ABlinkyDashJumpsAHundredAheadOnlyNearAPortalZone)
{
    Dream(31, 1);
    for (const bool zone : {false, true}) {
        SCOPED_TRACE(zone);
        CInstance* p = Player(1, 500, 500, 0, -1);
        PutBuiltin(p, "phy_rotation", 0);
        harness->Create(Obj::obj_crate, 550, 500);
        if (zone) harness->Create(Obj::obj_portalzone, 650, 500);
        const int trails = Count(Obj::obj_playerblinktrail);
        Val result;
        ASSERT_TRUE(harness->RunScript(Scr::scr_player_sprint, p, {}, &result));
        EXPECT_NEAR(BuiltinOf(p, "phy_position_x"), zone ? 600 : 500, 1e-3);
        EXPECT_NEAR(BuiltinOf(p, "phy_position_y"), 500, 1e-3);
        EXPECT_EQ(Count(Obj::obj_crate), 0);
        EXPECT_EQ(Count(Obj::obj_playerblinktrail) - trails, 1);
    }
    Dream(31, 0);
}

TEST_F(PlayerTest, MovementSpeedUsesThePreviousStepsValue)
{
    CInstance* p = Player(1, 500, 500, 0, -1);
    SetOn(Obj::obj_ctrl, V::fd_h, 1);
    Step(p);
    EXPECT_EQ(Num(p, "movespd"), 73);
    Dream(22, 1);
    Step(p);
    EXPECT_EQ(Num(p, "movespd"), 93);
    Put(p, "weapon", 34);
    Step(p);
    EXPECT_EQ(Num(p, "movespd"), 130);
}

TEST_F(PlayerTest, AimingFollowsTheRightStickAndThePointer)
{
    ScriptedPadTable table;
    table.pads.present[1] = true;
    table.Create();
    CInstance* pad = Player(2, 500, 500, 1, 1);
    // Right stick fully right: 0 + 135.
    table.pads.xinput[1] = XInputPadState{0, 0, 0, 0, 0, 32767, 0};
    Frame(pad);
    EXPECT_NEAR(Num(pad, "shoot_rot"), 135, 1e-3);
    // Half travel or less keeps the aim.
    Put(pad, "shoot_rot", 10);
    table.pads.xinput[1] = XInputPadState{0, 0, 0, 0, 0, 16000, 0};
    Frame(pad);
    EXPECT_EQ(Num(pad, "shoot_rot"), 10);

    CInstance* mouse = Player(1, 900, 500, 0, -1);
    SetGlobal(V::sw, 800);
    SetGlobal(V::sh, 600);
    SetGlobal(V::scaley, 1);
    LiveMouseX = 400 + 5;
    LiveMouseY = 300 + 5;
    Frame(mouse);
    EXPECT_EQ(Num(mouse, "shoot_rot"), 0);
    LiveMouseX = 400 + 7;
    LiveMouseY = 300;
    Frame(mouse);
    EXPECT_NEAR(Num(mouse, "shoot_rot"), 135, 1e-3);
    // The head eases a fifth of the way along the shorter arc.
    Put(mouse, "shoot_rot", 350);
    Put(mouse, "head_rot", 10);
    LiveMouseX = 400;  // back at the centre: the pointer does not aim
    Frame(mouse);
    EXPECT_NEAR(Num(mouse, "head_rot"), 6, 1e-3);

    // Two screens side by side, each showing a part of the window, show it
    // whole: moves are still measured from the centre, not from the middle
    // of the larger part (which the rest point is only where part of the
    // window lies off every screen). 7 left of the centre aims left.
    struct ScreenParts {
        static void Rects(RValue& result, CInstance*, CInstance*, int, RValue*)
        {
            const double values[] = {0, 0, 500, 600, 0, 0, 500, 600, 500, 0, 800, 600, 500, 0, 800, 600};
            Graphic_ResultRealArray(result, values, 16);
        }
    };
    const BuiltinFunction rects = ReplaceBuiltin("window_get_visible_rects", ScreenParts::Rects);
    LiveMouseX = 400 - 7;
    LiveMouseY = 300;
    Frame(mouse);
    ReplaceBuiltin("window_get_visible_rects", rects);
    EXPECT_NEAR(Num(mouse, "shoot_rot"), 180 + 135, 1e-3);

    // First person: a pointer more than 4 pixels off the centre across turns
    // the view by a twentieth of that offset, and more than 4 up or down
    // tilts the look by a two-hundredth of it while the look lies inside
    // +-300; within 4 the look eases 15 % of the way back to level.
    SetOn(Obj::obj_ctrl, V::cam_fpsmode, 1);
    const struct {
        int32_t dx, dy;  // the pointer's offset from the centre
        double pitch, turn, pitchAfter;
    } looks[] = {
        {-10, -20, 0, 0.5, 0.1},  // left of and above the centre: turns left, looks up
        {5, 5, 1, -0.25, 0.975},
        {4, 4, 10, 0, 8.5},  // inside the dead zone both ways
        {0, -20, 299.95, 0, 300.05},
        {0, -20, 300, 0, 300},  // at the bound it stays
        {0, 20, -300, 0, -300},
    };
    for (const auto& look : looks) {
        Put(mouse, "shoot_rot", 0);
        SetOn(Obj::obj_ctrl, V::cam_fps_pitch, look.pitch);
        LiveMouseX = 400 + look.dx;
        LiveMouseY = 300 + look.dy;
        Frame(mouse);
        EXPECT_NEAR(Num(mouse, "shoot_rot"), look.turn, 1e-9) << look.dx << ", " << look.dy;
        EXPECT_NEAR(GetOf(Obj::obj_ctrl, V::cam_fps_pitch).real(), look.pitchAfter, 1e-9)
            << look.dx << ", " << look.dy << " from " << look.pitch;
    }
    SetOn(Obj::obj_ctrl, V::cam_fpsmode, 0);
}

TEST_F(PlayerTest, HurtDownAndReviveStateMachine)
{
    CInstance* p = Player(2);
    Put(p, "weapon", 5);
    Val result;
    // A hit: damage, the hit spell, the rumble's stop armed; a second hit in the spell is ignored.
    ASSERT_TRUE(harness->RunScript(Scr::scr_player_hurt, p, {Val(30)}, &result));
    EXPECT_EQ(result.real(), 0);
    EXPECT_EQ(Num(p, "hp"), 60);
    EXPECT_EQ(Num(p, "hurt"), 1);
    EXPECT_EQ(BuiltinOf(p, "alarm", 0), 8);
    harness->RunScript(Scr::scr_player_hurt, p, {Val(30)});
    EXPECT_EQ(Num(p, "hp"), 60);
    // After the spell a negative hit heals, never above max_hp.
    for (int s = 0; s < 20; ++s) Step(p);
    harness->RunScript(Scr::scr_player_hurt, p, {Val(-100)});
    EXPECT_EQ(Num(p, "hp"), 90);
    for (int s = 0; s < 20; ++s) Step(p);
    // A hit past the remaining health leaves 0 and downs the player.
    harness->RunScript(Scr::scr_player_hurt, p, {Val(500)});
    EXPECT_EQ(Num(p, "hp"), 0);
    EXPECT_EQ(Num(p, "dead"), 1);
    EXPECT_EQ(Num(p, "weapon"), 0);
    EXPECT_EQ(Num(p, "stat_downs"), 1);
    EXPECT_EQ(Num(p, "dropspd"), 10);
    EXPECT_EQ(BuiltinOf(p, "alarm", 6), 70);
    EXPECT_EQ(BuiltinOf(p, "alarm", 0), 24);
    EXPECT_EQ(Num(ctrl, "just_downed_fd"), 1);
    EXPECT_EQ(Num(ctrl, "just_downed_plyr"), 2);
    EXPECT_EQ(Num(ctrl, "screenshake"), 1);
    EXPECT_EQ(Count(Obj::obj_endgamemenu), 0);
    // While down: no hits, weapon -1, the downed look fades in; it still falls.
    harness->RunScript(Scr::scr_player_hurt, p, {Val(1)});
    EXPECT_EQ(Num(p, "stat_downs"), 1);
    Step(p);
    EXPECT_EQ(Num(p, "weapon"), -1);
    EXPECT_NEAR(Num(p, "dead_fd"), 0.02, 1e-12);
    EXPECT_NEAR(Num(p, "z"), 1 + 9.4, 1e-9);
    // Stood up by a revive: hands back, the look fades out.
    Put(p, "dead", 0);
    Put(p, "hp", 40);
    Step(p);
    EXPECT_EQ(Num(p, "weapon"), 0);
    EXPECT_LT(Num(p, "dead_fd"), 0.02);
}

TEST_F(PlayerTest, TheLastDownLosesTheMatchOnce)
{
    struct Case {
        double timer;
        const char* formatted;
    };
    // The other slots' players, as every match has all four, already down.
    for (int32_t slot = 2; slot <= 4; ++slot) Put(Player(slot, 100.0 * slot, 100), "dead", Val(1));
    for (const Case& k : {Case{59, "0:00"}, Case{3900, "1:05"}, Case{36000, "10:00"}}) {
        SetOn(Obj::obj_ctrlp, V::stat_timelasted, 0);
        SetGlobal(V::players_alive, 1);
        SetGlobal(V::game_timer, k.timer);
        SetGlobal(V::capturemode, 0);
        SetOn(Obj::obj_ctrl, V::ticket_base_reward, 75);
        CInstance* p = Player(1, 400, 400, 0, -1);
        harness->RunScript(Scr::scr_player_die, p);
        EXPECT_STREQ(GameHarness::Read(ctrlp, "stat_timelasted_formatted").text(), k.formatted);
        EXPECT_EQ(Num(ctrl, "ticket_total_reward"), 75);
        EXPECT_EQ(Count(Obj::obj_endgamemenu), 1);
    }
    // The time is recorded once per match.
    SetGlobal(V::game_timer, 99999);
    CInstance* q = Player(2);
    harness->RunScript(Scr::scr_player_die, q);
    EXPECT_STREQ(GameHarness::Read(ctrlp, "stat_timelasted_formatted").text(), "10:00");
}

TEST_F(PlayerTest, PadHotJoinsAComputerSlot)
{
    ScriptedPadTable table;
    table.pads.present[1] = true;
    table.Create();
    SetGlobal(V::capturemode, 0);
    CInstance* bot = Player(3, 500, 500, 1, -1, 1);
    CInstance* human = Player(2, 700, 500, 1, 0, 0);  // on a pad of its own
    SetOn(Obj::obj_ctrl, V::animal_taken, Val(1), ArrayIndex_Make(0, 4));
    table.pads.xinput[1] = XInputPadState{PadStart, 0, 0, 0, 0, 0, 0};
    IO_Update();
    Step(human);
    Step(bot);
    EXPECT_EQ(Num(bot, "ai_on"), 0);
    EXPECT_EQ(Num(bot, "controller_id"), 1);
    EXPECT_EQ(GetGlobal(V::gp_w, 0, 1).real(), 2);
    EXPECT_EQ(Num(bot, "animal_choose"), 5);  // 4 was taken: one bump
    EXPECT_EQ(GetGlobal(V::p3_char).real(), 4);
    EXPECT_NEAR(Num(bot, "just_joined_fd"), 0.95, 1e-12);
    EXPECT_EQ(Num(ctrl, "just_joined_plyr"), 3);
    EXPECT_EQ(Count(Obj::obj_flashy), 5);
    EXPECT_EQ(Num(human, "controller_id"), 0);
    // The joined pad now drives it: A dashes.
    table.pads.xinput[1] = XInputPadState{PadA, 0, 0, 0, 0, 0, 0};
    Frame(bot);
    EXPECT_EQ(Num(bot, "sprint_timer"), 30);
}

TEST_F(PlayerTest, CollisionsWithAnEnemyAndAWall)
{
    CInstance* p = Player(2, 500, 500);
    CInstance* enemy = harness->Create(Obj::obj_enemy, 520, 500);
    Put(enemy, "hp", 10);
    // Contact damage, once per hit spell.
    Event("kwl_Object_obj_player_Collision_12", p, enemy);
    Event("kwl_Object_obj_player_Collision_12", p, enemy);
    EXPECT_EQ(Num(p, "hp"), 79);
    EXPECT_EQ(Num(enemy, "hp"), 10);
    // A fresh dash hits the enemy.
    Put(p, "sprint_timer", 25);
    Event("kwl_Object_obj_player_Collision_12", p, enemy);
    EXPECT_EQ(Num(enemy, "hp"), 9);
    EXPECT_EQ(Num(enemy, "hitflash"), 1);
    // A downed player does nothing.
    Put(p, "dead", 1);
    Event("kwl_Object_obj_player_Collision_12", p, enemy);
    EXPECT_EQ(Num(enemy, "hp"), 9);
    Put(p, "dead", 0);
    // A ghost never hurts through this event.
    Put(p, "hurt", 0);
    Put(p, "sprint_timer", 0);
    CInstance* ghost = harness->Create(Obj::obj_enemy_ghost, 480, 500);
    Event("kwl_Object_obj_player_Collision_16", p, ghost);
    EXPECT_EQ(Num(p, "hp"), 79);
    // A wall bump sounds once in 45 steps when fast enough.
    CInstance* wall = harness->Create(Obj::obj_wall, 540, 500);
    PutBuiltin(p, "phy_linear_velocity_x", 300);
    ASSERT_GT(BuiltinOf(p, "phy_speed"), 0.8);
    Event("kwl_Object_obj_player_Collision_54", p, wall);
    EXPECT_EQ(Num(p, "anticlip5"), 1);
    EXPECT_EQ(BuiltinOf(p, "alarm", 5), 45);
    Event("kwl_Object_obj_player_Alarm_5", p);
    EXPECT_EQ(Num(p, "anticlip5"), 0);
}

TEST_F(PlayerTest, BurningHitsEveryTwentyStepsSmokesAndStopsWithStopDropNRoll)
{
    CInstance* p = Player(2, 500, 500);
    Put(p, "max_hp", 100);
    const struct {
        double hp, aiOn;
        double hpAfter;  // after 80 steps of a fire of 1
        bool down;
    } cases[] = {{100, 0, 80, false},  // four hits of 5
                 {100, 1, 80, false},  // a bot burns the same, without a rumble
                 {3, 0, 0, true},      // clamped to 0, not -2, and down
                 {5, 0, 0, true}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.hp);
        Put(p, "dead", 0);
        Put(p, "hurt", 0);
        Put(p, "hp", t.hp);
        Put(p, "ai_on", t.aiOn);
        Put(p, "onfire", 1);
        Put(p, "my_timer", 0);
        PutBuiltin(p, "alarm", -1, 0);
        const int32_t flamesBefore = Count(Obj::obj_flame);
        for (int i = 0; i < 80; ++i) {
            Step(p);
            if (i == 9 && !t.down) {
                EXPECT_EQ(Num(p, "hp"), t.hp - 5) << "the first hit comes within 10 steps";
                EXPECT_EQ(BuiltinOf(p, "alarm", 0), t.aiOn == 0 ? 8 : -1);
                PutBuiltin(p, "alarm", -1, 0);
            }
        }
        EXPECT_LE(Num(p, "onfire"), 1e-9);
        EXPECT_EQ(Num(p, "hp"), t.hpAfter);
        EXPECT_EQ(Num(p, "dead"), t.down ? 1 : 0);
        EXPECT_GT(Count(Obj::obj_flame), flamesBefore) << "a burning player sheds flames";
        // Burnt out: no more hits.
        Put(p, "hurt", 0);
        for (int i = 0; i < 20; ++i) Step(p);
        EXPECT_EQ(Num(p, "hp"), t.hpAfter);
    }
    // STOP DROP N ROLL puts the fire out at once, with no flame or hit.
    Put(p, "dead", 0);
    Put(p, "hurt", 0);
    Put(p, "hp", 100);
    Put(p, "onfire", 1);
    Put(p, "my_timer", 9);
    Dream(25, 1);
    const int32_t flames = Count(Obj::obj_flame);
    Step(p);
    EXPECT_EQ(Num(p, "onfire"), 0);
    EXPECT_EQ(Num(p, "hp"), 100);
    EXPECT_EQ(Count(Obj::obj_flame), flames);
}

TEST_F(PlayerTest, EnemyContactsDependOnTheKindTheDashTheBoardAndHighFever)
{
    CInstance* p = Player(2, 500, 500);
    Put(p, "max_hp", 100);
    CInstance* minion = harness->Create(Obj::obj_enemy_footminion, 520, 500);
    const struct {
        double lunge, spinning, weapon;
        double loss;
    } minionCases[] = {{0.1, 0, 0, 0}, {0.2, 0, 0, 11}, {0.2, 1, 0, 4}, {0.2, 0, 34, 4}};
    for (const auto& t : minionCases) {
        Put(p, "hp", 100);
        Put(p, "hurt", 0);
        Put(p, "swordisspinning", t.spinning);
        Put(p, "weapon", t.weapon);
        Put(minion, "lunge", t.lunge);
        Put(minion, "go_delay", 0);
        Event("kwl_Object_obj_player_Collision_24", p, minion);
        EXPECT_EQ(Num(p, "hp"), 100 - t.loss) << "lunge " << t.lunge;
        EXPECT_EQ(Num(minion, "go_delay"), t.loss > 0 ? 1 : 0);
    }
    Put(p, "swordisspinning", 0);
    Put(p, "weapon", 0);

    // A skateboard trick hits like a fresh dash, for 3, and keeps the board.
    CInstance* enemy = Spawn(Obj::obj_enemy_robo, 520, 500);
    Put(enemy, "hp", 50);
    Put(enemy, "dead", 0);
    Put(p, "sk8ing", 1);
    Put(p, "sk8_flipping", 1);
    Put(p, "hurt", 1);  // no contact damage in the way
    Event("kwl_Object_obj_player_Collision_12", p, enemy);
    EXPECT_EQ(Num(enemy, "hp"), 47);
    EXPECT_EQ(Num(p, "sk8ing"), 1);
    EXPECT_EQ(Count(Obj::obj_skateboard), 0);
    // Touched while riding without a trick: off the board.
    Put(p, "sk8_flipping", 0);
    Event("kwl_Object_obj_player_Collision_12", p, enemy);
    EXPECT_EQ(Num(p, "sk8ing"), 0);
    EXPECT_EQ(Count(Obj::obj_skateboard), 1);
    EXPECT_EQ(Num(enemy, "hp"), 47);

    // HIGH FEVER: only strictly below 40 percent of max_hp.
    Dream(16, 1);
    for (const double hp : {40.0, 39.0}) {
        Put(p, "hp", hp);
        Put(enemy, "onfire", 0);
        const double before = Num(enemy, "hp");
        Event("kwl_Object_obj_player_Collision_12", p, enemy);
        EXPECT_EQ(Num(enemy, "onfire"), hp < 40 ? 1 : 0) << hp;
        EXPECT_EQ(Num(enemy, "hp"), before - (hp < 40 ? 2 : 0)) << hp;
    }
}

TEST_F(PlayerTest, BreakablesAreSmashedOnlyEarlyInADashAndTeammatesLoseTheirBoard)
{
    CInstance* p = Player(2, 500, 500);
    CInstance* box = harness->Create(Obj::obj_mailbox, 520, 500);
    const struct {
        double doubleDash, sprintTimer;
        bool smashes;
    } cases[] = {{0, 21, true}, {0, 20, false}, {1, 11, true}, {1, 10, false}};
    for (const auto& t : cases) {
        Dream(1, int(t.doubleDash));
        Put(box, "hp", 30);
        Put(p, "sprint_timer", t.sprintTimer);
        Event("kwl_Object_obj_player_Collision_57", p, box);
        EXPECT_EQ(Num(box, "hp"), t.smashes ? 18 : 30) << t.doubleDash << " " << t.sprintTimer;
    }
    Dream(1, 0);
    Put(box, "hp", 12);
    Put(p, "sprint_timer", 25);
    Event("kwl_Object_obj_player_Collision_57", p, box);
    EXPECT_TRUE(box->destroyed) << "12 hp or less goes at the first contact";

    // A fresh dash into a riding teammate knocks it off its board.
    CInstance* mate = Player(3, 540, 500);
    Put(mate, "sk8ing", 1);
    Put(mate, "sk8_flipping", 0);
    Put(p, "sprint_timer", 20);  // not fresh enough
    Event("kwl_Object_obj_player_Collision_0", p, mate);
    EXPECT_EQ(Num(mate, "sk8ing"), 1);
    Put(p, "sprint_timer", 25);
    Event("kwl_Object_obj_player_Collision_0", p, mate);
    EXPECT_EQ(Num(mate, "sk8ing"), 0);
    EXPECT_EQ(Count(Obj::obj_skateboard), 1);
}

TEST_F(PlayerTest, AnimalFindMovesToTheNextFreeCharacterClearingSkippedOnes)
{
    CInstance* p = Player(2, 500, 500);
    const struct {
        double number, current;
        std::vector<int> taken;
        double result;
    } cases[] = {{10, 4, {}, 5},         {10, 10, {}, 2},      {10, 10, {2, 3}, 4},
                 {10, 4, {5, 6, 7}, 8},  {10, 1, {2}, 3},      {3, 3, {2, 3}, 2},
                 {0, 5, {}, 2}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.current);
        SetOn(Obj::obj_ctrl, V::animal_choose_number, t.number);
        for (int k = 0; k <= 11; ++k) SetOn(Obj::obj_ctrl, V::animal_taken, Val(0), ArrayIndex_Make(0, k));
        for (int k : t.taken) SetOn(Obj::obj_ctrl, V::animal_taken, Val(1), ArrayIndex_Make(0, k));
        Put(p, "animal_choose", t.current);
        ASSERT_TRUE(harness->RunScript(Scr::scr_player_animalfind, p));
        EXPECT_EQ(Num(p, "animal_choose"), t.result);
        EXPECT_EQ(Num(ctrl, "animal_choose_goto_ctrl"), Num(p, "animal_choose_goto"));
        // Only the character the player now has may still be marked taken.
        for (int k = 1; k <= int(t.number); ++k)
            if (k != int(t.result)) {
                EXPECT_EQ(GetOf(Obj::obj_ctrl, V::animal_taken, ArrayIndex_Make(0, k)).real(), 0) << k;
            }
        if (t.number > 0) {
            EXPECT_EQ(Num(p, "i"), t.number + 1);
        }
    }
}

TEST_F(PlayerTest, PickupsWithinReachAreMarkedAndRecoilCountersRunDown)
{
    CInstance* p = Player(2, 500, 500);
    CInstance* nearer = harness->Create(Obj::obj_pickup, 560, 500);
    CInstance* farther = harness->Create(Obj::obj_pickup, 500, 570);
    Put(nearer, "on_toggle", 0);
    Put(farther, "on_toggle", 0);
    Put(p, "muzzle_flash", 10);
    Step(p);
    EXPECT_EQ(Num(p, "pickup_id"), nearer->id);
    EXPECT_EQ(Num(nearer, "on_toggle"), 1);
    EXPECT_EQ(Num(farther, "on_toggle"), 0);
    EXPECT_EQ(Num(p, "muzzle_flash"), 4);
    Step(p);
    EXPECT_EQ(Num(p, "muzzle_flash"), -2);
    Step(p);
    EXPECT_EQ(Num(p, "muzzle_flash"), -2);
    // Exactly 75 away is out of reach.
    RoomInstances_Delete(ActiveRoom, nearer);
    RoomInstances_Delete(ActiveRoom, farther);
    CInstance* edge = harness->Create(Obj::obj_pickup, 575, 500);
    Step(p);
    EXPECT_EQ(Num(p, "pickup_id"), 0);
    // With no pickup left the last answer stays.
    RoomInstances_Delete(ActiveRoom, edge);
    CInstance* close = harness->Create(Obj::obj_pickup, 520, 500);
    const double closeId = close->id;
    Step(p);
    EXPECT_EQ(Num(p, "pickup_id"), closeId);
    RoomInstances_Delete(ActiveRoom, close);
    Step(p);
    EXPECT_EQ(Num(p, "pickup_id"), closeId);
}

TEST_F(PlayerTest, WaveEndFountainAndReviveBurstRunTheirCounts)
{
    CInstance* p = Player(2, 500, 500);
    Put(p, "super", 1);
    Put(p, "just_revived", 1);
    for (int i = 0; i < 60; ++i) {
        Step(p);
        if (i == 49) {
            EXPECT_EQ(Num(p, "super_2"), 1);
        }
    }
    EXPECT_EQ(Num(p, "super_2"), 0) << "the burst ends in its 51st step";
    EXPECT_EQ(Count(Obj::obj_superarrow), 50);
    for (int i = 60; i < 110; ++i) Step(p);
    EXPECT_EQ(Count(Obj::obj_superarrow_fx2), 100);
    EXPECT_EQ(Count(Obj::obj_superarrow), 50);
    // A last sliver of fountain still gives one arrow light, at its lowered speed.
    Put(p, "super", 0.005);
    Step(p);
    EXPECT_EQ(Count(Obj::obj_superarrow_fx2), 101);
    Step(p);
    EXPECT_EQ(Count(Obj::obj_superarrow_fx2), 101);
}

// Debug key 3 flips the player's gun cheat, and only while cheats are on;
// its neighbours leave the cheat alone.
TEST_F(PlayerTest, TheGunCheatKeyFlipsTheCheatOnlyWithCheatsOn)
{
    CInstance* p = Player(1, 500, 500, 0, -1);
    // The weapon table the match builds: the cheat refills ammunition from it.
    for (int32_t kind = 1; kind <= 41; ++kind) SetOn(Obj::obj_ctrl, V::wep_pool, Val(10 * kind), ArrayIndex_Make(kind, 4));
    const struct {
        int cheats;
        int32_t key;
        double before, after;
    } cases[] = {{0, 51, 0, 0}, {1, 51, 0, 1}, {1, 51, 1, 0}, {1, 50, 0, 0}, {1, 54, 0, 0}};
    for (const auto& k : cases) {
        SetOn(Obj::obj_ctrlp, V::cheats_enable, k.cheats);
        Put(p, "gun_cheat", k.before);
        IO_OnKeyDown(k.key, 0, false);
        Frame(p);
        IO_OnKeyUp(k.key, 0);
        IO_Update();
        EXPECT_EQ(Num(p, "gun_cheat"), k.after) << "cheats " << k.cheats << " key " << k.key;
    }
}

TEST_F(PlayerTest, NumberReadsOfTheStepRaiseTheConversionErrorsForValuesThatAreNoNumbers)
{
    CInstance* p = Player(1, 500, 500, 0, -1);  // the keyboard player, W held: the walk reads its speed
    Ctx c(p, p, "test");
    const RValue unset = Value_Unset();
    const struct {
        const char* what;
        void (*stage)(Ctx&);
        VariableId id;
        Val value;
        int32_t fpsMode;
        std::vector<std::string> errors;  // in order
        const char* after;                // the variable's kind afterwards: "unset", "string" or "real"
    } rows[] = {
        {"my_timer unset", player::step::Opening, V::my_timer, Val(unset), 0,
         {"STRING argument is unset", "invalid type for += lhs= (type=16777215), rhs=1 (type=0)"}, "unset"},
        {"hurt unset", player::step::Countdowns, V::hurt, Val(unset), 0, {"REAL argument is unset"}, "unset"},
        {"hurt text", player::step::Countdowns, V::hurt, Val("1"), 0,
         {"invalid type for -= lhs=1 (type=1), rhs=0.05 (type=0)"}, "string"},
        {"sprint_timer unset", player::step::DashCountdown, V::sprint_timer, Val(unset), 0, {"REAL argument is unset"}, "unset"},
        {"mc_power text", player::step::LaunchPad, V::mc_power, Val("300"), 0,
         {"invalid type for -= lhs=300 (type=1), rhs=250 (type=0)"}, "string"},
        // A text that spells no number still orders above 0.
        {"mc_power text of no number", player::step::LaunchPad, V::mc_power, Val("x"), 0,
         {"invalid type for -= lhs=x (type=1), rhs=250 (type=0)"}, "string"},
        {"ultraed unset", player::step::MovementSpeed, V::ultraed, Val(unset), 0, {"REAL argument is unset"}, "unset"},
        {"movespd unset", player::step::MovementInput, V::movespd, Val(unset), 0, {"REAL argument is unset"}, "unset"},
        {"sk8ing text", player::step::MovementInput, V::sk8ing, Val("1"), 0, {}, "string"},
        {"ai_on unset", player::step::MovementInput, V::ai_on, Val(unset), 0, {}, "unset"},
        {"shoot_rot text", player::step::MovementInput, V::shoot_rot, Val("x"), 1, {}, "string"},
        {"shoot_rot unset", player::step::MovementInput, V::shoot_rot, Val(unset), 1, {"REAL argument is unset"}, "unset"},
    };
    IO_OnKeyDown(87, 0, false);
    IO_Update();
    for (const auto& row : rows) {
        SetOn(Obj::obj_ctrl, V::cam_fpsmode, row.fpsMode);
        const Val saved = Get(c, row.id);
        Set(c, row.id, row.value);
        std::vector<std::string> errors;
        {
            ErrorCapture capture;
            row.stage(c);
            for (const auto& r : capture.All()) errors.push_back(r.message);
        }
        const uint32_t kind = Get(c, row.id).kind();
        const char* after = kind == VALUE_UNSET ? "unset" : kind == VALUE_STRING ? "string" : kind == VALUE_REAL ? "real" : "other";
        EXPECT_EQ(errors, row.errors) << row.what;
        EXPECT_STREQ(after, row.after) << row.what;
        Set(c, row.id, saved);
    }
    IO_OnKeyUp(87, 0);
    SetOn(Obj::obj_ctrl, V::cam_fpsmode, 0);
}
