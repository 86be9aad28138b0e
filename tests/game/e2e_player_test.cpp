// A human player in a whole match on the real engine, driven as a person
// drives it: key and mouse messages through the window procedure, a gamepad
// through the pad back end that the engine polls every step. Slot 1 is
// human (keyboard and mouse, or the pad it took on the title page), the other
// three slots start as computer teammates.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/graphics/display.h"
#include "engine/graphics/window.h"
#include "engine/input/io_state.h"
#include "engine/os/window.h"
#include "engine/world/instance.h"
#include "game/weapons/weapon_shot.h"
#include "tests/input/input_fixture.h"
#include "tests/support/key_codes.h"
#include "tests/support/match_runner.h"

using namespace kwl;

namespace {

constexpr uint16_t PadStart = 0x0010;
constexpr uint16_t PadA = 0x1000;
constexpr int32_t MarshmallowGun = 2;
// The centre of the match runner's 1920 x 1080 window.
constexpr int32_t CentreX = 960, CentreY = 540;

void Key(int32_t key, bool down)
{
    OsEvent e{};
    e.kind = down ? OSEV_KEYDOWN : OSEV_KEYUP;
    e.key = key;
    Window_Proc(e);
}

void MouseButton(int32_t button, bool down)
{
    OsEvent e{};
    e.kind = down ? OSEV_MOUSEDOWN : OSEV_MOUSEUP;
    e.button = button;
    Window_Proc(e);
}

void MouseTo(int32_t x, int32_t y)
{
    OsEvent e{};
    e.kind = OSEV_MOUSEMOVE;
    e.x = x;
    e.y = y;
    Window_Proc(e);
}

double Num(CInstance* p, VariableId id, int32_t index = -1)
{
    const Val v = MatchRunner::Read(p, id, index);
    return v.isReal() ? v.real() : std::nan("");
}
double PosX(CInstance* p) { return GetOfB(p->id, KWL_BVAR("x")).real(); }
double PosY(CInstance* p) { return GetOfB(p->id, KWL_BVAR("y")).real(); }
double Speed(CInstance* p) { return GetOfB(p->id, KWL_BVAR("phy_speed")).real(); }
double SpeedX(CInstance* p) { return GetOfB(p->id, KWL_BVAR("phy_speed_x")).real(); }
double SpeedY(CInstance* p) { return GetOfB(p->id, KWL_BVAR("phy_speed_y")).real(); }

// Instances of the object within `radius` of the player.
int32_t Near(CInstance* p, int32_t object, double radius)
{
    int32_t n = 0;
    for (int32_t k = 0; k < MatchRunner::Count(object); ++k) {
        CInstance* i = MatchRunner::Find(object, k);
        if (std::hypot(PosX(i) - PosX(p), PosY(i) - PosY(p)) <= radius) ++n;
    }
    return n;
}

// How far a move of (dx, dy) went along the diagonal (sx, sy), sx and sy each -1 or 1.
double Along(double dx, double dy, int sx, int sy) { return (dx * sx + dy * sy) / std::sqrt(2.0); }

// A match on the suburb map with slot 1 human and a pad plugged in on a
// desktop (XInput slot 0), nobody holding anything.
class PlayerMatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        runner = std::make_unique<MatchRunner>(KW_GAME_DATA);
        MatchRunner::SetDrawing(false);
        pads = std::make_unique<ScriptedPadTable>(true);
        pads->pads.present[0] = true;
        pads->Create();
    }
    void TearDown() override
    {
        for (int32_t key : {int32_t('W'), int32_t('A'), int32_t('S'), int32_t('D'), VkShift, int32_t('4')})
            Key(key, false);
        pads.reset();
        runner.reset();
    }

    // Slot 1 human, three computer teammates, through the opening weapon
    // choice. With `padOnTitle` the pad's Start answers the title page first,
    // which makes it the main player's pad; otherwise no pad is registered
    // and slot 1 plays on keyboard and mouse.
    void StartMatch(bool padOnTitle)
    {
        if (padOnTitle) {
            ASSERT_TRUE(runner->EnterMenu()) << runner->Error();
            for (int32_t f = 0; f < 300 && GetGlobal(V::gp_w, 0, 0).real() != 0; ++f) {
                pads->pads.xinput[0] = XInputPadState{uint16_t(f % 2 ? PadStart : 0), 0, 0, 0, 0, 0, 0};
                runner->Step();
            }
            pads->pads.xinput[0] = XInputPadState{};
            ASSERT_EQ(GetGlobal(V::gp_w, 0, 0).real(), 0);
        }
        MatchSetup setup;
        setup.bots = 3;
        ASSERT_TRUE(runner->Start(setup)) << runner->Error();
        // The session seeds its random numbers from the clock; a fixed seed
        // makes the teammates and enemies act alike on every run.
        Ctx c(nullptr, nullptr, "test");
        CallBuiltin(c, KWL_BUILTIN("random_set_seed"), {Val(20261214)});
        p1 = runner->Player(1);
        ASSERT_NE(p1, nullptr);
        // The match opens with a weapon choice, which pauses it until the
        // player holds Space (or A on the pad) on a card.
        for (int32_t s = 0; s < 120 && MatchRunner::Count(Obj::obj_upgrade_screen) == 0; ++s) Run(1);
        ASSERT_EQ(MatchRunner::Count(Obj::obj_upgrade_screen), 1);
        EXPECT_EQ(GetGlobal(V::game_pause).real(), 1);
        HoldChoose(padOnTitle, true);
        for (int32_t s = 0; s < 300 && MatchRunner::Count(Obj::obj_upgrade_screen) > 0; ++s) Run(1);
        HoldChoose(padOnTitle, false);
        ASSERT_EQ(MatchRunner::Count(Obj::obj_upgrade_screen), 0);
        ASSERT_EQ(GetGlobal(V::game_pause).real(), 0);
        Run(30);
    }
    static bool ChoiceOpen()
    {
        return MatchRunner::Count(Obj::obj_upgrade_screen) + MatchRunner::Count(Obj::obj_dream_screen) > 0;
    }
    void HoldChoose(bool pad, bool down)
    {
        if (pad)
            pads->pads.xinput[0] = XInputPadState{uint16_t(down ? PadA : 0), 0, 0, 0, 0, 0, 0};
        else
            Key(' ', down);
    }
    void Run(int32_t steps)
    {
        runner->Run(steps, false);
        ASSERT_TRUE(runner->Report().errors.empty()) << runner->Report().Summary();
    }
    void Rest() { Run(90); }
    void Stick(int16_t lx, int16_t ly) { pads->pads.xinput[0] = XInputPadState{0, 0, 0, lx, ly, 0, 0}; }

    // Holding an input (hold(true) ... hold(false)) speeds the player up along
    // the diagonal (sx, sy) at once and carries it along over 20 steps
    // (where scenery may deflect it); or, with `moves` false, leaves it be.
    void ExpectMove(CInstance* p, const std::function<void(bool)>& hold, int sx, int sy, bool moves = true)
    {
        const double x0 = PosX(p), y0 = PosY(p), vx0 = SpeedX(p), vy0 = SpeedY(p);
        hold(true);
        Run(4);
        const double vx = SpeedX(p) - vx0, vy = SpeedY(p) - vy0;
        if (moves) {
            EXPECT_GT(vx * sx, 0.4) << vx << ", " << vy;
            EXPECT_GT(vy * sy, 0.4) << vx << ", " << vy;
        } else {
            EXPECT_LT(std::hypot(vx, vy), 0.1) << vx << ", " << vy;
        }
        Run(16);
        const double dx = PosX(p) - x0, dy = PosY(p) - y0;
        if (moves) {
            EXPECT_GT(Along(dx, dy, sx, sy), 15) << dx << ", " << dy;
        }
        hold(false);
        Rest();
    }

    std::unique_ptr<MatchRunner> runner;
    std::unique_ptr<ScriptedPadTable> pads;
    CInstance* p1 = nullptr;
};

TEST_F(PlayerMatch, KeysWalkInTheHeldDirectionShiftDashesTheMouseAimsAndFires)
{
    ASSERT_NO_FATAL_FAILURE(StartMatch(false));
    EXPECT_EQ(Num(p1, V::ai_on), 0);
    EXPECT_EQ(Num(p1, V::controller), 0);
    EXPECT_EQ(Num(p1, V::controller_id), -1);
    for (int32_t n = 2; n <= 4; ++n) EXPECT_EQ(Num(runner->Player(n), V::ai_on), 1) << n;
    EXPECT_EQ(Num(p1, V::dead), 0);

    // The overview camera looks along a diagonal: W pushes along (+x, -y),
    // D along (+x, +y), S and A the opposite ways.
    const struct {
        int32_t key;
        int sx, sy;
    } walks[] = {{'D', 1, 1}, {'S', -1, 1}, {'A', -1, -1}, {'W', 1, -1}};
    for (const auto& w : walks) {
        SCOPED_TRACE(char(w.key));
        ExpectMove(p1, [&](bool down) { Key(w.key, down); }, w.sx, w.sy);
        EXPECT_EQ(Num(p1, V::movekey_pressed), 0);
    }

    // Walking up to full speed, then Shift: the dash timer starts at 30 and
    // the body gets a burst far beyond walking speed, with a hop.
    Key('W', true);
    Run(40);
    const double walking = Speed(p1);
    EXPECT_GT(walking, 0.5);
    EXPECT_LE(Num(p1, V::sprint_timer), 0);
    const int32_t prints = Near(p1, Obj::obj_feettrail, 60);
    Key(VkShift, true);
    Run(1);
    EXPECT_EQ(Num(p1, V::sprint_timer), 30);
    EXPECT_GT(Num(p1, V::z), 0);
    Run(1);
    EXPECT_GT(Speed(p1), 3 * walking);
    EXPECT_EQ(Num(p1, V::sprint_timer), 29);
    // The dash window leaves footprints; Shift held does not dash again.
    EXPECT_GE(Near(p1, Obj::obj_feettrail, 60), prints + 2);
    Run(27);
    EXPECT_EQ(Num(p1, V::sprint_timer), 2);
    Key(VkShift, false);
    Run(2);
    EXPECT_EQ(Num(p1, V::sprint_timer), 0);
    // Pressed again once the timer is out: a second dash.
    Key(VkShift, true);
    Run(1);
    EXPECT_EQ(Num(p1, V::sprint_timer), 30);
    Key(VkShift, false);
    Key('W', false);
    Rest();

    // The mouse aims around the centre of the display: right of it is 0
    // degrees, above it 90, both turned by the view's 135.
    MouseTo(CentreX + 200, CentreY);
    Run(1);
    EXPECT_NEAR(Num(p1, V::shoot_rot), 135, 1e-9);
    MouseTo(CentreX, CentreY - 80);
    Run(1);
    EXPECT_NEAR(Num(p1, V::shoot_rot), 225, 1e-9);
    // Within 6 pixels of the centre the aim stays.
    MouseTo(CentreX + 5, CentreY + 5);
    Run(1);
    EXPECT_NEAR(Num(p1, V::shoot_rot), 225, 1e-9);

    // The left button fires the weapon in hand.
    MatchRunner::Arm(p1, MarshmallowGun);
    const double full = Num(p1, Weapons::AmmoVar(MarshmallowGun));
    Run(2);
    EXPECT_EQ(Num(p1, Weapons::AmmoVar(MarshmallowGun)), full);
    MouseButton(1, true);
    Run(30);
    MouseButton(1, false);
    EXPECT_LT(Num(p1, Weapons::AmmoVar(MarshmallowGun)), full);

    // With BLINKY, Shift jumps 100 ahead near a portal zone, but not into a
    // wall (the mend of the blink): facing the house east of it from 60 px
    // away, the jump would end 40 inside its body; the dash goes on without
    // it and the player stays outside. Facing away, it jumps.
    CInstance* house = nullptr;
    for (int32_t k = 0; k < MatchRunner::Count(Obj::obj_house1); ++k) {
        CInstance* h = MatchRunner::Find(Obj::obj_house1, k);
        if (h->object_index == Obj::obj_house1 && std::hypot(PosX(h) - 1568, PosY(h) - 897) < 1) house = h;
    }
    ASSERT_NE(house, nullptr);
    const auto inside = [&] {
        const double x = PosX(p1), y = PosY(p1);
        return x > GetOfB(house->id, KWL_BVAR("bbox_left")).real() && x < GetOfB(house->id, KWL_BVAR("bbox_right")).real() &&
               y > GetOfB(house->id, KWL_BVAR("bbox_top")).real() && y < GetOfB(house->id, KWL_BVAR("bbox_bottom")).real();
    };
    SetOn(Obj::obj_ctrl, V::dream_pool, Val(1), ArrayIndex_Make(31, 2));
    for (const double facing : {0.0, 180.0}) {
        SCOPED_TRACE(facing);
        Ctx c(p1, p1, "test");
        SetB(c, KWL_BVAR("phy_position_x"), 1472 - 60.0);
        SetB(c, KWL_BVAR("phy_position_y"), 897.0);
        SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0.0);
        SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0.0);
        SetB(c, KWL_BVAR("phy_rotation"), facing);
        MatchRunner::Write(p1, V::hp, Val(100));
        Rest();
        ASSERT_LE(Num(p1, V::sprint_timer), 0);
        // Put back where it was put, still: an enemy of the wave that came
        // to it while it rested pressed it off its place.
        SetB(c, KWL_BVAR("phy_position_x"), 1472 - 60.0);
        SetB(c, KWL_BVAR("phy_position_y"), 897.0);
        SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0.0);
        SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0.0);
        const double x0 = GetOfB(p1->id, KWL_BVAR("phy_position_x")).real();
        // The trail a blink leaves where it starts (the teammates blink too).
        const auto trails = [&] {
            int32_t n = 0;
            for (int32_t k = 0; k < MatchRunner::Count(Obj::obj_playerblinktrail); ++k) {
                CInstance* t = MatchRunner::Find(Obj::obj_playerblinktrail, k);
                if (std::hypot(PosX(t) - x0, PosY(t) - 897) < 10) ++n;
            }
            return n;
        };
        const int32_t before = trails();
        Key(VkShift, true);
        Run(1);
        Key(VkShift, false);
        EXPECT_EQ(Num(p1, V::sprint_timer), 30);
        EXPECT_EQ(trails(), before + 1);
        if (facing == 0) {
            // Pushed on towards the house's face, never inside.
            EXPECT_LT(PosX(p1) - x0, 30);
            for (int32_t s = 0; s <= 30 && !inside(); ++s) Run(1);
            EXPECT_FALSE(inside()) << PosX(p1) << ", " << PosY(p1);
        } else {
            EXPECT_LT(PosX(p1) - x0, -100);
        }
    }
}

TEST_F(PlayerMatch, APadOnTheDesktopHotJoinsAComputerSlotThatItsSticksMoveAndAimAndItsTriggerFires)
{
    ASSERT_NO_FATAL_FAILURE(StartMatch(false));
    EXPECT_EQ(GetGlobal(V::gp_w, 0, 0).real(), -1);
    CInstance* p2 = runner->Player(2);
    ASSERT_NE(p2, nullptr);
    ASSERT_EQ(Num(p2, V::ai_on), 1);

    // Start on the free pad: the first computer slot in step order takes it.
    pads->pads.xinput[0] = XInputPadState{PadStart, 0, 0, 0, 0, 0, 0};
    Run(1);
    pads->pads.xinput[0] = XInputPadState{};
    EXPECT_EQ(Num(p2, V::ai_on), 0);
    EXPECT_EQ(Num(p2, V::controller_id), 0);
    EXPECT_EQ(Num(p2, V::controller), 1);
    EXPECT_EQ(GetGlobal(V::gp_w, 0, 0).real(), 1);
    EXPECT_GT(Num(p2, V::just_joined_fd), 0.9);
    EXPECT_EQ(Num(runner->Ctrl(), V::just_joined_plyr), 2);
    EXPECT_EQ(Num(runner->Player(3), V::ai_on), 1);
    // The join's Start press does not pause the match.
    Run(1);
    EXPECT_EQ(GetGlobal(V::game_pause).real(), 0);
    Rest();

    // Left stick up: along (+x, -y) in the overview camera; then right.
    ExpectMove(p2, [&](bool down) { Stick(0, down ? 32767 : 0); }, 1, -1);
    ExpectMove(p2, [&](bool down) { Stick(down ? 32767 : 0, 0); }, 1, 1);

    // Right stick to the right aims at 0 + 135; released, the aim stays.
    pads->pads.xinput[0] = XInputPadState{0, 0, 0, 0, 0, 32767, 0};
    Run(1);
    EXPECT_NEAR(Num(p2, V::shoot_rot), 135, 1e-3);
    pads->pads.xinput[0] = XInputPadState{0, 0, 0, 0, 0, 0, 32767};
    Run(1);
    EXPECT_NEAR(Num(p2, V::shoot_rot), 225, 1e-3);
    pads->pads.xinput[0] = XInputPadState{};
    Run(1);
    EXPECT_NEAR(Num(p2, V::shoot_rot), 225, 1e-3);

    // A dashes the pad player.
    Run(30);
    pads->pads.xinput[0] = XInputPadState{PadA, 0, 0, 0, 0, 0, 0};
    Run(1);
    pads->pads.xinput[0] = XInputPadState{};
    EXPECT_EQ(Num(p2, V::sprint_timer), 30);

    // The right trigger fires the weapon in hand.
    MatchRunner::Arm(p2, MarshmallowGun);
    const double full = Num(p2, Weapons::AmmoVar(MarshmallowGun));
    pads->pads.xinput[0] = XInputPadState{0, 0, 255, 0, 0, 0, 0};
    Run(30);
    pads->pads.xinput[0] = XInputPadState{};
    EXPECT_LT(Num(p2, Weapons::AmmoVar(MarshmallowGun)), full);
}

TEST_F(PlayerMatch, AnEnemyTouchingThePlayerHurtsItEnoughHitsDownItAndATeammateRevivesIt)
{
    ASSERT_NO_FATAL_FAILURE(StartMatch(false));
    const double maxHp = Num(p1, V::max_hp);
    ASSERT_EQ(Num(p1, V::hp), maxHp);
    Ctx c(runner->Ctrl(), runner->Ctrl(), "test");
    // One of the game's robots dropped beside the player: its body hits for
    // 11 on contact, or its fist for 10 first; then the hit spell holds
    // further hits off for 20 steps.
    std::vector<int32_t> dropped;
    auto dropEnemy = [&] {
        dropped.push_back(
            CallBuiltin(c, KWL_BUILTIN("instance_create"), {PosX(p1) + 10, PosY(p1), Obj::obj_enemy_robo}).i32());
    };
    dropEnemy();
    int32_t steps = 0;
    while (Num(p1, V::hp) == maxHp && steps < 60) {
        Run(1);
        ++steps;
    }
    const double hit = maxHp - Num(p1, V::hp);
    EXPECT_TRUE(hit == 11 || hit == 10) << hit << " in " << steps << " steps";
    EXPECT_EQ(Num(p1, V::hurt), 1);
    EXPECT_EQ(Num(p1, V::dead), 0);
    Run(1);
    EXPECT_NEAR(Num(p1, V::hurt), 0.95, 1e-9);
    Run(18);
    EXPECT_NEAR(Num(p1, V::hurt), 0.05, 1e-9);
    EXPECT_EQ(Num(p1, V::hp), maxHp - hit);

    // Enemies keep coming at the player until it is down.
    for (steps = 0; Num(p1, V::dead) == 0 && steps < 2000; ++steps) {
        if (steps % 30 == 0) dropEnemy();
        Run(1);
    }
    ASSERT_EQ(Num(p1, V::dead), 1) << "hp " << Num(p1, V::hp);
    EXPECT_LE(Num(p1, V::hp), 0);
    EXPECT_EQ(Num(p1, V::weapon), 0);
    EXPECT_EQ(Num(p1, V::stat_downs), 1);
    EXPECT_EQ(Num(runner->Ctrl(), V::just_downed_plyr), 1);
    // Teammates are still up: the match goes on.
    EXPECT_EQ(MatchRunner::Count(Obj::obj_endgamemenu), 0);
    // Down, the player takes no more hits.
    const double hp = Num(p1, V::hp);
    dropEnemy();
    Run(30);
    EXPECT_EQ(Num(p1, V::hp), hp);
    // A computer teammate comes over and stands the player up again (the
    // player takes the choices that waves ending on the way offer). Bots do
    // not come to revive among enemies, so the ones dropped here go first.
    for (int32_t id : dropped)
        for (With w(c, id); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
    // The night's own enemies still come: now and then they downed all three
    // teammates first and the match was lost before anyone came over, or kept
    // within reach of the bots for thousands of steps, so that none set out.
    // The teammates are kept whole and the night's enemies taken away as they
    // come, which leaves how the bots revive as the game has it.
    for (steps = 0; Num(p1, V::dead) == 1 && steps < 3000; ++steps) {
        for (int32_t n = 2; n <= 4; ++n) {
            CInstance* mate = runner->Player(n);
            SetOn(mate->id, V::hp, Val(Num(mate, V::max_hp)));
        }
        for (With w(c, Obj::obj_enemy); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
        Run(1);
        Key(' ', ChoiceOpen());
    }
    EXPECT_EQ(Num(p1, V::dead), 0) << "still down after " << steps << " steps";
    EXPECT_GT(Num(p1, V::hp), 0);
}

// V downs every standing player at once: each down reads the count of
// living players the match step made before, so without a look at the
// others the last one down would not end the match and it would stand
// still with nobody left to revive anyone.
TEST_F(PlayerMatch, WhenEveryPlayerGoesDownInOneStepTheMatchIsLost)
{
    ASSERT_NO_FATAL_FAILURE(StartMatch(false));
    Key('V', true);
    Run(1);
    Key('V', false);
    for (int32_t n = 1; n <= 4; ++n) EXPECT_EQ(Num(runner->Player(n), V::dead), 1) << n;
    EXPECT_EQ(MatchRunner::Count(Obj::obj_endgamemenu), 1);
    // The time survived is recorded (the match clock starts at -600, so
    // this early in the match it is still below 0).
    EXPECT_NE(Num(MatchRunner::Find(Obj::obj_ctrlp), V::stat_timelasted), 0);
    Run(60);
    EXPECT_TRUE(runner->Report().defeat);
}

// A desktop player who answers the title page with the pad plays player 1 on
// it (the options leave keyboard and mouse off); key 4 hands player 1 to the
// keyboard and back.
TEST_F(PlayerMatch, APadTakenOnTheTitlePageDrivesPlayerOneAndKey4SwitchesToTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(StartMatch(true));
    EXPECT_EQ(Num(p1, V::ai_on), 0);
    EXPECT_EQ(Num(p1, V::controller_id), 0);
    EXPECT_EQ(Num(p1, V::controller), 1);
    auto stickUp = [&](bool down) { Stick(0, down ? 32767 : 0); };
    auto keyW = [&](bool down) { Key('W', down); };
    ExpectMove(p1, stickUp, 1, -1);
    ExpectMove(p1, keyW, 1, -1, false);

    Key('4', true);
    Run(1);
    Key('4', false);
    EXPECT_EQ(Num(p1, V::controller), 0);
    ExpectMove(p1, keyW, 1, -1);
    ExpectMove(p1, stickUp, 1, -1, false);

    Key('4', true);
    Run(1);
    Key('4', false);
    EXPECT_EQ(Num(p1, V::controller), 1);
    ExpectMove(p1, [&](bool down) { Stick(0, down ? -32767 : 0); }, -1, 1);
    // Start pauses the match once the player is in.
    pads->pads.xinput[0] = XInputPadState{PadStart, 0, 0, 0, 0, 0, 0};
    Run(1);
    pads->pads.xinput[0] = XInputPadState{};
    EXPECT_EQ(GetGlobal(V::game_pause).real(), 1);
    EXPECT_EQ(MatchRunner::Count(Obj::obj_ingamemenu), 1);
}

// A hit rumbles the pad of a human player for 8 steps, at half strength.
TEST_F(PlayerMatch, AHitRumblesThePadPlayersPadBriefly)
{
    ASSERT_NO_FATAL_FAILURE(StartMatch(true));
    const double maxHp = Num(p1, V::max_hp);
    Ctx c(runner->Ctrl(), runner->Ctrl(), "test");
    CallBuiltin(c, KWL_BUILTIN("instance_create"), {PosX(p1) + 10, PosY(p1), Obj::obj_enemy_robo});
    for (int32_t s = 0; s < 60 && Num(p1, V::hp) == maxHp; ++s) Run(1);
    ASSERT_LT(Num(p1, V::hp), maxHp);
    EXPECT_EQ(pads->pads.vibration[0][0], 0);
    Run(1);  // the pads are polled, and told the motor speeds, at the start of a step
    EXPECT_NEAR(pads->pads.vibration[0][0], 32767, 1);
    EXPECT_NEAR(pads->pads.vibration[0][1], 32767, 1);
    Run(8);
    EXPECT_EQ(pads->pads.vibration[0][0], 0);
    EXPECT_EQ(pads->pads.vibration[0][1], 0);
}

}  // namespace
