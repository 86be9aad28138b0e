// The held melee weapons on the real engine with the game's data: per weapon
// its Create values, the swing window over Step events, its removal, the
// gated hit feedback on walls and enemies; the fists' and gloves' punches and
// the hammer's slam over a circle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/world/archive.h"
#include "engine/world/builtin_variables.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/object.h"
#include "engine/world/variable_access.h"
#include "tests/support/builtin_recorder.h"
#include "tests/support/held_weapons_match.h"

using namespace kwl;

namespace {

class MeleeTest : public HeldWeaponsMatchTest {
protected:
    // A human player holding `weapon` with ammunition, facing 180 (shoot_rot 0).
    CInstance* Owner(double weapon, VariableId ammo = -1)
    {
        CInstance* p = harness->Create(Obj::obj_player, 300, 300);
        SetOn(p->id, V::weapon, weapon);
        if (ammo >= 0) SetOn(p->id, ammo, 10);
        SetOn(p->id, V::dead, 0);
        SetOn(p->id, V::ai_on, 0);
        SetOn(p->id, V::shoot_rot, 0);
        SetOn(p->id, V::footmove, 0);
        SetOn(p->id, V::hurt, 0);
        SetOn(p->id, V::hp, 100);
        SetOn(p->id, V::max_hp, 100);
        Player(p);
        Put(p, "alarm", -1, 0);
        return p;
    }
    // What a player's Create gives it that the weapons read.
    static void Player(CInstance* p)
    {
        Ctx c(p, p, "test");
        for (VariableId v : {V::z, V::controller_id, V::tex_white, V::hud_col, V::footmove}) Set(c, v, 0);
        for (VariableId e : {V::sfx_p_1, V::sfx_p_2}) Set(c, e, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
    }
    // A held object created as the weapons script makes it.
    CInstance* Held(int32_t object, CInstance* owner)
    {
        CInstance* w = Spawn(object, 300, 300);
        SetOn(w->id, V::player_id, owner->id);
        return w;
    }
};

struct SwungRow {
    int32_t object;
    double kind;
    VariableId flag, ammo;
    const char* timer;
    int swingSteps;      // steps with hurtstuff 1 after gogogo = 1
    int32_t trail;       // -1 for none
    double wallGate;     // alarm 1 after a wall sound
    double enemyGate;    // alarm 1 after an enemy sound, -1 when ungated
};
const SwungRow kSwung[] = {
    {Obj::obj_sword, 3, V::sworded, V::ammo_3, "sworddmgtimer", 20, Obj::obj_swordtrail, 60, -1},
    {Obj::obj_bat, 22, V::batted, V::ammo_22, "batdmgtimer", 14, Obj::obj_battrail, 60, 30},
    {Obj::obj_pillow, 26, V::pillowed, V::ammo_26, "pillowdmgtimer", 14, -1, 20, 20},
};

}  // namespace

TEST_F(MeleeTest, ASwungWeaponHurtsForItsSwingWindowAndLeavesItsTrail)
{
    for (const SwungRow& r : kSwung) {
        SCOPED_TRACE(r.object);
        CInstance* owner = Owner(r.kind, r.ammo);
        CInstance* w = Spawn(r.object, 300, 300);
        EXPECT_DOUBLE_EQ(Num(w, "player_id"), 0);
        EXPECT_DOUBLE_EQ(Num(w, r.timer), 1);
        EXPECT_DOUBLE_EQ(Num(w, "hurtstuff"), 0);
        EXPECT_DOUBLE_EQ(Num(w, "gogogo"), 0);
        if (r.object == Obj::obj_pillow) {
            EXPECT_DOUBLE_EQ(Num(w, "which_side"), 1);
        }
        SetOn(w->id, V::player_id, owner->id);
        // Held at the owner's facing: the sword's spring has nothing to turn,
        // so only the swing makes it hurt.
        Put(w, "phy_rotation", 0);
        SetOn(owner->id, V::shoot_rot, 180);
        Step(w);
        EXPECT_DOUBLE_EQ(Num(w, "hurtstuff"), 0);
        // Paused: the swing does not start to run.
        SetOn(w->id, V::gogogo, 1);
        SetGlobal(V::game_pause, 1);
        Step(w);
        EXPECT_DOUBLE_EQ(Num(w, "gogogo"), 1);
        SetGlobal(V::game_pause, 0);
        int hurting = 0;
        for (int i = 0; i < 40; ++i) {
            Step(w);
            if (Num(w, "hurtstuff") == 1) ++hurting;
        }
        EXPECT_EQ(hurting, r.swingSteps);
        if (r.trail >= 0) {
            EXPECT_EQ(Count(r.trail), r.swingSteps);
        }
        EXPECT_EQ(Count(Obj::obj_swordtrail) + Count(Obj::obj_battrail),
                  r.object == Obj::obj_pillow ? 0 : r.swingSteps);
        if (r.object == Obj::obj_sword) {
            EXPECT_DOUBLE_EQ(Num(owner, "swordisspinning"), 1);
        }
        Instance_PerformEvent(w, w, EVENT_DRAW, 0);
        Room_DeleteAllInstances(ActiveRoom);
        SetUp();
    }
}

// Each swung weapon is turned by a spring: the angle still to go to its
// target heading times its strength, at rest and mid-swing.
TEST_F(MeleeTest, ASwungWeaponsSpringTurnsItTowardItsTargetHeading)
{
    const struct {
        int32_t row;  // of kSwung
        double side, gogogo;
        double target, factor;  // beside the owner's facing (shoot_rot 30)
    } rows[] = {
        {0, 1, 0, 180, 500},   {0, 1, 0.5, 180, 500},     {1, 1, 0, 70, 300},        {1, 1, 0.5, 70 + 82.5, 690},
        {2, 1, 0, 70, 1500},   {2, -1, 0.5, -70 - 82.5, 2500},
    };
    for (const auto& row : rows) {
        const SwungRow& r = kSwung[row.row];
        SCOPED_TRACE(testing::Message() << r.object << " side " << row.side << " gogogo " << row.gogogo);
        CInstance* owner = Owner(r.kind, r.ammo);
        CInstance* w = Spawn(r.object, 300, 300);
        SetOn(w->id, V::player_id, owner->id);
        SetOn(owner->id, V::shoot_rot, 30);
        Put(w, "phy_rotation", 0);
        SetOn(w->id, V::gogogo, row.gogogo);
        if (r.object == Obj::obj_pillow) SetOn(w->id, V::which_side, row.side);
        BuiltinRecorder turns({"physics_apply_angular_impulse"});
        Step(w);
        double toGo = std::fmod(0 - (30 + row.target) + 540, 360) - 180;
        ASSERT_EQ(turns.Of("physics_apply_angular_impulse").size(), 1u);
        EXPECT_NEAR(turns.Of("physics_apply_angular_impulse")[0].args[0], toGo * row.factor, 1e-3);
        Room_DeleteAllInstances(ActiveRoom);
        SetUp();
    }
}

TEST_F(MeleeTest, ASwungWeaponLeavesWithTheWeaponEmptiesTheOwnerAndGoesWhenTheOwnerIsDown)
{
    for (const SwungRow& r : kSwung) {
        SCOPED_TRACE(r.object);
        // Another weapon: the flag is cleared and the weapon goes at once.
        CInstance* owner = Owner(r.kind, r.ammo);
        SetOn(owner->id, r.flag, 1);
        CInstance* w = Held(r.object, owner);
        SetOn(owner->id, V::weapon, 5);
        Step(w);
        EXPECT_TRUE(w->destroyed);
        EXPECT_DOUBLE_EQ(GetOf(owner->id, r.flag).real(), 0);
        // Out of ammunition: weapon 0 now, removed on the next Step.
        SetOn(owner->id, V::weapon, r.kind);
        SetOn(owner->id, r.ammo, 0);
        CInstance* w2 = Held(r.object, owner);
        Step(w2);
        EXPECT_FALSE(w2->destroyed);
        EXPECT_DOUBLE_EQ(GetOf(owner->id, V::weapon).real(), 0);
        Step(w2);
        EXPECT_TRUE(w2->destroyed);
        // Down, with both tests at once: destroyed once, no error.
        SetOn(owner->id, V::dead, 1);
        CInstance* w3 = Held(r.object, owner);
        Step(w3);
        EXPECT_TRUE(w3->destroyed);
        // Without an owner the Step does nothing.
        CInstance* orphan = Spawn(r.object, 300, 300);
        SetOn(orphan->id, V::player_id, 9999999);
        SetOn(orphan->id, V::gogogo, 1);
        Step(orphan);
        EXPECT_FALSE(orphan->destroyed);
        EXPECT_DOUBLE_EQ(Num(orphan, "gogogo"), 1);
        Instance_PerformEvent(orphan, orphan, EVENT_DRAW, 0);
    }
}

TEST_F(MeleeTest, ASwungWeaponsHitsOnWallsAndEnemiesAreGatedAndRumbleAHumanOwner)
{
    for (const SwungRow& r : kSwung) {
        SCOPED_TRACE(r.object);
        CInstance* owner = Owner(r.kind, r.ammo);
        CInstance* w = Held(r.object, owner);
        CInstance* wall = harness->Create(Obj::obj_wall, 320, 300);
        CInstance* enemy = Enemy(320, 300);
        const int featherBase = Count(Obj::obj_pillowfeathers);
        // Not hurting: nothing at all.
        Instance_PerformEvent(w, wall, EVENT_COLLISION, Obj::obj_wall);
        Instance_PerformEvent(w, enemy, EVENT_COLLISION, Obj::obj_enemy);
        EXPECT_DOUBLE_EQ(Num(w, "anticlip"), 0);
        EXPECT_DOUBLE_EQ(Num(owner, "alarm", 0), -1);
        EXPECT_DOUBLE_EQ(GetOf(ctrl->id, V::anticlip2).real(), 0);
        // Hurting, on a wall: one gated sound; the pillow puffs four feathers.
        SetOn(w->id, V::hurtstuff, 1);
        Instance_PerformEvent(w, wall, EVENT_COLLISION, Obj::obj_wall);
        EXPECT_DOUBLE_EQ(Num(w, "anticlip"), 1);
        EXPECT_DOUBLE_EQ(Num(w, "alarm", 1), r.wallGate);
        EXPECT_EQ(Count(Obj::obj_pillowfeathers) - featherBase, r.object == Obj::obj_pillow ? 4 : 0);
        Put(w, "alarm", 7, 1);
        Instance_PerformEvent(w, wall, EVENT_COLLISION, Obj::obj_wall);
        EXPECT_DOUBLE_EQ(Num(w, "alarm", 1), 7) << "the gate holds a second wall hit";
        Instance_PerformEvent(w, w, EVENT_ALARM, 1);
        EXPECT_DOUBLE_EQ(Num(w, "anticlip"), 0);
        // On an enemy: the rumble, the shared cry and its two-step gate.
        Instance_PerformEvent(w, enemy, EVENT_COLLISION, Obj::obj_enemy);
        EXPECT_DOUBLE_EQ(Num(owner, "alarm", 0), 5);
        EXPECT_DOUBLE_EQ(GetOf(ctrl->id, V::anticlip2).real(), 1);
        EXPECT_DOUBLE_EQ(Num(ctrl, "alarm", 2), 2);
        if (r.enemyGate > 0) {
            EXPECT_DOUBLE_EQ(Num(w, "anticlip"), 1);
            EXPECT_DOUBLE_EQ(Num(w, "alarm", 1), r.enemyGate);
        } else {
            EXPECT_DOUBLE_EQ(Num(w, "anticlip"), 0) << "the sword's enemy sound is ungated";
        }
        // The damage timer comes back with alarm 0.
        SetOn(w->id, GameHarness::VariableIdOf(r.timer), 0);
        Instance_PerformEvent(w, w, EVENT_ALARM, 0);
        EXPECT_DOUBLE_EQ(Num(w, r.timer), 1);
        // A bot owner's pad does not rumble.
        SetOn(owner->id, V::ai_on, 1);
        Put(owner, "alarm", -1, 0);
        Instance_PerformEvent(w, enemy, EVENT_COLLISION, Obj::obj_enemy);
        EXPECT_DOUBLE_EQ(Num(owner, "alarm", 0), -1);
        SetOn(ctrl->id, V::anticlip2, 0);
    }
}

TEST_F(MeleeTest, APillowMakesNoFeathersOnEnemiesOnceFiftyAreAlive)
{
    CInstance* owner = Owner(26, V::ammo_26);
    CInstance* w = Held(Obj::obj_pillow, owner);
    CInstance* enemy = Enemy(320, 300);
    SetOn(w->id, V::hurtstuff, 1);
    Instance_PerformEvent(w, enemy, EVENT_COLLISION, Obj::obj_enemy);
    EXPECT_EQ(Count(Obj::obj_pillowfeathers), 4);
    while (Count(Obj::obj_pillowfeathers) < 50) harness->Create(Obj::obj_pillowfeathers, 0, 0);
    Instance_PerformEvent(w, enemy, EVENT_COLLISION, Obj::obj_enemy);
    EXPECT_EQ(Count(Obj::obj_pillowfeathers), 50);
}

TEST_F(MeleeTest, AFistSwellsWithItsPunchAndOnlyAStrongPunchSparesItsOwner)
{
    const struct {
        int32_t object;
        double ai;  // the owner's ai_on: a bot's pad rumbles too, unlike with a swung weapon
    } fists[] = {{Obj::obj_fist_l, 0}, {Obj::obj_fist_r, 0}, {Obj::obj_fist_l, 1}};
    for (const auto& r : fists) {
        SCOPED_TRACE(testing::Message() << r.object << (r.ai > 0 ? " of a bot" : " of a human"));
        CInstance* owner = Owner(0);
        SetOn(owner->id, V::ai_on, r.ai);
        CInstance* f = Spawn(r.object, 300, 300);
        EXPECT_DOUBLE_EQ(Num(f, "player_id"), 0);
        EXPECT_DOUBLE_EQ(Num(f, "scl"), 1);
        EXPECT_DOUBLE_EQ(Num(f, "my_col"), 12632256);
        EXPECT_DOUBLE_EQ(Num(f, "beared"), 0);
        SetOn(f->id, V::player_id, owner->id);
        SetOn(f->id, V::gogogo, 1);
        Step(f);
        EXPECT_DOUBLE_EQ(Num(f, "gogogo"), 0.95);
        EXPECT_DOUBLE_EQ(Num(f, "scl"), 1.38);
        Instance_PerformEvent(f, f, EVENT_DRAW, 0);
        // Strong: the pad rumbles, the owner is spared.
        CInstance* enemy = Enemy(320, 300);
        {
            BuiltinRecorder pad({"gamepad_set_vibration"});
            Instance_PerformEvent(f, enemy, EVENT_COLLISION, Obj::obj_enemy);
            ASSERT_EQ(pad.Of("gamepad_set_vibration").size(), 1u);
            EXPECT_EQ(pad.Of("gamepad_set_vibration")[0].args, (std::vector<double>{0, 1, 1}));
        }
        EXPECT_DOUBLE_EQ(Num(owner, "alarm", 0), 5);
        EXPECT_DOUBLE_EQ(Num(owner, "hurt"), 0);
        // 0.25 is no longer strong: the owner is hurt.
        SetOn(f->id, V::gogogo, 0.25);
        Instance_PerformEvent(f, enemy, EVENT_COLLISION, Obj::obj_enemy);
        EXPECT_DOUBLE_EQ(Num(owner, "hurt"), 1);
        // Twenty steps from 1 end a hair below 0, which stays.
        SetOn(f->id, V::gogogo, 1);
        for (int i = 0; i < 25; ++i) Step(f);
        EXPECT_LT(Num(f, "gogogo"), 0);
        EXPECT_GT(Num(f, "gogogo"), -1e-10);
        // A weapon taken up: the fist clears the flag and goes.
        SetOn(owner->id, V::fisted, 1);
        SetOn(owner->id, V::weapon, 3);
        Step(f);
        EXPECT_TRUE(f->destroyed);
        EXPECT_DOUBLE_EQ(GetOf(owner->id, V::fisted).real(), 0);
    }
}

TEST_F(MeleeTest, AFastGloveUsesARoundPerContactStepAndTheLastEndsTheWeapon)
{
    for (int32_t object : {Obj::obj_boxingglove_l, Obj::obj_boxingglove_r}) {
        SCOPED_TRACE(object);
        CInstance* owner = Owner(16);
        SetOn(owner->id, V::ammo_16, 2);
        CInstance* g = Spawn(object, 300, 300);
        EXPECT_DOUBLE_EQ(Num(g, "player_id"), 0);
        EXPECT_DOUBLE_EQ(Num(g, "fast"), 0);
        EXPECT_DOUBLE_EQ(Num(g, "scl"), 1);
        SetOn(g->id, V::player_id, owner->id);
        CInstance* enemy = Enemy(320, 300);
        // Slow: nothing.
        Instance_PerformEvent(g, enemy, EVENT_COLLISION, Obj::obj_enemy);
        EXPECT_DOUBLE_EQ(Num(owner, "ammo_16"), 2);
        EXPECT_DOUBLE_EQ(Num(owner, "alarm", 0), -1);
        SetOn(g->id, V::fast, 1);
        Instance_PerformEvent(g, enemy, EVENT_COLLISION, Obj::obj_enemy);
        EXPECT_DOUBLE_EQ(Num(owner, "ammo_16"), 1);
        EXPECT_DOUBLE_EQ(Num(owner, "alarm", 0), 5);
        EXPECT_DOUBLE_EQ(GetOf(ctrl->id, V::anticlip2).real(), 1);
        Instance_PerformEvent(g, enemy, EVENT_COLLISION, Obj::obj_enemy);
        EXPECT_DOUBLE_EQ(Num(owner, "ammo_16"), 0);
        EXPECT_DOUBLE_EQ(Num(owner, "weapon"), 0);
        Instance_PerformEvent(g, g, EVENT_DRAW, 0);
        // The next Step removes the glove and clears the flag.
        SetOn(owner->id, V::boxinged, 1);
        Step(g);
        EXPECT_TRUE(g->destroyed);
        EXPECT_DOUBLE_EQ(GetOf(owner->id, V::boxinged).real(), 0);
        // A downed owner still holding the gloves: removed too.
        SetOn(owner->id, V::weapon, 16);
        SetOn(owner->id, V::dead, 1);
        CInstance* g2 = Held(object, owner);
        Step(g2);
        EXPECT_TRUE(g2->destroyed);
        SetOn(ctrl->id, V::anticlip2, 0);
    }
}

TEST_F(MeleeTest, AHammerSlamOnItsFourthStepHurtsEverythingInsideTheCircleOnce)
{
    CInstance* owner = Owner(11, V::ammo_11);
    CInstance* h = Held(Obj::obj_hammer, owner);
    EXPECT_DOUBLE_EQ(Num(h, "hammer_swing"), 0);
    EXPECT_DOUBLE_EQ(Num(h, "hammer_swing_rot"), 0);
    CInstance* near = Enemy(300 + 159, 300);
    CInstance* behind = Enemy(300 - 150, 300);
    CInstance* rim = Enemy(300, 300 + 160);
    CInstance* crate = harness->Create(Obj::obj_crate, 300, 350);
    {
        // A landed crate has its body.
        Ctx k(crate, crate, "test");
        const Val fixture = CallBuiltin(k, KWL_BUILTIN("physics_fixture_create"), {});
        CallBuiltin(k, KWL_BUILTIN("physics_fixture_set_box_shape"), {fixture, 16, 16});
        CallBuiltin(k, KWL_BUILTIN("physics_fixture_set_density"), {fixture, 1});
        CallBuiltin(k, KWL_BUILTIN("physics_fixture_bind"), {fixture, crate->id});
        CallBuiltin(k, KWL_BUILTIN("physics_fixture_delete"), {fixture});
    }
    SetOn(crate->id, V::born, 1);
    SetOn(crate->id, V::hp, 15);
    CInstance* falling = harness->Create(Obj::obj_crate, 300, 250);
    SetOn(falling->id, V::born, 0);
    SetOn(falling->id, V::hp, 15);
    CInstance* fence = Spawn(Obj::obj_fence, 350, 300);
    SetOn(fence->id, V::hp, 5);
    CInstance* bench = Spawn(Obj::obj_bench, 350, 300);
    SetOn(bench->id, V::hp, 5);
    SetOn(h->id, V::hammer_swing, 1);
    SetOn(h->id, V::gogogo, 1);
    for (int i = 0; i < 3; ++i) Step(h);
    EXPECT_NEAR(Num(h, "hammer_swing_rot"), 1.002, 1e-9);
    EXPECT_DOUBLE_EQ(Num(near, "hp"), 100) << "no slam while rising";
    Step(h);
    EXPECT_DOUBLE_EQ(Num(h, "hammer_swing"), 0);
    EXPECT_DOUBLE_EQ(Num(owner, "ammo_11"), 9);
    EXPECT_DOUBLE_EQ(Num(near, "hp"), 82);
    EXPECT_DOUBLE_EQ(Num(behind, "hp"), 82);
    EXPECT_DOUBLE_EQ(Num(rim, "hp"), 100);
    EXPECT_DOUBLE_EQ(Num(crate, "hp"), 5);
    EXPECT_DOUBLE_EQ(Num(falling, "hp"), 15);
    EXPECT_TRUE(fence->destroyed);
    EXPECT_DOUBLE_EQ(Num(bench, "hp"), 5);
    EXPECT_EQ(Count(Obj::obj_explosion), 1);
    EXPECT_EQ(Count(Obj::obj_implosion), 1);
    EXPECT_EQ(Count(Obj::obj_groundcrack), 1);
    // Recovering: the tilt falls by 0.02 per step and no second slam comes.
    Step(h);
    EXPECT_NEAR(Num(h, "hammer_swing_rot"), 0.982, 1e-9);
    EXPECT_DOUBLE_EQ(Num(near, "hp"), 82);
    Instance_PerformEvent(h, h, EVENT_DRAW, 0);
    // A wall within the swing window sounds once per gate.
    CInstance* wall = harness->Create(Obj::obj_wall, 320, 300);
    Instance_PerformEvent(h, wall, EVENT_COLLISION, Obj::obj_wall);
    EXPECT_DOUBLE_EQ(Num(h, "anticlip"), 1);
    EXPECT_DOUBLE_EQ(Num(h, "alarm", 1), 60);
    // The last use: weapon 0 now, the hammer goes next Step and clears the flag.
    SetOn(owner->id, V::ammo_11, 0);
    SetOn(owner->id, V::hammered, 1);
    Step(h);
    EXPECT_DOUBLE_EQ(Num(owner, "weapon"), 0);
    EXPECT_FALSE(h->destroyed);
    Step(h);
    EXPECT_TRUE(h->destroyed);
    EXPECT_DOUBLE_EQ(Num(owner, "hammered"), 0);
}

TEST_F(MeleeTest, TheHelicopterShootsEvery36StepsAtTheEnemyNearestAtItsLastFiringMoment)
{
    SetGlobal(V::players_alive, 1);
    SetOn(ctrl->id, V::xaliveAVG, 300);
    SetOn(ctrl->id, V::yaliveAVG, 300);
    CInstance* h = Spawn(Obj::obj_chopper, 300, 300);
    EXPECT_DOUBLE_EQ(Num(h, "target_id"), -1) << "no enemy yet";
    EXPECT_DOUBLE_EQ(Num(h, "z"), 100);
    EXPECT_DOUBLE_EQ(Num(h, "shootrate"), 35);
    CInstance* enemy = Enemy(700, 300);
    for (int i = 0; i < 36; ++i) Step(h);
    EXPECT_EQ(Count(Obj::obj_chopperbullet), 0) << "the first moment only takes a target";
    EXPECT_DOUBLE_EQ(Num(h, "target_id"), enemy->id);
    EXPECT_DOUBLE_EQ(Num(h, "chopper_rot"), 36 * 34);
    for (int i = 0; i < 35; ++i) Step(h);
    EXPECT_EQ(Count(Obj::obj_chopperbullet), 0);
    Step(h);
    ASSERT_EQ(Count(Obj::obj_chopperbullet), 1);
    EXPECT_NEAR(Num(h, "muzzleflash"), 0.8, 1e-12);
    CInstance* b = nullptr;
    for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext)
        if (i->object_index == Obj::obj_chopperbullet) b = i;
    EXPECT_DOUBLE_EQ(Num(b, "drop"), -0.9) << "400 pixels away";
    EXPECT_DOUBLE_EQ(Num(b, "z"), 86);
    // Out of range (800 exactly): no shot at the next moment.
    Put(enemy, "x", 1100);
    for (int i = 0; i < 36; ++i) Step(h);
    EXPECT_EQ(Count(Obj::obj_chopperbullet), 1);
    // Paused: the rotor stands still.
    SetGlobal(V::game_pause, 1);
    const double rot = Num(h, "chopper_rot");
    Step(h);
    EXPECT_DOUBLE_EQ(Num(h, "chopper_rot"), rot);
    Instance_PerformEvent(h, h, EVENT_DRAW, 0);
}

TEST_F(MeleeTest, AKiteClimbsStrikesOnRequestAndLeavesWithTheWeapon)
{
    CInstance* owner = Owner(41, V::ammo_41);
    CInstance* k = Spawn(Obj::obj_kite, 300, 300);
    EXPECT_DOUBLE_EQ(Num(k, "z"), 0);
    EXPECT_DOUBLE_EQ(Num(k, "strike"), 0);
    SetOn(k->id, V::player_id, owner->id);
    for (int i = 0; i < 10; ++i) Step(k);
    EXPECT_NEAR(Num(k, "z"), 130 * (1 - std::pow(0.95, 10)), 1e-9);
    EXPECT_DOUBLE_EQ(Num(k, "spinny"), 110);
    CInstance* near = Enemy(310, 300);
    CInstance* far = Enemy(600, 300);
    SetOn(k->id, V::strike, 1);
    Step(k);
    EXPECT_DOUBLE_EQ(Num(k, "strike"), 0);
    EXPECT_NEAR(Num(k, "z"), 110, 1e-9);
    EXPECT_DOUBLE_EQ(Num(k, "muzzleflash"), 0.875);
    EXPECT_DOUBLE_EQ(Num(near, "hp"), 87);
    EXPECT_DOUBLE_EQ(Num(far, "hp"), 100);
    EXPECT_EQ(Count(Obj::obj_lightning), 3);
    EXPECT_EQ(Count(Obj::obj_flame_bullet), 6);
    EXPECT_EQ(Count(Obj::obj_smoke_expl), 6);
    EXPECT_DOUBLE_EQ(Num(k, "i"), 6);
    Instance_PerformEvent(k, k, EVENT_DRAW, 0);
    // The last charge: weapon gone and a strike pending in the same step.
    SetOn(owner->id, V::kited, 1);
    SetOn(owner->id, V::weapon, 0);
    SetOn(k->id, V::strike, 1);
    Step(k);
    EXPECT_TRUE(k->destroyed);
    EXPECT_DOUBLE_EQ(Num(owner, "kited"), 0);
    EXPECT_EQ(Count(Obj::obj_flame_bullet), 12) << "the strike still happens";
}
