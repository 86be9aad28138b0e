// The weapon input and the firing script on the real engine with the game's
// data: what one shot of each weapon creates, turns and pushes, the cooldown,
// the ammunition, the end of a weapon, rumble for humans only, the sounds
// and the order of random draws; pick-up, infinite ammunition and explosion
// damage. The physics, sound, gamepad, input and random built-ins are
// replaced by recorders (random answers half its range), so a test sees
// every call with its arguments.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/world/builtin_variables.h"
#include "engine/world/neighbour_services.h"
#include "tests/support/running_recorder.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness_suite.h"

using namespace kwl;

namespace {

// ---- Recorders -------------------------------------------------------------------

// Answers of the input queries by built-in name (0 when not set).
std::map<std::string, double>& Answers()
{
    static std::map<std::string, double> answers;
    return answers;
}

const std::vector<std::string> kHooked = {
    "physics_apply_impulse", "physics_apply_local_impulse", "physics_apply_angular_impulse",
    "audio_emitter_pitch", "audio_play_sound_on", "gamepad_set_vibration", "random", "irandom",
    "device_mouse_check_button", "device_mouse_check_button_pressed", "device_mouse_check_button_released",
    "gamepad_button_check", "gamepad_button_check_pressed", "gamepad_button_check_released",
};

void AnswerAsSet(RValue& result, const Call& call, int, RValue*)
{
    const std::string& n = call.name;
    double answer = 0;
    // random(n) answers n times the set fraction, half when none is set.
    if (n == "random") answer = call.args.at(0) * (Answers().count(n) ? Answers()[n] : 0.5);
    else if (n == "irandom") answer = std::floor(call.args.at(0) * 0.5);
    else if (Answers().count(n)) answer = Answers()[n];
    result = Value_Real(answer);
}

// ---- Fixture ----------------------------------------------------------------------

struct ShotRow;

class WeaponsTest : public PhysicsRoomSuite {
protected:
    void SetUp() override
    {
        PhysicsRoomSuite::SetUp();
        if (HasFatalFailure()) return;
        recorder = std::make_unique<BuiltinRecorder>(kHooked, BuiltinRecorder::Answering{0, AnswerAsSet});
        Answers().clear();
        ctrl = harness->Create(Obj::obj_ctrl);
        ctrlp = harness->Create(Obj::obj_ctrlp);
        player = harness->Create(Obj::obj_player, 100, 100);
        SetCtrl("shootrate", 4);
        SetCtrl("shootrate_f", 2);
        SetCtrl("shootrate_g", 10);
        SetCtrl("shootrate_pinwheel", 5);
        SetCtrl("shootrate_gbmg", 2);
        SetCtrl("shootrate_narf", 9);
        SetCtrl("sfx6", 6);
        SetCtrl("sfx1", 1);
        SetCtrl("tutorial_over", 1);
        for (int32_t k = 1; k <= 41; ++k) {
            Put(ctrl, "wep_pool", 10.0 * k, ArrayIndex_Make(k, 4));
            Put(ctrl, "dream_pool", 0, ArrayIndex_Make(k, 2));
        }
        // The player as its Create event leaves it.
        const std::pair<const char*, double> start[] = {
            {"weapon", 0}, {"can_shoot", 1}, {"shoot_rot", 30}, {"ai_on", 0}, {"controller", 1},
            {"controller_id", 2}, {"sfx_p_1", kEmitter}, {"which_fist", 1}, {"which_boxing", 1},
            {"shooty_flash", 0}, {"shooty_flash_delay", 0}, {"kickback", 0}, {"muzzle_flash", 0},
            {"supersoaking", 0}, {"laserbursting", 0}, {"footballcharging", 0}, {"footballcharge_delay", 0},
            {"mag_distance", 0}, {"z", 0}, {"hud_col", 255}, {"animal_choose", 1}, {"dead", 0},
            {"hp", 50}, {"max_hp", 100}, {"fisted", 0}, {"sworded", 0}, {"hammered", 0}, {"boxinged", 0},
            {"batted", 0}, {"pillowed", 0}, {"kited", 0}, {"ammo_4_charge", 0}, {"ammo_10_charge", 0},
            {"ammo_14_charge", 0}, {"ammo_19_charge", 0}, {"shoottime", 0}, {"shoottime_f", 0},
            {"shoottime_g", 0}, {"shoottime_pinwheel", 0}, {"shoottime_gbmg", 0}, {"shoottime_narf", 0},
            {"swordisspinning", 0}, {"sprint_timer", 0},
        };
        for (const auto& [name, value] : start) Put(player, name, value);
        for (int32_t k = 1; k <= 41; ++k) Put(player, ("ammo_" + std::to_string(k)).c_str(), 0);
        SetAlarm(player, 0, -1);
        SetAlarm(player, 1, -1);
    }

    void TearDown() override
    {
        recorder.reset();
        std::vector<CInstance*> all;
        for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext) all.push_back(i);
        for (CInstance* i : all) RoomInstances_Delete(ActiveRoom, i);
        // The instances go without their Destroy events, so the emitters
        // they made (a boombox makes one) are freed here: left, they would
        // count up to kEmitter, and a boombox's music would play on "the
        // player's" emitter.
        GameHarness::FreeAllEmitters();
    }

    static constexpr double kEmitter = 5;

    static void Put(CInstance* i, const char* name, double value, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        Val v(value);
        ASSERT_TRUE(Variable_SetById(reinterpret_cast<VTObjectBase*>(i), GameHarness::VariableIdOf(name), index,
                                     v.raw()))
            << name;
    }
    void SetCtrl(const char* name, double value) { Put(ctrl, name, value); }
    static double Num(CInstance* i, const char* name, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        return GameHarness::Read(i, name, index).real();
    }
    static double Alarm(CInstance* i, int32_t n)
    {
        Val v;
        Variable_GetById(reinterpret_cast<VTObjectBase*>(i), BuiltinVariable_Find("alarm"), ArrayIndex_Make(0, n),
                         v.raw());
        return v.real();
    }
    static void SetAlarm(CInstance* i, int32_t n, double steps)
    {
        Val v(steps);
        Variable_SetById(reinterpret_cast<VTObjectBase*>(i), BuiltinVariable_Find("alarm"), ArrayIndex_Make(0, n),
                         v.raw());
    }

    // Live instances of exactly this object (children not counted).
    static std::vector<CInstance*> Instances(int32_t object)
    {
        std::vector<CInstance*> out;
        for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext)
            if (i->object_index == object && i->Usable()) out.push_back(i);
        return out;
    }
    CInstance* Owned(int32_t object)
    {
        CInstance* made = harness->Create(object, 100, 100);
        Put(made, "player_id", player->id);
        return made;
    }

    // The player holding the row's weapon with 5 rounds and the row's set-up;
    // its own melee object, made as the row says, or nullptr.
    CInstance* Arm(const ShotRow& row);
    void Shoot() { ASSERT_TRUE(harness->RunScript(Scr::scr_shoot, player)); }
    void Weapons() { ASSERT_TRUE(harness->RunScript(Scr::scr_weapons, player)); }

    std::vector<Call> CallsOf(const char* name, int32_t self = -1) const
    {
        std::vector<Call> out;
        for (const Call& c : Calls())
            if (c.name == name && (self < 0 || c.self == self)) out.push_back(c);
        return out;
    }
    std::vector<double> RandomRanges() const
    {
        std::vector<double> out;
        for (const Call& c : CallsOf("random")) out.push_back(c.args[0]);
        return out;
    }

    std::unique_ptr<BuiltinRecorder> recorder;
    CInstance* ctrl = nullptr;
    CInstance* ctrlp = nullptr;
    CInstance* player = nullptr;
    ErrorCapture errors;
};

}  // namespace

// ---- One shot of every weapon ------------------------------------------------------

namespace {

constexpr double kNone = -1;
constexpr double kTurnAway = 1000;  // turned to -shoot_rot instead of 180 - shoot_rot + turn

struct ShotRow {
    int32_t kind;
    std::vector<std::pair<const char*, double>> setup;  // player variables before the call
    int32_t melee;      // the player's own melee object made before the call, or -1
    int32_t object;     // what the shot creates (or, for melee, the object it pushes)
    int32_t count;      // instances of `object` created
    double impulseX;    // the local impulse on that object: (x, y); kNone for none
    double impulseY;
    double turn;        // phy_rotation - (180 - shoot_rot) with random at half its range
    double cooldown;    // alarm[1] after the shot, kNone when the weapon keeps can_shoot
    double ammoAfter;   // ammo_k after the shot (started at 5)
    int32_t sound;      // played on the player's emitter, -1 for none
    double rumble;      // vibration strength for a human, 0 for none
    double rumbleSteps;
};

const std::vector<ShotRow>& ShotRows()
{
    static const std::vector<ShotRow> rows = {
        {1, {}, -1, Obj::obj_freeze_bullet, 17, 400, 0, -48, 20, 4, Snd::snd_photoflash_shoot, 1, 8},
        {2, {{"shoottime", 4}}, -1, Obj::obj_bullet, 1, 1500, 0, 0, kNone, 4, Snd::snd_Ak_shoot, 0.4, 4},
        {3, {}, Obj::obj_sword, Obj::obj_sword, 0, 30000, 0, kNone, 10, 5, Snd::snd_fist_swing, 0, 0},
        {4, {{"ammo_4_charge", 3.5}}, -1, Obj::obj_arrow, 3, 15000, 0, 0, 15, 2, Snd::snd_crossbow_shoot, 0.4, 4},
        {5, {{"shoottime_f", 2}}, -1, Obj::obj_flame_bullet, 3, 750, 0, 0, kNone, 4, Snd::snd_hairdryer_shoot, 0.4, 4},
        {6, {}, -1, Obj::obj_rocket, 1, 130, 0, 0, 25, 4, Snd::snd_mortar_shoot, 1, 8},
        {7, {}, -1, Obj::obj_boombox, 1, 30, 0, kTurnAway, 20, 0, -1, 1, 8},
        {8, {{"shoottime_g", 10}}, -1, Obj::obj_lightning, 3, 500, 0, 0, kNone, 4, Snd::snd_elec_note, 0.6, 10},
        {9, {}, -1, Obj::obj_boomerang, 1, 2000, 0, 0, 15, 4, Snd::snd_boomeranging, 1, 8},
        {10, {{"ammo_10_charge", 2.5}}, -1, Obj::obj_slingrock, 2, 1200, 0, 0, 15, 3, Snd::snd_slingshot_shoot, 0.4, 4},
        {11, {}, Obj::obj_hammer, Obj::obj_hammer, 0, 300, 0, kNone, 10, 5, Snd::snd_fist_swing, 0.6, 14},
        {12, {}, -1, Obj::obj_bubbleshield, 1, kNone, 0, kTurnAway, 60, 4, Snd::snd_bubbleblow, 1, 8},
        {13, {}, -1, Obj::obj_water_bullet, 8, 75, 0, 0, 15, 4, Snd::snd_megasoaker_shoot, 0.4, 4},
        {14, {{"supersoaking", 1}, {"ammo_14_charge", 3}}, -1, Obj::obj_water_bullet, 2, 92.5, 0, 0, 15, 4,
         Snd::snd_megasoaker_shoot, 0.4, 4},
        {15, {}, -1, Obj::obj_dogdoo, 1, 300, 0, 0, 30, 4, Snd::snd_dogdoo, 1, 8},
        {16, {}, Obj::obj_boxingglove_l, Obj::obj_boxingglove_l, 0, 20000, 0, kNone, 18, 5, Snd::snd_fist_swing, 0, 0},
        {17, {}, -1, Obj::obj_paperairplane, 1, 500, 0, 0, 15, 4, Snd::snd_fist_swing, 0.4, 8},
        {18, {}, -1, Obj::obj_confetti, 17, 400, 0, -48, 20, 4, Snd::snd_confetti_shoot, 0.8, 12},
        {19, {{"ammo_19_charge", 0.5}}, -1, Obj::obj_sodacan, 1, 0, 85, -90, 30, 4, Snd::snd_fist_swing, 0.4, 4},
        {20, {}, -1, Obj::obj_pie, 1, 1800, 0, 0, 10, 4, Snd::snd_fist_swing, 0.7, 5},
        {21, {}, -1, Obj::obj_firecracker, 1, 0, 420, -90, 25, 4, Snd::snd_fist_swing, 0.7, 5},
        {22, {}, Obj::obj_bat, Obj::obj_bat, 0, kNone, 0, kNone, 28, 5, Snd::snd_fist_swing, 0, 0},
        {23, {}, -1, Obj::obj_bowlingball, 1, 7500, 0, 0, 25, 4, Snd::snd_bowlingball_roll, 0.7, 5},
        {24, {}, -1, Obj::obj_waterballoon, 1, 1000, 0, 0, 18, 4, Snd::snd_fist_swing, 0.7, 5},
        {25, {}, -1, Obj::obj_mortarshell, 1, 460, 0, 0, 40, 4, Snd::snd_mortar_shoot, 0.7, 5},
        {26, {}, Obj::obj_pillow, Obj::obj_pillow, 0, kNone, 0, kNone, 12, 5, Snd::snd_fist_swing, 0, 0},
        {27, {}, -1, Obj::obj_cymbal_circle, 1, kNone, 0, kNone, 15, 4, Snd::snd_cymbal_crash, 0.7, 5},
        {28, {}, -1, Obj::obj_snowball, 1, 850, 0, 0, 15, 4, Snd::snd_fist_swing, 0.7, 5},
        {29, {}, -1, Obj::obj_fastball, 1, 4000, 0, 0, 15, 4, Snd::snd_fist_swing, 0.7, 5},
        {30, {}, -1, Obj::obj_toast, 2, 1200, 0, -8, 24, 4, Snd::snd_toastershoot, 0.7, 5},
        {31, {}, -1, Obj::obj_frisbee, 1, 1000, 0, 0, 20, 4, Snd::snd_fist_swing, 0.7, 5},
        {32, {{"shoottime_pinwheel", 5}}, -1, Obj::obj_implosion, 1, kNone, 0, kNone, kNone, 4, Snd::snd_pinwheelspin, 0.6, 10},
        {33, {{"laserbursting", 3}}, -1, Obj::obj_bulletlaser, 1, 7000, 0, 0, 6, 4, Snd::snd_alien_shoot, 0.7, 5},
        {34, {}, -1, Obj::obj_bullet, 0, kNone, 0, kNone, kNone, 5, -1, 0, 0},
        {35, {{"shoottime_gbmg", 2}}, -1, Obj::obj_gumball, 1, 4000, 0, 0, kNone, 4, Snd::snd_Ak_shoot, 0.4, 4},
        {36, {{"shoottime_narf", 9}}, -1, Obj::obj_bullet, 3, 750, 0, -35, kNone, 4, Snd::snd_Ak_shoot, 0.4, 4},
        {37, {}, -1, Obj::obj_potato, 1, 4600, 0, 0, 50, 4, Snd::snd_potatoshoot, 0.7, 5},
        {38, {}, -1, Obj::obj_flame, 1, kNone, 0, kNone, 4, 4, Snd::snd_magshoot, 0.7, 5},
        {39, {{"footballcharging", 35}}, -1, Obj::obj_implosion, 1, kNone, 0, kNone, 3, 4, Snd::snd_pinwheelspin, 0.6, 10},
        {40, {}, -1, Obj::obj_trumpetcircle, 1, kNone, 0, kNone, 10, 4, Snd::snd_trumpet, 0.7, 5},
        {41, {}, Obj::obj_kite, Obj::obj_kite, 0, kNone, 0, kNone, 40, 4, Snd::snd_kite_lightning, 0.7, 5},
    };
    return rows;
}

CInstance* WeaponsTest::Arm(const ShotRow& row)
{
    Put(player, "weapon", row.kind);
    Put(player, ("ammo_" + std::to_string(row.kind)).c_str(), 5);
    for (const auto& [name, value] : row.setup) Put(player, name, value);
    CInstance* melee = row.melee >= 0 ? Owned(row.melee) : nullptr;
    if (row.kind == 11) {
        Put(melee, "hammer_swing", 0);
        Put(melee, "hammer_swing_rot", 0);
    }
    if (row.kind == 26) Put(melee, "which_side", 1);
    return melee;
}

}  // namespace

TEST_F(WeaponsTest, OneShotOfEveryWeaponForAHumanAndABot)
{
    for (const bool bot : {false, true}) {
        for (const ShotRow& row : ShotRows()) {
            SCOPED_TRACE("weapon " + std::to_string(row.kind) + (bot ? " (bot)" : " (human)"));
            TearDown();
            SetUp();
            Put(player, "ai_on", bot ? 1 : 0);
            CInstance* melee = Arm(row);
            const size_t before = Instances(row.object).size();
            Shoot();

            const std::vector<CInstance*> made = Instances(row.object);
            ASSERT_EQ(made.size() - before, size_t(row.count));
            CInstance* target = melee ? melee : (row.count > 0 ? made[before] : nullptr);
            if (target) {
                const std::vector<Call> pushes = CallsOf("physics_apply_local_impulse", target->id);
                if (row.impulseX == kNone) {
                    EXPECT_TRUE(pushes.empty());
                } else {
                    ASSERT_EQ(pushes.size(), 1u);
                    EXPECT_EQ(pushes[0].args, (std::vector<double>{0, 0, row.impulseX, row.impulseY}));
                }
                if (row.turn != kNone && target->physicsObject) {
                    double rotation = 0;
                    ASSERT_TRUE(Physics_GetInstanceVariable(target, PHY_ROTATION, 0, &rotation));
                    const double expected = row.turn == kTurnAway ? -30 : 150 + row.turn;
                    EXPECT_NEAR(rotation, expected, 1e-3);
                }
            }
            if (row.cooldown == kNone) {
                EXPECT_DOUBLE_EQ(Num(player, "can_shoot"), 1);
                if (row.kind != 14) {
                    EXPECT_DOUBLE_EQ(Alarm(player, 1), -1);
                }
            } else {
                EXPECT_DOUBLE_EQ(Alarm(player, 1), row.cooldown);
                EXPECT_DOUBLE_EQ(Num(player, "can_shoot"), row.kind == 14 ? 1 : 0);
            }
            EXPECT_DOUBLE_EQ(Num(player, ("ammo_" + std::to_string(row.kind)).c_str()), row.ammoAfter);
            EXPECT_DOUBLE_EQ(Num(player, "weapon"), row.ammoAfter <= 0 ? 0 : row.kind);

            const std::vector<Call> sounds = CallsOf("audio_play_sound_on");
            std::vector<double> own;
            for (const Call& s : sounds)
                if (s.args[0] == kEmitter) own.push_back(s.args[1]);
            if (row.sound < 0) {
                EXPECT_TRUE(own.empty());
            } else {
                ASSERT_FALSE(own.empty());
                EXPECT_EQ(own[0], row.sound);
            }

            const std::vector<Call> rumble = CallsOf("gamepad_set_vibration");
            if (bot || row.rumble == 0) {
                if (row.ammoAfter > 0) {
                    EXPECT_TRUE(rumble.empty());
                }
                if (bot) {
                    EXPECT_DOUBLE_EQ(Alarm(player, 0), -1);
                }
            } else {
                ASSERT_FALSE(rumble.empty());
                EXPECT_EQ(rumble[0].args, (std::vector<double>{2, row.rumble, row.rumble}));
                EXPECT_DOUBLE_EQ(Alarm(player, 0), row.ammoAfter <= 0 ? 12 : row.rumbleSteps);
            }
        }
    }
}

// The hammer's swing: only the lunge is a `with` over the owner; the rumble,
// its alarm and the swing sound follow it on the hammer, reaching the owner
// through the hammer's player_id, so they come whether or not the `with`
// visited the owner. A deactivated owner is visited by no `with`, yet its
// id names it.
TEST_F(WeaponsTest, TheHammersSwingReachesItsOwnerThroughItsIdAfterTheLunge)
{
    const struct {
        const char* what;
        bool deactivated;  // the firing player, when the branch runs
        size_t lunges;     // physics_apply_impulse on the player
    } rows[] = {
        {"an active owner", false, 1},
        {"a deactivated owner", true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        Put(player, "weapon", 11);
        Put(player, "ammo_11", 5);
        CInstance* hammer = Owned(Obj::obj_hammer);
        Put(hammer, "hammer_swing", 0);
        Put(hammer, "hammer_swing_rot", 0);
        player->deactivated = row.deactivated;
        Shoot();
        player->deactivated = false;
        EXPECT_EQ(CallsOf("physics_apply_impulse", player->id).size(), row.lunges);
        const std::vector<Call> rumble = CallsOf("gamepad_set_vibration", hammer->id);
        ASSERT_EQ(rumble.size(), 1u);
        EXPECT_EQ(rumble[0].args, (std::vector<double>{2, 0.6, 0.6}));
        EXPECT_DOUBLE_EQ(Alarm(player, 0), 14);
        const std::vector<Call> sounds = CallsOf("audio_play_sound_on", hammer->id);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].args, (std::vector<double>{kEmitter, Snd::snd_fist_swing, 0, 0}));
        EXPECT_EQ(CallsOf("physics_apply_local_impulse", hammer->id).size(), 1u);
        EXPECT_EQ(errors.Last(), "");
    }
}

TEST_F(WeaponsTest, EachShotPushesThePlayerBackAndSetsItsKickbackAndFlash)
{
    // recoil: the impulse on the player along shoot_rot (negative: forwards),
    // 0 for none; kickback and muzzle_flash as the shot leaves them (from 0).
    const struct {
        int32_t kind;
        double recoil, kickback, flash;
    } rows[] = {
        {1, 120, 12, 24},
        {2, 4, 12, 18},
        {3, -250, 0, 0},
        {4, 4, 12, 0},
        {5, 4, 12, 18},
        {6, 120, 12, 24},
        {7, 120, 12, 0},
        {8, 4, 12, 18},
        {9, 0, 12, 24},
        {10, 4, 12, 24},
        {11, -120, 12, 0},
        {12, 120, 12, 0},
        {13, 4, 12, 18},
        {14, 4, 12, 0},
        {15, 120, 12, 24},
        {16, -200, 12, 0},
        {17, 20, 12, 24},
        {18, 120, 12, 24},
        {19, 4, 12, 24},
        {20, 120, 12, 24},
        {21, 120, 12, 24},
        {22, -120, 12, 0},
        {23, 120, 12, 24},
        {24, 120, 12, 24},
        {25, 120, 12, 24},
        {26, -120, 12, 0},
        {27, 120, 12, 24},
        {28, 120, 12, 24},
        {29, 120, 12, 24},
        {30, 120, 12, 24},
        {31, 120, 12, 24},
        {32, -600, 12, 18},
        {33, 120, 12, 24},
        {34, 0, 0, 0},
        {35, 25, 15, 18},
        {36, 8, 12, 18},
        {37, 8000, 12, 24},
        {38, 3, 12, 24},
        {39, -1000, 12, 18},
        {40, 0, 12, 24},
        {41, 120, 12, 24},
    };
    std::string seen;
    for (const ShotRow& shot : ShotRows()) {
        TearDown();
        SetUp();
        Arm(shot);
        Shoot();
        double recoil = 0;
        for (const Call& push : CallsOf("physics_apply_impulse", player->id)) {
            const double along = push.args[2] * std::cos(30 * M_PI / 180) - push.args[3] * std::sin(30 * M_PI / 180);
            recoil += along;
        }
        const double kickback = Num(player, "kickback"), flash = Num(player, "muzzle_flash");
        char line[128];
        std::snprintf(line, sizeof line, "        {%d, %g, %g, %g},\n", shot.kind, std::round(recoil * 1000) / 1000,
                      kickback, flash);
        seen += line;
        for (const auto& row : rows) {
            if (row.kind != shot.kind) continue;
            EXPECT_NEAR(recoil, row.recoil, 1e-4) << "weapon " << row.kind;  // lengthdir is single precision
            EXPECT_EQ(kickback, row.kickback) << "weapon " << row.kind;
            EXPECT_EQ(flash, row.flash) << "weapon " << row.kind;
        }
    }
    EXPECT_EQ(std::size(rows), ShotRows().size()) << seen;
}

// PITCHER (superpower 35) throws harder: the local impulse of each shot's
// object with the power on, (x, y); kinds the power leaves alone keep the
// impulse of the shot table.
TEST_F(WeaponsTest, PitcherThrowsTheThrownWeaponsHarder)
{
    const struct {
        int32_t kind;
        double x, y;
    } harder[] = {
        {17, 800, 0}, {20, 2400, 0}, {21, 0, 640}, {23, 9000, 0},
        {24, 1300, 0}, {28, 1150, 0}, {29, 5500, 0}, {31, 1400, 0},
    };
    for (const ShotRow& shot : ShotRows()) {
        if (shot.impulseX == kNone) continue;
        TearDown();
        SetUp();
        Put(ctrl, "dream_pool", 1, ArrayIndex_Make(35, 2));
        CInstance* melee = Arm(shot);
        const size_t before = Instances(shot.object).size();
        Shoot();
        const std::vector<CInstance*> made = Instances(shot.object);
        CInstance* target = melee ? melee : (made.size() > before ? made[before] : nullptr);
        ASSERT_TRUE(target) << "weapon " << shot.kind;
        const std::vector<Call> pushes = CallsOf("physics_apply_local_impulse", target->id);
        ASSERT_EQ(pushes.size(), 1u) << "weapon " << shot.kind;
        double x = shot.impulseX, y = shot.impulseY;
        for (const auto& row : harder)
            if (row.kind == shot.kind) x = row.x, y = row.y;
        EXPECT_EQ(pushes[0].args, (std::vector<double>{0, 0, x, y})) << "weapon " << shot.kind;
    }
}

// A bowling ball leaves the shot with its full strike charge (its Create
// gives 0), also the last ball, which ends the weapon.
TEST_F(WeaponsTest, ABowlingBallLeavesTheShotFullyChargedForAStrike)
{
    for (const double rounds : {5.0, 1.0}) {
        SCOPED_TRACE(rounds);
        TearDown();
        SetUp();
        for (const ShotRow& row : ShotRows())
            if (row.kind == 23) Arm(row);
        Put(player, "ammo_23", rounds);
        Shoot();
        const std::vector<CInstance*> balls = Instances(Obj::obj_bowlingball);
        ASSERT_EQ(balls.size(), 1u);
        EXPECT_DOUBLE_EQ(Num(balls[0], "fast"), 1);
        EXPECT_DOUBLE_EQ(Num(player, "weapon"), rounds > 1 ? 23 : 0);
    }
}

// The other superpowers that change a weapon's shot, one row per effect:
// DOUBLE DASH halves the football pads' dash timer; ICE SLICER lets the
// pinwheel freeze an enemy in its reach when the draw is above 0.8.
TEST_F(WeaponsTest, SuperpowersChangeTheirWeaponsShots)
{
    const struct {
        int32_t superpower;
        bool on;
        int32_t kind;
        double draw;  // random(n) answers n times this
        const char* value;  // read on the player, or "frozen" on the enemy
        double expected;
    } rows[] = {
        {1, false, 39, 0.5, "sprint_timer", 30},
        {1, true, 39, 0.5, "sprint_timer", 15},
        {14, false, 32, 0.99, "frozen", 0},
        {14, true, 32, 0.81, "frozen", 1},
        {14, true, 32, 0.8, "frozen", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "superpower " << row.superpower << (row.on ? " on" : " off") << ", draw "
                                        << row.draw);
        TearDown();
        SetUp();
        Put(ctrl, "dream_pool", row.on ? 1 : 0, ArrayIndex_Make(row.superpower, 2));
        Answers()["random"] = row.draw;
        Put(player, "weapon", row.kind);
        Put(player, ("ammo_" + std::to_string(row.kind)).c_str(), 5);
        Put(player, "shoottime_pinwheel", 5);
        Put(player, "footballcharging", 35);
        // An enemy on the pinwheel's implosion point, 46 ahead of the player.
        CInstance* enemy = harness->Create(Obj::obj_enemy, float(100 - 46 * std::cos(30 * M_PI / 180)),
                                           float(100 + 46 * std::sin(30 * M_PI / 180)));
        for (const char* name : {"frozen", "dead", "onfire", "hitflash"}) Put(enemy, name, 0);
        Put(enemy, "hp", 1000);
        Shoot();
        Answers().erase("random");
        if (std::string(row.value) == "frozen") {
            ASSERT_EQ(Instances(Obj::obj_implosion).size(), 1u);
            EXPECT_EQ(Num(enemy, "frozen"), row.expected);
            EXPECT_EQ(Instances(Obj::obj_woodshard).size(), 2u) << "the enemy was in reach";
        } else {
            EXPECT_EQ(Num(player, row.value), row.expected);
        }
    }
}

// The magnifying glass's focus moves out 10 a shot while it is below 400;
// from 400 on nothing is spent and the flash is held.
TEST_F(WeaponsTest, MagnifyingGlassFocusesOutTenAShotBelow400Only)
{
    const struct {
        double distance;
        bool fires;
    } rows[] = {{0, true}, {390, true}, {399.5, true}, {400, false}, {410, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.distance);
        TearDown();
        SetUp();
        Put(player, "weapon", 38);
        Put(player, "ammo_38", 5);
        Put(player, "mag_distance", row.distance);
        Shoot();
        EXPECT_EQ(Instances(Obj::obj_flame).size(), row.fires ? 1u : 0u);
        EXPECT_DOUBLE_EQ(Num(player, "mag_distance"), row.distance + (row.fires ? 10 : 0));
        EXPECT_DOUBLE_EQ(Num(player, "ammo_38"), row.fires ? 4 : 5);
        if (!row.fires) {
            EXPECT_DOUBLE_EQ(Num(player, "shooty_flash_delay"), 1);
        }
    }
}

TEST_F(WeaponsTest, MegaSoakerTakesItsAmmunitionAsTheRuntimeConvertsIt)
{
    // The ammunition test converts without a kind test: a text reads by its
    // number, undefined as 0; can_shoot must still be the number 1.
    const struct {
        Val ammo;
        Val canShoot;
        bool fires;
    } rows[] = {
        {Val("5"), Val(1), true},     {Val("0"), Val(1), false}, {Val(0.5), Val(1), true},
        {Val(), Val(1), false},       {Val(5), Val("1"), false}, {Val(5), Val(1 + 5e-11), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.ammo.isString() ? row.ammo.text() : "") + " / " + std::to_string(row.ammo.real()));
        TearDown();
        SetUp();
        Put(player, "weapon", 14);
        Put(player, "supersoaking", 1);
        Put(player, "ammo_14_charge", 3);
        Variable_SetById(reinterpret_cast<VTObjectBase*>(player), GameHarness::VariableIdOf("ammo_14"),
                         ARRAY_INDEX_NONE, const_cast<RValue*>(row.ammo.raw()));
        Variable_SetById(reinterpret_cast<VTObjectBase*>(player), GameHarness::VariableIdOf("can_shoot"),
                         ARRAY_INDEX_NONE, const_cast<RValue*>(row.canShoot.raw()));
        const size_t before = errors.Count();
        Shoot();
        EXPECT_EQ(Instances(Obj::obj_water_bullet).size(), row.fires ? 2u : 0u);
        EXPECT_DOUBLE_EQ(Alarm(player, 1), row.fires ? 15 : -1);
        if (row.fires && row.ammo.isString()) {
            // Taking a unit from a text is the runtime's operator error.
            EXPECT_NE(errors.Last().find("invalid type for"), std::string::npos) << errors.Last();
        } else {
            EXPECT_EQ(errors.Count(), before) << errors.Last();
        }
    }
}

TEST_F(WeaponsTest, RandomDrawsComeInScriptOrder)
{
    const struct {
        int32_t kind;
        std::vector<std::pair<const char*, double>> setup;
        std::vector<double> ranges;
    } rows[] = {
        // pitch, then per jet drop its own rise (its Create) and its jitter;
        // the fan's drops draw only their rise
        {13, {}, {0.2, 0.1, 0.2, 0.1, 0.2, 0.1, 0.2, 0.1, 0.2, 0.1, 0.1, 0.1, 0.1}},
        // pitch, then per drop its rise (Create), its turn and its push
        {14, {{"supersoaking", 1}, {"ammo_14_charge", 2}}, {0.2, 0.1, 6, 15, 0.1, 6, 15}},
        // pitch, then per flame shot its drift (its Create) and its spread
        {5, {{"shoottime_f", 2}}, {0.2, 2, 30, 2, 30, 2, 30}},
        // the bow's spread grows with the whole charge
        {4, {{"ammo_4_charge", 2}}, {0.2, 8, 8}},
        // the trumpet's ring draws its strength, then its music note's Create
        // its rate; the branch draws nothing else
        {40, {}, {1, 0.75}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        TearDown();
        SetUp();
        Put(player, "weapon", row.kind);
        Put(player, ("ammo_" + std::to_string(row.kind)).c_str(), 9);
        for (const auto& [name, value] : row.setup) Put(player, name, value);
        Shoot();
        EXPECT_EQ(RandomRanges(), row.ranges);
    }
    // The guitar's pitch is one of eleven steps, drawn with irandom.
    TearDown();
    SetUp();
    Put(player, "weapon", 8);
    Put(player, "ammo_8", 9);
    Put(player, "shoottime_g", 10);
    Shoot();
    ASSERT_EQ(CallsOf("irandom").size(), 1u);
    const std::vector<Call> pitch = CallsOf("audio_emitter_pitch");
    ASSERT_FALSE(pitch.empty());
    EXPECT_NEAR(pitch[0].args[1], 0.6 + 0.1 * 5, 1e-12);
}

TEST_F(WeaponsTest, AutomaticWeaponsFireOnTheirRateAndKeepCountingWhenHeldBack)
{
    // Marshmallow gun, limit 4, 3 marshmallows: calls 5, 9 and 13 fire.
    Put(player, "weapon", 2);
    Put(player, "ammo_2", 3);
    std::vector<int> fired;
    for (int call = 1; call <= 13; ++call) {
        const size_t before = Instances(Obj::obj_bullet).size();
        Shoot();
        if (Instances(Obj::obj_bullet).size() > before) fired.push_back(call);
    }
    EXPECT_EQ(fired, (std::vector<int>{5, 9, 13}));
    EXPECT_DOUBLE_EQ(Num(player, "weapon"), 0);
    EXPECT_DOUBLE_EQ(Num(player, "shoottime"), 1);
    EXPECT_DOUBLE_EQ(Num(player, "ammo_out_fd"), 1);

    // A cooldown left by another weapon holds the guitar back; its counter goes on.
    Put(player, "weapon", 8);
    Put(player, "ammo_8", 5);
    Put(player, "shoottime_g", 12);
    Put(player, "can_shoot", 0);
    Shoot();
    EXPECT_DOUBLE_EQ(Num(player, "shoottime_g"), 13);
    EXPECT_TRUE(Instances(Obj::obj_lightning).empty());
    // A string counter fails the increment with the runtime's error.
    Val text("x");
    Variable_SetById(reinterpret_cast<VTObjectBase*>(player), GameHarness::VariableIdOf("shoottime_g"),
                     ARRAY_INDEX_NONE, text.raw());
    Shoot();
    EXPECT_NE(errors.Last().find("unable to add a number to string"), std::string::npos) << errors.Last();
}

TEST_F(WeaponsTest, TheLastShotCreatesItsProjectilesThenEndsTheWeapon)
{
    Put(player, "weapon", 1);
    Put(player, "ammo_1", 1);
    Put(player, "laserbursting", 2);
    Put(player, "footballcharging", 4);
    Shoot();
    EXPECT_EQ(Instances(Obj::obj_freeze_bullet).size(), 17u);
    EXPECT_DOUBLE_EQ(Num(player, "weapon"), 0);
    // scr_weapon_end: sound on the controller's emitter, dust and a flash at
    // the weapon point, the indicator and the run states cleared.
    const std::vector<Call> sounds = CallsOf("audio_play_sound_on");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[1].args, (std::vector<double>{6, Snd::snd_weapon_end, 0, 0}));
    EXPECT_EQ(Instances(Obj::obj_sand_dust).size(), 5u);
    EXPECT_EQ(Instances(Obj::obj_arrowflash).size(), 1u);
    EXPECT_DOUBLE_EQ(Num(player, "ammo_out_fd"), 1);
    EXPECT_DOUBLE_EQ(Num(player, "laserbursting"), 0);
    EXPECT_DOUBLE_EQ(Num(player, "footballcharging"), 0);
    EXPECT_DOUBLE_EQ(Alarm(player, 0), 12);
    CInstance* dust = Instances(Obj::obj_sand_dust)[0];
    EXPECT_DOUBLE_EQ(Num(dust, "z"), 30);
    EXPECT_DOUBLE_EQ(Num(dust, "sz"), 4.5);
    EXPECT_DOUBLE_EQ(Num(dust, "drop"), 0.45);

    // A call with no ammunition fires nothing and ends nothing.
    Calls().clear();
    Put(player, "weapon", 6);
    Put(player, "ammo_6", 0);
    Shoot();
    EXPECT_TRUE(Instances(Obj::obj_rocket).empty());
    EXPECT_DOUBLE_EQ(Num(player, "weapon"), 6);
    EXPECT_TRUE(CallsOf("audio_play_sound_on").empty());
}

TEST_F(WeaponsTest, WeaponEndSuperpowersPresentsBlastAndHealing)
{
    for (int32_t row : {18, 19, 28}) Put(ctrl, "dream_pool", 1, ArrayIndex_Make(row, 2));
    Put(player, "hp", 90);
    ASSERT_TRUE(harness->RunScript(Scr::scr_weapon_end, player));
    EXPECT_EQ(Instances(Obj::obj_crate).size(), 3u);
    EXPECT_EQ(Instances(Obj::obj_explosion).size(), 1u);
    EXPECT_EQ(Instances(Obj::obj_implosion).size(), 1u);
    EXPECT_DOUBLE_EQ(Num(Instances(Obj::obj_explosion)[0], "size"), 85);
    EXPECT_EQ(Instances(Obj::obj_hpfx).size(), 3u);
    EXPECT_DOUBLE_EQ(Num(player, "hp"), 100);  // +20, then kept at max_hp
    EXPECT_DOUBLE_EQ(Num(player, "hphealfd"), 3);
    // A bot gets no rumble.
    Calls().clear();
    Put(player, "ai_on", 1);
    SetAlarm(player, 0, -1);
    ASSERT_TRUE(harness->RunScript(Scr::scr_weapon_end, player));
    EXPECT_TRUE(CallsOf("gamepad_set_vibration").empty());
    EXPECT_DOUBLE_EQ(Alarm(player, 0), -1);
}

TEST_F(WeaponsTest, AThrownBoomerangKnowsItsThrowerAndWhereItWasThrownFrom)
{
    // The thrower off its creation point, x and y apart.
    Val x(137.5), y(64.25);
    Variable_SetById(reinterpret_cast<VTObjectBase*>(player), BuiltinVariable_Find("x"), ARRAY_INDEX_NONE, x.raw());
    Variable_SetById(reinterpret_cast<VTObjectBase*>(player), BuiltinVariable_Find("y"), ARRAY_INDEX_NONE, y.raw());
    Val at;
    Variable_GetById(reinterpret_cast<VTObjectBase*>(player), BuiltinVariable_Find("x"), ARRAY_INDEX_NONE, at.raw());
    const double thrownX = at.real();
    Variable_GetById(reinterpret_cast<VTObjectBase*>(player), BuiltinVariable_Find("y"), ARRAY_INDEX_NONE, at.raw());
    const double thrownY = at.real();
    ASSERT_NE(thrownX, thrownY);
    Put(player, "weapon", 9);
    Put(player, "ammo_9", 5);
    Shoot();
    const std::vector<CInstance*> made = Instances(Obj::obj_boomerang);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_DOUBLE_EQ(Num(made[0], "tgt_plyr"), player->id);
    const Val tgtX = GameHarness::Read(made[0], "tgt_x");
    const Val tgtY = GameHarness::Read(made[0], "tgt_y");
    ASSERT_TRUE(tgtX.isReal());
    ASSERT_TRUE(tgtY.isReal());
    EXPECT_DOUBLE_EQ(tgtX.real(), thrownX);
    EXPECT_DOUBLE_EQ(tgtY.real(), thrownY);
}

TEST_F(WeaponsTest, FistsAreMadeOnceAndPunchInTurnsBreakingOnlyCratesInFront)
{
    Answers()["gamepad_button_check"] = 1;  // fire held on the pad
    Weapons();
    const std::vector<CInstance*> right = Instances(Obj::obj_fist_r);
    const std::vector<CInstance*> left = Instances(Obj::obj_fist_l);
    ASSERT_EQ(right.size(), 1u);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_DOUBLE_EQ(Num(right[0], "player_id"), player->id);
    EXPECT_DOUBLE_EQ(Num(player, "fisted"), 1);
    // The first punch (same step) is thrown by the left fist.
    EXPECT_DOUBLE_EQ(Num(left[0], "gogogo"), 1);
    EXPECT_EQ(CallsOf("physics_apply_local_impulse", left[0]->id).size(), 1u);
    EXPECT_TRUE(CallsOf("physics_apply_local_impulse", right[0]->id).empty());
    EXPECT_DOUBLE_EQ(Alarm(player, 1), 15);
    EXPECT_DOUBLE_EQ(Num(player, "which_fist"), -1);
    // Held on: can_shoot is 0, so nothing more; fists are not made again.
    Weapons();
    EXPECT_EQ(Instances(Obj::obj_fist_r).size(), 1u);
    EXPECT_EQ(CallsOf("physics_apply_local_impulse").size(), 1u);

    // Crates: near and in front breaks; off the aim, unborn or far survives.
    // The reach is under 50 from the fist and under 70 degrees off the aim,
    // both strict.
    const double s69 = 40 * std::sin(69 * M_PI / 180), c69 = 40 * std::cos(69 * M_PI / 180);
    const double s71 = 40 * std::sin(71 * M_PI / 180), c71 = 40 * std::cos(71 * M_PI / 180);
    const struct {
        double dx, dy, born;
        bool breaks;
    } crates[] = {{0, 30, 1, true},   {0, 30, 0, false},     {30, 5, 1, false},     {0, 60, 1, false},
                  {0, 49.5, 1, true}, {0, 50, 1, false},     {0, 50.5, 1, false},   {s69, c69, 1, true},
                  {-s69, c69, 1, true}, {s71, c71, 1, false}, {-s71, c71, 1, false}};
    for (const auto& k : crates) {
        SCOPED_TRACE(std::to_string(k.dx) + "," + std::to_string(k.dy));
        Put(player, "can_shoot", 1);
        Put(player, "shoot_rot", 90);  // firing towards +y
        CInstance* fist = Instances(Num(player, "which_fist") == 1 ? Obj::obj_fist_l : Obj::obj_fist_r)[0];
        fist->x = 100;
        fist->y = 100;
        CInstance* crate = harness->Create(Obj::obj_crate, float(100 + k.dx), float(100 + k.dy));
        Put(crate, "born", k.born);
        Shoot();
        EXPECT_EQ(Instances(Obj::obj_crate).empty(), k.breaks);
        if (!k.breaks) RoomInstances_Delete(ActiveRoom, crate);
    }
}

TEST_F(WeaponsTest, InputFiresByPressHoldOrReleaseForHumansOnly)
{
    const struct {
        int32_t kind;
        const char* answer;  // the one query that answers 1
        double controller;
        bool fires;
    } rows[] = {
        {6, "gamepad_button_check_pressed", 1, true},
        {6, "gamepad_button_check", 1, false},           // a press weapon is not fired by a hold
        {2, "device_mouse_check_button", 0, true},       // mouse and keyboard
        {2, "device_mouse_check_button", 1, false},      // a pad player is never fired by the mouse
        {4, "gamepad_button_check_released", 1, true},   // the bow fires on release
        {34, "gamepad_button_check_pressed", 1, false},  // the shoes fire nothing
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + " " + row.answer);
        for (const bool bot : {false, true}) {
            TearDown();
            SetUp();
            Answers()[row.answer] = 1;
            Put(player, "weapon", row.kind);
            Put(player, ("ammo_" + std::to_string(row.kind)).c_str(), 7);
            Put(player, "shoottime", 4);
            Put(player, "controller", row.controller);
            Put(player, "ai_on", bot ? 1 : 0);
            Weapons();
            EXPECT_DOUBLE_EQ(Num(player, "current_ammo"), 7);
            EXPECT_EQ(!CallsOf("audio_play_sound_on").empty(), row.fires && !bot);
        }
    }
}

TEST_F(WeaponsTest, ChargesGrowWhileHeldUpToTheCapAndTheAmmunition)
{
    const struct {
        int32_t kind;
        const char* charge;
        double ammo;
        int steps;
        double expected;
        size_t flashes;
    } rows[] = {
        {4, "ammo_4_charge", 20, 100, 8, 8},
        {4, "ammo_4_charge", 3, 100, 3, 3},
        {10, "ammo_10_charge", 0, 10, 0, 0},
        {14, "ammo_14_charge", 50, 60, 20, 10},
        {19, "ammo_19_charge", 5, 60, 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        TearDown();
        SetUp();
        Answers()["gamepad_button_check"] = 1;
        Put(player, "weapon", row.kind);
        Put(player, ("ammo_" + std::to_string(row.kind)).c_str(), row.ammo);
        for (int i = 0; i < row.steps; ++i) Weapons();
        EXPECT_NEAR(Num(player, row.charge), row.expected, 1e-9);
        EXPECT_EQ(Instances(Obj::obj_arrowflash).size(), row.flashes);
    }
    // The soda can: a release below 0.1 drops the charge, from 0.1 it fires.
    for (const int held : {3, 4}) {
        TearDown();
        SetUp();
        Put(player, "weapon", 19);
        Put(player, "ammo_19", 5);
        Answers()["gamepad_button_check"] = 1;
        for (int i = 0; i < held; ++i) Weapons();
        Answers()["gamepad_button_check"] = 0;
        Answers()["gamepad_button_check_released"] = 1;
        Weapons();
        EXPECT_EQ(Instances(Obj::obj_sodacan).size(), held == 4 ? 1u : 0u);
        EXPECT_DOUBLE_EQ(Num(player, "ammo_19_charge"), 0);
    }
    // The mega soaker: a release from 1 starts the stream, which runs by itself
    // (two bullets a step) until the charge is spent.
    TearDown();
    SetUp();
    Put(player, "weapon", 14);
    Put(player, "ammo_14", 50);
    Answers()["gamepad_button_check"] = 1;
    for (int i = 0; i < 3; ++i) Weapons();
    Answers()["gamepad_button_check"] = 0;
    Answers()["gamepad_button_check_released"] = 1;
    Weapons();
    Answers()["gamepad_button_check_released"] = 0;
    // 1.2: a pair in the release step leaves 0.2, a second pair ends it.
    EXPECT_DOUBLE_EQ(Num(player, "supersoaking"), 1);
    EXPECT_EQ(Instances(Obj::obj_water_bullet).size(), 2u);
    Weapons();
    EXPECT_DOUBLE_EQ(Num(player, "supersoaking"), 0);
    EXPECT_EQ(Instances(Obj::obj_water_bullet).size(), 4u);
    Weapons();
    EXPECT_EQ(Instances(Obj::obj_water_bullet).size(), 4u);
}

TEST_F(WeaponsTest, PickUpTakesTheWeaponWithFullAmmunitionAndInfiniteAmmoRefillsAll)
{
    CInstance* pickup = harness->Create(Obj::obj_pickup, 100, 100);
    Put(pickup, "wep_numb", 9);
    Put(player, "pickup_id", pickup->id);
    Put(player, "weapon", 5);
    Put(player, "ammo_5", 2);
    // While the tutorial runs an armed player takes nothing.
    SetCtrl("tutorial_over", 0);
    ASSERT_TRUE(harness->RunScript(Scr::scr_pickup_do, player));
    EXPECT_DOUBLE_EQ(Num(player, "weapon"), 5);
    EXPECT_EQ(Instances(Obj::obj_pickup).size(), 1u);
    SetCtrl("tutorial_over", 1);
    ASSERT_TRUE(harness->RunScript(Scr::scr_pickup_do, player));
    EXPECT_DOUBLE_EQ(Num(player, "weapon"), 9);
    EXPECT_DOUBLE_EQ(Num(player, "ammo_9"), 90);
    EXPECT_DOUBLE_EQ(Num(player, "current_ammo_max"), 90);
    EXPECT_DOUBLE_EQ(Num(player, "ammo_5"), 2);
    EXPECT_DOUBLE_EQ(Num(player, "just_pickuped_fd"), 1);
    EXPECT_TRUE(Instances(Obj::obj_pickup).empty());
    const std::vector<Call> sounds = CallsOf("audio_play_sound_on");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].args, (std::vector<double>{6, Snd::snd_weapon_pickup, 0, 0}));
    // The pick-up is gone: a second taker does nothing.
    Calls().clear();
    ASSERT_TRUE(harness->RunScript(Scr::scr_pickup_do, player));
    EXPECT_TRUE(Calls().empty());

    Put(ctrl, "wep_pool", 1, ArrayIndex_Make(3, 4));
    ASSERT_TRUE(harness->RunScript(Scr::scr_player_infiniteammo, player));
    for (int32_t k : {1, 3, 9, 41})
        EXPECT_DOUBLE_EQ(Num(player, ("ammo_" + std::to_string(k)).c_str()), k == 3 ? 1 : 10.0 * k) << k;
    EXPECT_DOUBLE_EQ(Num(player, "weapon"), 9);
}

TEST_F(WeaponsTest, ExplosionDamageReachesByDistanceAndVariant)
{
    // The centre: a cymbal ring at (200, 200); radius 50, damage 3, push 2.
    CInstance* centre = harness->Create(Obj::obj_cymbal_circle, 200, 200);
    const struct {
        int32_t object;
        double distance;
        bool fire;
        double hpAfter;  // from 10
        double onfire;   // from 0
    } rows[] = {
        {Obj::obj_enemy_robo, 0, true, 7, 1},      // at the centre: hurt and burning, no push
        {Obj::obj_enemy_robo, 60, true, 7, 1},     // radius + 10: enemies reach 16 further
        {Obj::obj_enemy_robo, 66, true, 10, 0},    // radius + 16: not within
        {Obj::obj_enemy_robo, 60, false, 7, 0},    // no fire
        {Obj::obj_enemy_boss_wizard, 60, true, 4, 1},   // the wizard is hit twice within radius + 16
        {Obj::obj_enemy_boss_wizard, 68, true, 7, 1},   // once up to radius + 24 with fire
        {Obj::obj_enemy_boss_wizard, 72, false, 10, 0}, // but only radius + 20 without
        {Obj::obj_worldbreakable, 40, true, 7, 1},
        {Obj::obj_worldbreakable, 60, true, 10, 0}, // props get no extra reach
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.object) + " at " + std::to_string(row.distance) +
                     (row.fire ? " with fire" : ""));
        Calls().clear();
        CInstance* target = harness->Create(row.object, float(200 + row.distance), 200);
        Put(target, "hp", 10);
        Put(target, "onfire", 0);
        Put(target, "hitflash", 0);
        ASSERT_TRUE(harness->RunScript(row.fire ? Scr::scr_explode_dmg : Scr::scr_explode_dmg_nofire, centre,
                                       {3, 50, 2}));
        EXPECT_DOUBLE_EQ(Num(target, "hp"), row.hpAfter);
        EXPECT_DOUBLE_EQ(Num(target, "onfire"), row.onfire);
        const std::vector<Call> pushes = CallsOf("physics_apply_impulse", target->id);
        if (row.hpAfter < 10 && row.object != Obj::obj_worldbreakable) {
            ASSERT_FALSE(pushes.empty());
            EXPECT_EQ(pushes[0].args, (std::vector<double>{200 + row.distance, 200, 2 * row.distance, 0}));
            EXPECT_DOUBLE_EQ(Num(target, "hitflash"), 1);
        } else {
            EXPECT_TRUE(pushes.empty());
        }
        RoomInstances_Delete(ActiveRoom, target);
    }
    // Presents: only landed ones, destroyed at 0.
    CInstance* landed = harness->Create(Obj::obj_crate, 210, 200);
    CInstance* falling = harness->Create(Obj::obj_crate, 210, 200);
    Put(landed, "born", 1);
    Put(landed, "hp", 3);
    Put(falling, "born", 0);
    Put(falling, "hp", 3);
    ASSERT_TRUE(harness->RunScript(Scr::scr_explode_dmg, centre, {3, 50, 2}));
    EXPECT_FALSE(landed->Usable());
    EXPECT_DOUBLE_EQ(Num(falling, "hp"), 3);

    // The wizard's big bolts: only the variant without fire pops them, within
    // the radius and older than five steps; a bright one drops to 0.1.
    const struct {
        double distance, timey, alpha;
        bool fire;
        double hit, alphaAfter;
    } bolts[] = {
        {40, 6, 7, false, 1, 0.1}, {40, 6, 0.5, false, 1, 0.5}, {40, 5, 7, false, 0, 7},
        {50, 6, 7, false, 0, 7},   {40, 6, 7, true, 0, 7},
    };
    for (const auto& b : bolts) {
        SCOPED_TRACE(testing::Message() << "bolt at " << b.distance << " age " << b.timey << " alpha " << b.alpha
                                        << (b.fire ? " with fire" : ""));
        CInstance* bolt = harness->Create(Obj::obj_bullet_wiz_big, float(200 + b.distance), 200);
        Put(bolt, "timey", b.timey);
        Val alpha(b.alpha);
        Variable_SetById(reinterpret_cast<VTObjectBase*>(bolt), BuiltinVariable_Find("image_alpha"), ARRAY_INDEX_NONE,
                         alpha.raw());
        Put(bolt, "hit", 0);
        ASSERT_TRUE(harness->RunScript(b.fire ? Scr::scr_explode_dmg : Scr::scr_explode_dmg_nofire, centre, {3, 50, 2}));
        EXPECT_DOUBLE_EQ(Num(bolt, "hit"), b.hit);
        Variable_GetById(reinterpret_cast<VTObjectBase*>(bolt), BuiltinVariable_Find("image_alpha"), ARRAY_INDEX_NONE,
                         alpha.raw());
        EXPECT_NEAR(alpha.real(), b.alphaAfter, 1e-6);
        RoomInstances_Delete(ActiveRoom, bolt);
    }
}

// Each shot's pitch is its base plus a draw over its spread: both ends.
TEST_F(WeaponsTest, EachShotsPitchRunsFromItsBaseOverItsSpread)
{
    const struct {
        int32_t kind;
        double base, spread;
    } rows[] = {{1, 0.9, 0.2}, {2, 0.8, 0.4}, {36, 0.7, 0.3}, {37, 0.9, 0.2}};
    for (const auto& row : rows) {
        const ShotRow* shot = nullptr;
        for (const ShotRow& r : ShotRows())
            if (r.kind == row.kind) shot = &r;
        ASSERT_NE(shot, nullptr);
        for (const double fraction : {0.0, 1.0}) {
            SCOPED_TRACE("weapon " + std::to_string(row.kind) + " draw " + std::to_string(fraction));
            TearDown();
            SetUp();
            Answers()["random"] = fraction;
            Arm(*shot);
            Shoot();
            const std::vector<Call> pitch = CallsOf("audio_emitter_pitch");
            ASSERT_FALSE(pitch.empty());
            EXPECT_EQ(pitch[0].args[0], kEmitter);
            EXPECT_NEAR(pitch[0].args[1], row.base + row.spread * fraction, 1e-6);
        }
    }
}

// The water pistol: a jet of four drops straight ahead at rising launch
// impulses, then a fan of four slow ones 12 degrees apart.
TEST_F(WeaponsTest, TheWaterPistolSquirtsAJetAndAFan)
{
    const ShotRow* shot = nullptr;
    for (const ShotRow& r : ShotRows())
        if (r.kind == 13) shot = &r;
    ASSERT_NE(shot, nullptr);
    Arm(*shot);  // random at half its range: the jet's jitter is 0
    Shoot();
    const std::vector<CInstance*> drops = Instances(Obj::obj_water_bullet);
    ASSERT_EQ(drops.size(), 8u);
    const double impulses[8] = {75, 85, 95, 105, 35, 35, 35, 35};
    const double spread[8] = {0, 0, 0, 0, -18, -6, 6, 18};
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const std::vector<Call> pushes = CallsOf("physics_apply_local_impulse", drops[i]->id);
        ASSERT_EQ(pushes.size(), 1u);
        EXPECT_EQ(pushes[0].args, (std::vector<double>{0, 0, impulses[i], 0}));
        double rotation = 0;
        ASSERT_TRUE(Physics_GetInstanceVariable(drops[i], PHY_ROTATION, 0, &rotation));
        EXPECT_NEAR(rotation, 150 + spread[i], 1e-3);
    }
}
