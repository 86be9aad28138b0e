// scr_ai_revive: the revive tick every player runs from its alarm 4 (every
// 20 steps), human or bot. A standing player advances every downed
// teammate within 80 of it; at a progress of 1 the teammate stands up, the
// reviver is healed, and WAKE UP, RUDE AWAKENING and BEAUTY SLEEP change
// the speed and the outcome.
#include "game/ai/ai_common.h"

using namespace kwl;
using namespace ai;

namespace {

constexpr int32_t WakeUp = 10;
constexpr int32_t RudeAwakening = 11;
constexpr int32_t BeautySleep = 36;

Val DreamFlag(int32_t row) { return GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(row, 2)); }
bool DreamActive(int32_t row) { return Is(DreamFlag(row), 1); }

int32_t Create(Ctx& c, double x, double y, int32_t object)
{
    return CallBuiltin(c, KWL_BUILTIN("instance_create"), {Val(x), Val(y), Val(object)}).i32();
}
void PlayOn(Ctx& c, const Val& emitter, int32_t sound, double priority)
{
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, Val(sound), Val(0), Val(priority)});
}
void Pitch(Ctx& c, const Val& emitter, const Val& pitch)
{
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
}

// The revived player's explosion: effects, damage around it and five bolts.
void Explode(Ctx& c)
{
    Pitch(c, Get(c, V::sfx_p_2), Val(1));
    PlayOn(c, Get(c, V::sfx_p_2), Snd::snd_revivefinal2, 0);
    PlayOn(c, Get(c, V::sfx_p_2), Snd::snd_player_revive_final, 0);
    Set(c, V::just_revived, 1);
    const int32_t special = Create(c, X(c), Y(c), Obj::obj_explosion_special);
    SetOn(special, V::z, Val(28));
    SetOn(special, V::size, Val(80));
    SetOn(special, V::rate, Val(3));
    const int32_t blast = Create(c, X(c), Y(c), Obj::obj_explosion);
    SetOn(blast, V::z, Get(c, V::z));
    SetOn(blast, V::size, Val(85));
    SetOn(blast, V::rate, Val(4));
    CallScript(c, Scr::scr_explode_dmg, {Val(14), Val(95), Val(35)});
    for (int i = 0; i < 5; ++i) {
        const int32_t bolt = Create(c, X(c), Y(c), Obj::obj_lightning);
        for (With w(c, bolt); w; w.Next()) {
            const double turn = Random(c, 360);
            SetB(c, KWL_BVAR("phy_rotation"), Val(turn));
            SetB(c, KWL_BVAR("image_alpha"), Val(2));
            CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {Val(0), Val(0), Val(1000), Val(0)});
        }
    }
}

// P (self) stands up; R is other.
void Complete(Ctx& c)
{
    const double maxHp = Get(c, V::max_hp).real();
    Set(c, V::hp, maxHp * (DreamActive(BeautySleep) ? 0.7 : 0.3));
    Set(c, V::dead, 0);
    Set(c, V::revive, 0);
    Set(c, V::help_me_fd, 0);
    Set(c, V::help_me_fd2, 0);
    Set(c, V::just_healed_fd, 1);
    Set(c, V::just_revived_fd, 1);
    Set(c, V::just_revived_fd2, 1);
    SetOther(c, V::stat_revives, GetOther(c, V::stat_revives) + Val(1));
    if (Is(Get(c, V::ai_on), 0)) {
        CallBuiltin(c, KWL_BUILTIN("gamepad_set_vibration"), {Get(c, V::controller_id), Val(0.6), Val(0.6)});
        SetB(c, KWL_BVAR("alarm"), Val(15), 0);
        if (Is(GetGlobal(V::is_ps4), 1)) {
            const Val emitters = GetOf(Obj::obj_ctrlp, V::emit);
            PlayOn(c, emitters.at(0, Get(c, V::controller_id).i32()), Snd::snd_revivefinal2, 1);
        }
    }
    for (int i = 0; i < 6; ++i) {
        const double dy = Random(c, 40);
        const double dx = Random(c, 40);
        const int32_t flash = Create(c, X(c) - 20 + dx, Y(c) - 20 + dy, Obj::obj_flashy2);
        SetOn(flash, V::z, Get(c, V::z));
    }
    // The reviver is healed a little.
    const double rx = GetOtherB(c, KWL_BVAR("x")).real(), ry = GetOtherB(c, KWL_BVAR("y")).real();
    if (Lt(GetOther(c, V::hp).real(), GetOther(c, V::max_hp).real())) {
        SetOther(c, V::hphealfd, Val(3));
        SetOn(Obj::obj_ctrl, V::pulse_hc, Val(1));
        SetOther(c, V::hp, GetOther(c, V::hp) + Val(18));
        SetOther(c, V::just_healed_fd, Val(1));
        const int32_t sparkles = int32_t(3 + 2 * DreamFlag(BeautySleep).real());
        for (int32_t i = 0; i < sparkles; ++i) {
            const double dy = Random(c, 60);
            const double dx = Random(c, 60);
            const int32_t sparkle = Create(c, rx - 30 + dx, ry - 30 + dy, Obj::obj_hpfx);
            SetOn(sparkle, V::z, Val(0));
        }
    }
    SetOther(c, V::hp, CallBuiltin(c, KWL_BUILTIN("clamp"), {GetOther(c, V::hp), Val(0), GetOther(c, V::max_hp)}));
    if (DreamActive(RudeAwakening)) {
        Explode(c);
    } else {
        Pitch(c, Get(c, V::sfx_p_2), Val(1));
        PlayOn(c, Get(c, V::sfx_p_2), Snd::snd_revivefinal2, 0);
    }
    if (Is(Get(c, V::ai_trytorevive), 1)) Set(c, V::ai_trytorevive, 0);
}

}  // namespace

RValue& kwl_Script_scr_ai_revive(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, "kwl_Script_scr_ai_revive");
    Value_Clear(&result);
    result = Value_Real(0);
    c.At(1);
    if (!Is(Get(c, V::dead), 0)) return result;
    c.At(2);
    for (With w(c, Obj::obj_player); w; w.Next()) {
        if (!DownedWithinReach(c)) continue;
        Set(c, V::revive, Get(c, V::revive) + Val(0.27));
        Set(c, V::revive_fd, 1);
        if (DreamActive(WakeUp)) Set(c, V::revive, Get(c, V::revive) + Val(0.27));
        if (!Lt(Get(c, V::revive).real(), 1)) {
            Complete(c);
        } else {
            Pitch(c, Get(c, V::sfx_p_2), Val(1) + Val(3) * Get(c, V::revive));
            PlayOn(c, Get(c, V::sfx_p_2), Snd::snd_player_revive, 0);
        }
    }
    return result;
}
