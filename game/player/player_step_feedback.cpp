// Burning, and the fades that flashes, labels and pulses of the drawing and
// the head-up display read: each runs down by a fixed amount a step while
// above its threshold, unclamped.
#include <cmath>

#include "game/player/player_step.h"

using namespace kwl;

namespace player::step {

namespace {

constexpr int32_t StopDropNRoll = 25;

// The feedback tests hold only for numbers: a value of any other kind fails
// each of them (and so is left alone), without an error.
bool NumberAbove(const Val& v, double k) { return v.isNumber() && Gt(v.real(), k); }
bool NumberBelow(const Val& v, double k) { return v.isNumber() && Lt(v.real(), k); }

void CountDown(Ctx& c, VariableId id, double amount)
{
    const Val v = Get(c, id);
    if (NumberAbove(v, 0)) Set(c, id, v - Val(amount));
}

Val Lerp(Ctx& c, const Val& from, double to, double amount)
{
    return CallBuiltin(c, KWL_BUILTIN("lerp"), {from, Val(to), Val(amount)});
}

// A trigger fade counts down while its eased copy rises toward 1; once the
// trigger is out the copy sinks toward 0.
void Eased(Ctx& c, VariableId trigger, double amount, VariableId copy)
{
    const Val v = Get(c, trigger);
    if (NumberAbove(v, 0)) {
        Set(c, trigger, v - Val(amount));
        Set(c, copy, Lerp(c, Get(c, copy), 1, 0.1));
    } else {
        Set(c, copy, Lerp(c, Get(c, copy), 0, 0.1));
    }
}

}  // namespace

void HealFlash(Ctx& c)
{
    c.At(263);
    CountDown(c, V::hphealfd, 0.025);
}

void LowAmmoPulse(Ctx& c)
{
    c.At(301);
    const Val weapon = Get(c, V::weapon);
    if (!weapon.isNumber() || Lt(weapon.real(), 1)) return;
    const Val low = Get(c, V::current_ammo_max) * Val(0.1);
    if (!low.isNumber() || !NumberBelow(Get(c, V::current_ammo), low.real())) return;
    const Val pulse = Get(c, V::pulse_a);
    if (Is(c, V::pulsedir_a, 1)) {
        if (NumberBelow(pulse, 1))
            Set(c, V::pulse_a, pulse.real() + (0.08 - 0.02 * std::fabs(1 - pulse.real())));
        else
            Set(c, V::pulsedir_a, -1);
    } else if (Is(c, V::pulsedir_a, -1)) {
        if (NumberAbove(pulse, 0))
            Set(c, V::pulse_a, pulse.real() - (0.08 - 0.02 * std::fabs(1 - pulse.real())));
        else
            Set(c, V::pulsedir_a, 1);
    }
}

// A burning player sheds flames and smoke and takes a 5-point hit on every
// tenth step while its hit spell allows; a downed one burns without hits.
void Burning(Ctx& c)
{
    c.At(302);
    if (!Gt(Num(c, V::onfire), 0)) return;
    if (!Is(DreamFlag(StopDropNRoll), 0)) {
        Set(c, V::onfire, 0);
        return;
    }
    CallScript(c, Scr::scr_onfire, {});
    const Val smoke = Random(c, 1);
    if (Above(smoke, 0.85)) InstanceCreate(c, X(c), Y(c), Obj::obj_smoke_expl);
    Set(c, V::onfire, Get(c, V::onfire) - Val(0.0125));
    const bool tenth = Eq(std::fmod(Num(c, V::my_timer), 10), 0);
    if (!Is(c, V::hurt, 0) || !Is(c, V::dead, 0) || !tenth) return;
    c.At(303);
    Set(c, V::hurt, 1);
    Set(c, V::hp, Get(c, V::hp) - Val(5));
    Set(c, V::hp, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::hp), Val(0), Get(c, V::max_hp)}));
    if (!Gt(Num(c, V::hp), 0)) {
        CallScript(c, Scr::scr_player_die, {});
        return;
    }
    EmitterPitch(c, Get(c, V::sfx_p_2), Val(0.45) + Val(0.55) * Get(c, V::hp) / Get(c, V::max_hp));
    PlayOn(c, Get(c, V::sfx_p_2), Snd::snd_player_hurt, 0);
    if (Is(c, V::ai_on, 0)) {
        Vibrate(c, Get(c, V::controller_id), 0.5);
        SetAlarm(c, 0, 8);
    }
}

void FeedbackCountdowns(Ctx& c)
{
    c.At(305);
    CountDown(c, V::swordisspinning, 0.25);
    Eased(c, V::ammo_out_fd, 0.01, V::ammo_out_fd2);
    Eased(c, V::help_me_fd, 0.0125, V::help_me_fd2);
    CountDown(c, V::just_pickuped_fd, 0.1);
    CountDown(c, V::just_healed_fd, 0.05);
    CountDown(c, V::just_revived_fd, 0.05);
    CountDown(c, V::just_revived_fd2, 0.02);
    CountDown(c, V::chest_bump_cooldown, 0.02);
    const Val flash = Get(c, V::shooty_flash);
    if (NumberAbove(flash, 0.01))
        Set(c, V::shooty_flash, Lerp(c, flash, 0, 0.08));
    else
        Set(c, V::shooty_flash, 0);
    CountDown(c, V::shooty_flash_delay, 0.25);
}

}  // namespace player::step
