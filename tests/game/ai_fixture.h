// The bots on the real engine with the game's data. The engine is loaded
// once per suite with a 60-step room and its physics world; each test gets
// the physics, sound, gamepad and random built-ins recorded (random answers
// from a queue the test fills, 0 when empty, so every chance fails), the
// controller with the values the bots read, one standing bot in slot 1 at
// (500, 500), and every instance deleted afterwards.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/world/builtin_variables.h"
#include "engine/world/neighbour_services.h"
#include "tests/support/builtin_recorder.h"
#include "tests/support/error_capture.h"
#include "tests/support/game_harness_suite.h"

class BotFixture : public PhysicsRoomSuite {
protected:
    using Call = BuiltinRecorder::Call;
    using Start = std::vector<std::pair<const char*, double>>;

    static constexpr double kPass = 0.9999;  // a draw that passes every chance gate

    // `controller`: the controller's values beyond the tutorial being over,
    // the sound index and the weapon and dream pools.
    explicit BotFixture(Start controller) : controllerStart(std::move(controller)) {}

    void SetUp() override
    {
        PhysicsRoomSuite::SetUp();
        if (HasFatalFailure()) return;
        recorder = std::make_unique<BuiltinRecorder>(
            std::vector<std::string>{"physics_apply_impulse", "physics_apply_local_impulse", "audio_emitter_pitch",
                                     "audio_play_sound_on", "gamepad_set_vibration", "random"},
            BuiltinRecorder::Answering{0, AnswerFromDraws});
        Draws().clear();
        ctrl = harness->Create(Obj::obj_ctrl);
        Put(ctrl, "tutorial_over", 1);
        Put(ctrl, "sfx6", 6);
        for (const auto& [name, value] : controllerStart) Put(ctrl, name, value);
        for (int32_t k = 1; k <= 41; ++k) {
            Put(ctrl, "wep_pool", 10.0 * k, ArrayIndex_Make(k, 4));
            Put(ctrl, "dream_pool", 0, ArrayIndex_Make(k, 2));
        }
        bot = MakePlayer(500, 500, 1);
        Put(bot, "ai_on", 1);
    }
    void TearDown() override
    {
        recorder.reset();
        std::vector<CInstance*> all;
        for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext) all.push_back(i);
        for (CInstance* i : all) RoomInstances_Delete(ActiveRoom, i);
    }

    // A standing player as the match leaves it, in slot `slot`.
    CInstance* MakePlayer(double x, double y, double slot)
    {
        CInstance* p = harness->Create(Obj::obj_player, float(x), float(y));
        const std::pair<const char*, double> start[] = {
            {"player_id", slot}, {"dead", 0}, {"ai_on", 0}, {"ai_mode", 1}, {"weapon", 0}, {"movespd", 56},
            {"waypoint_id", -1}, {"ai_strafe", 0}, {"ai_trytorevive", 0}, {"shoot_rot", 0}, {"move_rot", 0},
            {"can_shoot", 1}, {"shooty_flash", 0}, {"shooty_flash_delay", 0}, {"sprint_timer", 0},
            {"my_timer", 1}, {"pickup_id", 0}, {"ai_mag_hold", 0}, {"mag_distance", 0}, {"footballcharging", 0},
            {"footballcharge_delay", 0}, {"laserbursting", 0}, {"supersoaking", 0}, {"hp", 100},
            {"max_hp", 100}, {"revive", 0}, {"stat_revives", 0}, {"controller_id", 0}, {"z", 0},
            {"ai_firstcrate_id", -1}, {"sfx_p_1", 5}, {"sfx_p_2", 6}, {"which_fist", 1}, {"which_boxing", 1},
            {"kickback", 0}, {"muzzle_flash", 0}, {"hud_col", 255}, {"animal_choose", 1}, {"fisted", 0},
            {"sworded", 0}, {"hammered", 0}, {"boxinged", 0}, {"batted", 0}, {"pillowed", 0}, {"kited", 0},
            {"shoottime", 0}, {"shoottime_f", 0}, {"shoottime_g", 0}, {"shoottime_pinwheel", 0},
            {"shoottime_gbmg", 0}, {"shoottime_narf", 0}, {"swordisspinning", 0}, {"controller", 1}, {"sprint_spd", 96},
        };
        for (const auto& [name, value] : start) Put(p, name, value);
        for (int32_t k = 1; k <= 41; ++k) Put(p, ("ammo_" + std::to_string(k)).c_str(), 0);
        for (int32_t k : {4, 10, 14, 19}) Put(p, ("ammo_" + std::to_string(k) + "_charge").c_str(), 0);
        Put(p, "ai_goto_target", p->id);
        Put(p, "ai_player_target", p->id);
        Put(p, "target_enem", p->id);
        for (int32_t n = 0; n <= 11; ++n) SetAlarm(p, n, -1);
        return p;
    }

    static void PutVal(CInstance* i, const char* name, kwl::Val v, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        ASSERT_TRUE(Variable_SetById(reinterpret_cast<VTObjectBase*>(i), GameHarness::VariableIdOf(name), index,
                                     v.raw()))
            << name;
    }
    static void Put(CInstance* i, const char* name, double value, ArrayIndex index = ARRAY_INDEX_NONE)
    {
        PutVal(i, name, kwl::Val(value), index);
    }
    static kwl::Val Read(CInstance* i, const char* name) { return GameHarness::Read(i, name); }
    static double Num(CInstance* i, const char* name) { return Read(i, name).real(); }
    static double BVar(CInstance* i, const char* name, int32_t index = -1)
    {
        kwl::Val v;
        Variable_GetById(reinterpret_cast<VTObjectBase*>(i), BuiltinVariable_Find(name),
                         index < 0 ? ARRAY_INDEX_NONE : ArrayIndex_Make(0, index), v.raw());
        return v.real();
    }
    static void SetBVar(CInstance* i, const char* name, double value)
    {
        kwl::Val v(value);
        Variable_SetById(reinterpret_cast<VTObjectBase*>(i), BuiltinVariable_Find(name), ARRAY_INDEX_NONE, v.raw());
    }
    static void SetAlarm(CInstance* i, int32_t n, double steps)
    {
        kwl::Val v(steps);
        Variable_SetById(reinterpret_cast<VTObjectBase*>(i), BuiltinVariable_Find("alarm"), ArrayIndex_Make(0, n),
                         v.raw());
    }
    static void Remove(CInstance* i) { RoomInstances_Delete(ActiveRoom, i); }

    // The recorded calls, cleared by SetUp and by each suite's step.
    static std::vector<Call>& Calls() { return BuiltinRecorder::Running().Calls(); }
    // Answers of random(n), as fractions of n, in order.
    static std::deque<double>& Draws()
    {
        static std::deque<double> draws;
        return draws;
    }
    std::vector<Call> CallsOf(const char* name) const { return BuiltinRecorder::Running().Of(name); }

    // scr_shoot was asked for a shot: its first statement raises the flash.
    bool Shot(CInstance* p) const { return Num(p, "shooty_flash") == 1; }
    void Rearm(CInstance* p)
    {
        Put(p, "can_shoot", 1);
        Put(p, "shooty_flash", 0);
        Put(p, "shooty_flash_delay", 0);
    }
    std::string AllErrors() const
    {
        std::string out;
        for (const ErrorCapture::Report& r : errors.All()) out += r.message + "\n";
        return out;
    }

    CInstance* ctrl = nullptr;
    CInstance* bot = nullptr;
    ErrorCapture errors;

private:
    // random(n) answers n times the next queued draw, 0 when none is queued;
    // the rest answer 0.
    static void AnswerFromDraws(RValue& result, const Call& call, int, RValue*)
    {
        double answer = 0;
        if (call.name == "random" && !call.args.empty() && !Draws().empty()) {
            answer = call.args[0] * Draws().front();
            Draws().pop_front();
        }
        result = Value_Real(answer);
    }

    Start controllerStart;
    std::unique_ptr<BuiltinRecorder> recorder;
};
