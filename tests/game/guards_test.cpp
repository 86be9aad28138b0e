// Values a player would notice at once, each pinned where no other test
// reaches it: the sling rock's slide on the ground, the skateboard's riding
// and flip, footsteps with their stomps and sand, the trash can's shove, the
// worm head's chase, back-off and flame bursts, and the height at which the
// wizard's bolt is drawn. The random and input built-ins answer as each test
// sets them, so every call is seen with its arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/player/player_step.h"
#include "tests/support/builtin_recorder.h"
#include "tests/support/held_weapons_match.h"

using namespace kwl;

void kwl_Object_obj_trashcan_Collision_0(CInstance*, CInstance*);
void kwl_Object_obj_trashcan_Collision_12(CInstance*, CInstance*);
void kwl_Object_obj_enemy_boss_worm_Step_0(CInstance*, CInstance*);

namespace {

using Call = BuiltinRecorder::Call;

// The dash key and button as pressed (1) or not (0), for the answering recorder.
double& Pressed()
{
    static double pressed = 0;
    return pressed;
}
void AnswerInputOrFraction(RValue& result, const Call& call, int argc, RValue* args)
{
    if (call.name == "keyboard_check_pressed" || call.name == "gamepad_button_check_pressed")
        result = Value_Real(Pressed());
    else
        BuiltinRecorder::AnswerByFraction(result, call, argc, args);
}

class GuardsTest : public HeldWeaponsMatchTest {
protected:
    void SetUp() override
    {
        HeldWeaponsMatchTest::SetUp();
        if (HasFatalFailure()) return;
        ActiveRoom->speed = 60;
        BuiltinRecorder::Fraction() = 0.5;
        Pressed() = 0;
    }
    void TearDown() override
    {
        BuiltinRecorder::Fraction() = 0.5;
        HeldWeaponsMatchTest::TearDown();
    }

    // A player standing at (x, y) as its Create leaves it, riding nothing.
    CInstance* Player(double x, double y)
    {
        CInstance* p = Spawn(Obj::obj_player, x, y);
        Ctx c(p, p, "test");
        for (VariableId zero : {V::sk8ing, V::sk8_flipping, V::sk8_flip, V::sk8_flip_delay, V::z, V::dropspd,
                                V::footmove, V::ai_on, V::pickup_id, V::weapon})
            Set(c, zero, 0);
        Set(c, V::player_id, 1);
        Set(c, V::controller_id, 0);
        Set(c, V::footstep, 1);
        Set(c, V::sfx_p_1, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
        return p;
    }
    static void PutB(CInstance* i, const char* name, double value) { Put(i, name, value); }
};

}  // namespace

// ---- Sling rock ---------------------------------------------------------------------------

TEST_F(GuardsTest, AGroundedSlingRockKeepsNineTenthsOfItsSpeedEachWayEveryStep)
{
    CInstance* rock = Spawn(Obj::obj_slingrock, 300, 300);
    SetOn(rock->id, V::z, 0);
    PutB(rock, "phy_linear_velocity_x", 50);
    PutB(rock, "phy_linear_velocity_y", -30);
    Step(rock);
    EXPECT_NEAR(Num(rock, "phy_linear_velocity_x"), 45, 1e-3);
    EXPECT_NEAR(Num(rock, "phy_linear_velocity_y"), -27, 1e-3);
    Step(rock);
    EXPECT_NEAR(Num(rock, "phy_linear_velocity_x"), 40.5, 1e-3);
    EXPECT_NEAR(Num(rock, "phy_linear_velocity_y"), -24.3, 1e-3);
    // In the air it slides freely.
    CInstance* flying = Spawn(Obj::obj_slingrock, 500, 300);
    PutB(flying, "phy_linear_velocity_x", 50);
    PutB(flying, "phy_linear_velocity_y", -30);
    Step(flying);
    EXPECT_NEAR(Num(flying, "phy_linear_velocity_x"), 50, 1e-3);
    EXPECT_NEAR(Num(flying, "phy_linear_velocity_y"), -30, 1e-3);
}

// ---- Skateboard ---------------------------------------------------------------------------

// A flip from resting on the board: the hop, the spin and the landing, step by step.
TEST_F(GuardsTest, ASkateboardFlipHopsSpinsAndLandsBackOnTheBoard)
{
    CInstance* p = Player(500, 500);
    Ctx c(p, p, "test");
    Set(c, V::sk8ing, 1);
    Set(c, V::z, 12);
    Set(c, V::ai_on, 1);  // a bot: the pressed button cannot take it off the board
    BuiltinRecorder rec({"audio_play_sound_on", "audio_emitter_pitch", "keyboard_check_pressed",
                         "gamepad_button_check_pressed", "random"},
                        BuiltinRecorder::Answering{2, AnswerInputOrFraction});
    const int dust = Count(Obj::obj_sand_dust);
    const auto ride = [&] {
        player::step::Skateboard(c);
        player::step::Height(c);
    };
    Pressed() = 1;
    ride();
    Pressed() = 0;
    EXPECT_NEAR(Num(p, "z"), 18.9, 1e-9);
    EXPECT_NEAR(Num(p, "dropspd"), 5.9, 1e-9);
    EXPECT_DOUBLE_EQ(Num(p, "sk8_flipping"), 1);
    EXPECT_DOUBLE_EQ(Num(p, "sk8_flip"), 20);
    EXPECT_DOUBLE_EQ(Num(p, "sk8_flip_delay"), 1);
    EXPECT_DOUBLE_EQ(Num(p, "footmove"), 1);
    EXPECT_DOUBLE_EQ(Num(p, "sprint_timer"), 30);
    EXPECT_EQ(Count(Obj::obj_sand_dust), dust + 4);
    ASSERT_EQ(rec.Of("audio_play_sound_on").size(), 1u);
    EXPECT_EQ(rec.Of("audio_play_sound_on")[0].args[1], Snd::snd_sk8flip);
    ASSERT_EQ(rec.Of("audio_emitter_pitch").size(), 1u);
    EXPECT_NEAR(rec.Of("audio_emitter_pitch")[0].args[1], 1.0, 1e-12) << "0.9 + random(0.2) at half its range";

    double peak = 0;
    int peakStep = 0, spinFull = 0, spinEnd = 0;
    for (int step = 2; step <= 22; ++step) {
        ride();
        if (Num(p, "z") > peak + 1e-9) {
            peak = Num(p, "z");
            peakStep = step;
        }
        if (!spinFull && Num(p, "sk8_flip") >= 360) spinFull = step;
        if (!spinEnd && Num(p, "sk8_flipping") == 0) spinEnd = step;
        if (step == 21) {
            EXPECT_NEAR(Num(p, "z"), 6.9, 1e-9) << "below the board for one step";
        }
    }
    EXPECT_NEAR(peak, 45.0, 1e-9);
    EXPECT_EQ(peakStep, 10);
    EXPECT_EQ(spinFull, 18);
    EXPECT_EQ(spinEnd, 19);
    EXPECT_DOUBLE_EQ(Num(p, "z"), 12) << "rests on the board again";
    EXPECT_DOUBLE_EQ(Num(p, "dropspd"), 0);
    EXPECT_EQ(rec.Of("audio_play_sound_on").size(), 1u) << "one flip";

    // DOUBLE DASH halves the held dash timer.
    SetOn(ctrl->id, V::dream_pool, 1, ArrayIndex_Make(1, 2));
    ride();
    EXPECT_DOUBLE_EQ(Num(p, "sprint_timer"), 15);
    // Off the board: the ground is 0 again and the rider falls to it.
    Set(c, V::sk8ing, 0);
    player::step::Height(c);
    EXPECT_NEAR(Num(p, "z"), 12 - 0.6, 1e-9);
}

// ---- Footsteps ----------------------------------------------------------------------------

TEST_F(GuardsTest, FootfallsComeWithTheDistanceWalkedAndStompWithTheLightUpShoes)
{
    CInstance* p = Player(500, 500);
    PutB(p, "phy_linear_velocity_x", 121);  // just over 2 pixels a step at 60 steps a second
    ASSERT_NEAR(Num(p, "phy_speed"), 121.0 / 60, 1e-4);
    Ctx c(p, p, "test");
    BuiltinRecorder rec({"audio_play_sound_on", "audio_emitter_pitch", "random"},
                        BuiltinRecorder::Answering{2, AnswerInputOrFraction});
    const auto sounds = [&] {
        std::vector<double> out;
        for (const Call& call : rec.Of("audio_play_sound_on")) out.push_back(call.args[1]);
        return out;
    };
    for (int step = 1; step <= 4; ++step) player::step::Footsteps(c);
    EXPECT_LT(Num(p, "footmove"), 1);
    player::step::Footsteps(c);
    EXPECT_NEAR(Num(p, "footmove"), 5 * 121.0 / 600, 1e-4);
    EXPECT_TRUE(sounds().empty());
    player::step::Footsteps(c);
    EXPECT_DOUBLE_EQ(Num(p, "footstep"), -1);
    EXPECT_EQ(sounds(), std::vector<double>{Snd::snd_footstep}) << "the first footfall in the 6th step";
    for (int step = 1; step <= 9; ++step) player::step::Footsteps(c);
    EXPECT_GT(Num(p, "footmove"), -1);
    player::step::Footsteps(c);
    EXPECT_NEAR(Num(p, "footmove"), -5 * 121.0 / 600, 1e-4) << "the footfall step added nothing";
    EXPECT_EQ(sounds().size(), 1u);

    // The second footfall with the shoes' last charge: used up, and still a stomp.
    Set(c, V::weapon, 34);
    Set(c, V::ammo_34, 1);
    const int rings = Count(Obj::obj_implosion);
    const int circles = Count(Obj::obj_lightupshoe_circle);
    rec.Clear();
    player::step::Footsteps(c);
    EXPECT_DOUBLE_EQ(Num(p, "footstep"), 1);
    // The footstep, the weapon's end, then the stomp at its own pitch.
    const std::vector<double> played = sounds();
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(played.front(), Snd::snd_footstep);
    EXPECT_EQ(played.back(), Snd::snd_footstomp);
    ASSERT_FALSE(rec.Of("audio_emitter_pitch").empty());
    EXPECT_NEAR(rec.Of("audio_emitter_pitch").back().args[1], 1.0, 1e-12) << "0.9 + random(0.2) at half its range";
    EXPECT_DOUBLE_EQ(Num(p, "ammo_34"), 0);
    EXPECT_DOUBLE_EQ(Num(p, "weapon"), 0);
    ASSERT_EQ(Count(Obj::obj_implosion), rings + 1);
    CInstance* ring = All(Obj::obj_implosion).back();
    EXPECT_DOUBLE_EQ(Num(ring, "size"), 20);
    EXPECT_DOUBLE_EQ(Num(ring, "rate"), 3);
    EXPECT_EQ(Count(Obj::obj_lightupshoe_circle), circles + 1);
}

TEST_F(GuardsTest, AFootfallOnTheSandboxKicksUpFourPuffsForEveryThreeOfSpeed)
{
    harness->Create(Obj::obj_sandbox, 500, 500);
    const struct {
        double velocity;  // pixels a second; a sixtieth of it a step
        int puffs;
    } rows[] = {{84, 0}, {120, 4}, {276, 8}};  // speed 1.4: round(0.47) = 0; 2: 1; 4.6: 2
    for (const auto& row : rows) {
        SCOPED_TRACE(row.velocity);
        CInstance* p = Player(510, 510);
        PutB(p, "phy_linear_velocity_x", row.velocity);
        Ctx c(p, p, "test");
        Set(c, V::footmove, 1);  // the next step is a footfall
        const int before = Count(Obj::obj_sand_dust);
        player::step::Footsteps(c);
        EXPECT_DOUBLE_EQ(Num(p, "footstep"), -1);
        EXPECT_EQ(Count(Obj::obj_sand_dust), before + row.puffs);
    }
    CInstance* away = Player(1500, 1500);
    PutB(away, "phy_linear_velocity_x", 276);
    Ctx c(away, away, "test");
    Set(c, V::footmove, 1);
    const int before = Count(Obj::obj_sand_dust);
    player::step::Footsteps(c);
    EXPECT_EQ(Count(Obj::obj_sand_dust), before) << "off the sandbox";
}

// ---- Trash can ----------------------------------------------------------------------------

TEST_F(GuardsTest, ATrashCanIsShovedAwayFromTheTouchAHundredPerPixel)
{
    CInstance* can = Spawn(Obj::obj_trashcan, 300, 200);
    CInstance* player = Player(320, 200);
    CInstance* enemy = Enemy(300, 230);
    BuiltinRecorder rec({"physics_apply_impulse"});
    Ctx c(can, can, "test");
    const double cx = GetB(c, KWL_BVAR("phy_collision_x"), 0).real();
    const double cy = GetB(c, KWL_BVAR("phy_collision_y"), 0).real();
    kwl_Object_obj_trashcan_Collision_0(can, player);
    kwl_Object_obj_trashcan_Collision_12(can, enemy);
    const std::vector<Call> pushes = rec.Of("physics_apply_impulse");
    ASSERT_EQ(pushes.size(), 2u);
    for (const Call& push : pushes)
        EXPECT_EQ(push.args, (std::vector<double>{300, 200, (cx - 300) * -100, (cy - 200) * -100}));
}

// ---- Worm boss head -----------------------------------------------------------------------

TEST_F(GuardsTest, WormHeadThrustsBacksOffFleesAndBurstsByItsLife)
{
    SetOn(ctrl->id, V::boss_wave, 1);
    CInstance* target = Player(1400, 850);
    CInstance* head = Spawn(Obj::obj_enemy_boss_worm, 1004, 850);
    ASSERT_TRUE(head);
    Ctx c(head, head, "test");
    Set(c, V::born, 1);
    Set(c, V::target_id, double(target->id));
    Set(c, V::just_shot, 0);
    BuiltinRecorder rec({"physics_apply_local_impulse", "physics_apply_angular_impulse", "random", "choose"},
                        BuiltinRecorder::Answering{2, AnswerInputOrFraction});
    const auto thrusts = [&] {
        std::vector<std::vector<double>> out;
        for (const Call& call : rec.Of("physics_apply_local_impulse"))
            if (call.self == head->id) out.push_back(call.args);
        return out;
    };
    const auto turnedBy50 = [&] {
        for (const Call& call : rec.Of("physics_apply_angular_impulse"))
            if (call.self == head->id && call.args[0] == 50) return true;
        return false;
    };
    const auto step = [&] {
        rec.Clear();
        kwl_Object_obj_enemy_boss_worm_Step_0(head, head);
    };
    const double k47 = 1 + 2 * (1 - 4.0 / 7);  // a worm at 4 of 7

    // Full life, no dash, no burst: the plain thrust.
    step();
    EXPECT_EQ(thrusts(), (std::vector<std::vector<double>>{{0, 0, 690, 0}}));
    EXPECT_DOUBLE_EQ(Num(head, "am_shooting"), 0);

    // Backing off a prop: a turn and a push back and aside while strafe is above 0.15.
    Set(c, V::strafe, 1);
    step();
    EXPECT_NEAR(Num(head, "strafe"), 0.97, 1e-12);
    EXPECT_TRUE(turnedBy50());
    EXPECT_EQ(thrusts(), (std::vector<std::vector<double>>{{0, 0, -1100, -1100}, {0, 0, 690, 0}}));
    Set(c, V::strafe, 0.18);
    step();
    EXPECT_FALSE(turnedBy50()) << "0.15 left: no more back-off";
    EXPECT_EQ(thrusts().size(), 1u);

    // Fleeing at 4 of 7: stronger by the life lost, no dash.
    Set(c, V::my_hp, 4);
    Set(c, V::runaway, 1);
    BuiltinRecorder::Fraction() = 0.95;  // above 0.94 + 0.045 f only at full life
    step();
    EXPECT_NEAR(Num(head, "runaway"), 0.96, 1e-12);
    ASSERT_EQ(thrusts().size(), 1u);
    EXPECT_NEAR(thrusts()[0][2], 950 * k47, 1e-9);

    // Not fleeing: the thrust, the dash above 0.98 and a burst above 0.94 + 0.045 f.
    Set(c, V::runaway, 0);
    BuiltinRecorder::Fraction() = 0.99;
    step();
    ASSERT_EQ(thrusts().size(), 2u);
    EXPECT_NEAR(thrusts()[0][2], 690 * k47, 1e-9);
    EXPECT_NEAR(thrusts()[1][2], 10000 * k47, 1e-9);
    EXPECT_DOUBLE_EQ(Num(head, "am_shooting"), 1);
    EXPECT_DOUBLE_EQ(Num(head, "burst"), 8);
    EXPECT_DOUBLE_EQ(Num(head, "just_shot"), 1);
    // The charge grows by 1 + the life lost; a shot at the rate.
    BuiltinRecorder::Fraction() = 0.5;
    const int bolts = Count(Obj::obj_flame_bullet_dragon);
    step();
    EXPECT_NEAR(Num(head, "shoot_now"), 1 + 3.0 / 7, 1e-12);
    EXPECT_NEAR(Num(head, "just_shot"), 0.95, 1e-12);
    EXPECT_EQ(Count(Obj::obj_flame_bullet_dragon), bolts);
    step();
    EXPECT_EQ(Count(Obj::obj_flame_bullet_dragon), bolts + 1);
    EXPECT_DOUBLE_EQ(Num(head, "shoot_now"), 0);
    EXPECT_DOUBLE_EQ(Num(head, "burst"), 7);
    // At the burst's end, a chance of 0.06 - 0.045 f per step: none at 0.985 with f = 1.
    Set(c, V::my_hp, 7);
    Set(c, V::am_shooting, 0);
    BuiltinRecorder::Fraction() = 0.985;
    step();
    EXPECT_DOUBLE_EQ(Num(head, "am_shooting"), 0);
    BuiltinRecorder::Fraction() = 0.986;
    step();
    EXPECT_DOUBLE_EQ(Num(head, "am_shooting"), 1);
}

// ---- Wizard bolt --------------------------------------------------------------------------

TEST_F(GuardsTest, AWizardBoltIsDrawnAtHeightThirtyInAGlowOfEightToTen)
{
    CInstance* bolt = Spawn(Obj::obj_bullet_wiz, 300, 400);
    for (const double fraction : {0.0, 0.999}) {
        SCOPED_TRACE(fraction);
        BuiltinRecorder::Fraction() = fraction;
        BuiltinRecorder rec({"d3d_model_draw", "d3d_draw_block", "random"},
                            BuiltinRecorder::Answering{2, AnswerInputOrFraction});
        Instance_PerformEvent(bolt, bolt, EVENT_DRAW, 0);
        ASSERT_EQ(rec.Of("d3d_model_draw").size(), 1u);
        const std::vector<double> cube = rec.Of("d3d_model_draw")[0].args;
        EXPECT_DOUBLE_EQ(cube[1], 300);
        EXPECT_DOUBLE_EQ(cube[2], 400);
        EXPECT_DOUBLE_EQ(cube[3], 30);
        ASSERT_EQ(rec.Of("d3d_draw_block").size(), 1u);
        const std::vector<double> glow = rec.Of("d3d_draw_block")[0].args;
        const double half = 8 + 2 * fraction;
        EXPECT_NEAR(glow[0], 300 - half, 1e-9);
        EXPECT_NEAR(glow[1], 400 - half, 1e-9);
        EXPECT_NEAR(glow[2], 30 - half, 1e-9);
        EXPECT_NEAR(glow[3], 300 + half, 1e-9);
        EXPECT_NEAR(glow[4], 400 + half, 1e-9);
        EXPECT_NEAR(glow[5], 30 + half, 1e-9);
    }
}
