// scr_superselect: applies the superpower picked on the superpower choice
// screen (self obj_dream_screen). The superpower s = upgrade[which_choose, 0]
// is in force from now on and takes the next superpower slot; one never chosen
// in any match counts towards the collection (the screen's i counts); the
// superpowers with a one-time effect apply it; play resumes.
#include "engine/world/instance.h"
#include "game/kwl/kwl.h"

using namespace kwl;

namespace {

constexpr int32_t AchievementEverySuperpower = 7;
constexpr int32_t MoreHealth = 26;
constexpr int32_t BiggerFriendZone = 32;
constexpr int32_t Helicopter = 33;
constexpr int32_t HugeFriendZone = 39;

bool Active(int32_t row) { return Eq(GetOf(Obj::obj_ctrl, V::dream_pool, ArrayIndex_Make(row, 2)), Val(1)); }

}  // namespace

RValue& kwl_Script_scr_superselect(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val s = Get(c, V::upgrade, Get(c, V::which_choose).i32(), 0);
    const int32_t row = s.i32();

    c.At(1);
    const Val emitter = GetOf(Obj::obj_ctrl, V::sfx10);
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, Snd::snd_paper_swoosh, 0, 0});
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, Snd::snd_slotmachine_ding, 0, 0});

    c.At(2);
    const Val slot = GetOf(Obj::obj_ctrl, V::dream_pool_amount) + Val(1);
    SetOn(Obj::obj_ctrl, V::dream_pool_amount, slot);
    SetOn(Obj::obj_ctrl, V::dream_pool, 1, ArrayIndex_Make(row, 2));
    SetOn(Obj::obj_ctrl, V::dream_pool, slot, ArrayIndex_Make(row, 3));

    // The collection: a superpower counts once over every match.
    c.At(3);
    if (Eq(GetOf(Obj::obj_ctrlp, V::ach_tracker_super, ArrayIndex_Make(0, row)), Val(0))) {
        SetOn(Obj::obj_ctrlp, V::ach_tracker_super, 1, ArrayIndex_Make(0, row));
        double collected = 0;
        const double last = GetOf(Obj::obj_ctrl, V::dream_amt).real();
        for (Set(c, V::i, 1); GetReal(c, V::i) <= last + Tolerance; Set(c, V::i, GetReal(c, V::i) + 1)) {
            const Val seen = GetOf(Obj::obj_ctrlp, V::ach_tracker_super, ArrayIndex_Make(0, Get(c, V::i).i32()));
            if (Eq(seen, Val(1))) collected += 1;
        }
        if (!Lt(collected, GetOf(Obj::obj_ctrlp, V::ach_tracker_super_total).real()))
            CallScript(c, Scr::scr_ach_complete, {AchievementEverySuperpower});
        CallScript(c, Scr::scr_savegame_ini, {});
    }

    c.At(4);
    SetOn(Obj::obj_ctrl, V::has_dreamed, 1);
    if (Eq(GetOf(Obj::obj_ctrl, V::tutorial_over), Val(0))) {
        SetOn(Obj::obj_tutorial, V::tut_pt, 5);
        SetOn(Obj::obj_ctrl, V::tutorial_ai_on, 1);
    }

    // One-time effects.
    c.At(5);
    if (row == MoreHealth) {
        const double maxHp = Eq(GetGlobal(V::difficulty_level), Val(1)) ? 300 : 120;
        for (With p(c, Obj::obj_player); p; p.Next()) {
            Set(c, V::max_hp, maxHp);
            for (int32_t k = 0; k < 3; ++k) {
                const Val rx = CallBuiltin(c, KWL_BUILTIN("random"), {60});
                const Val ry = CallBuiltin(c, KWL_BUILTIN("random"), {60});
                const Val x = Val(double(c.other->x)) - Val(30) + rx;
                const Val y = Val(double(c.other->y)) - Val(30) + ry;
                const Val fx = CallBuiltin(c, KWL_BUILTIN("instance_create"), {x, y, Obj::obj_hpfx});
                SetOn(fx.i32(), V::z, 0);
            }
        }
    }
    if (Active(BiggerFriendZone)) SetOn(Obj::obj_ctrl, V::friendzone_radius, 154);
    if (Active(HugeFriendZone)) SetOn(Obj::obj_ctrl, V::friendzone_radius_multiplier, 1.5);
    c.At(6);
    for (With m(c, Obj::obj_ctrl); m; m.Next()) CallScript(c, Scr::scr_get_dreamloadout, {});

    c.At(7);
    SetGlobal(V::game_pause, 0);
    CallBuiltin(c, KWL_BUILTIN("physics_pause_enable"), {GetGlobal(V::game_pause)});
    if (Eq(Get(c, V::screen_end), Val(0))) Set(c, V::screen_end, 1);
    CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_statichud});

    // The friendly helicopter comes once and stays.
    c.At(8);
    if (Active(Helicopter) && Lt(CallBuiltin(c, KWL_BUILTIN("instance_number"), {Obj::obj_chopper}).real(), 1)) {
        const Val x = GetOf(Obj::obj_ctrl, V::xaliveAVG);
        const Val y = GetOf(Obj::obj_ctrl, V::yaliveAVG);
        CallBuiltin(c, KWL_BUILTIN("instance_create"), {x, y, Obj::obj_chopper});
    }
    Value_Clear(&result);
    result = Value_Real(0);
    return result;
}
