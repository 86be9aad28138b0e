// scr_upgradeselect: applies the weapon picked on the weapon choice screen
// (self obj_upgrade_screen). The weapon w = upgrade[which_choose, 0] takes the
// next loadout slot of the match; a weapon never chosen in any match counts
// towards the weapon collection (the screen's i is the counting loop's
// variable, as the screens expect); every player gets a present beside its
// start point; play resumes while the screen fades out.
#include "game/kwl/kwl.h"

using namespace kwl;

namespace {

constexpr int32_t AchievementEveryWeapon = 8;

}  // namespace

RValue& kwl_Script_scr_upgradeselect(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val w = Get(c, V::upgrade, Get(c, V::which_choose).i32(), 0);
    const int32_t row = w.i32();

    c.At(1);
    const Val slot = GetOf(Obj::obj_ctrl, V::wep_pool_amount) + Val(1);
    SetOn(Obj::obj_ctrl, V::wep_pool_amount, slot);
    SetOn(Obj::obj_ctrl, V::wep_pool, 1, ArrayIndex_Make(row, 2));
    SetOn(Obj::obj_ctrl, V::wep_pool, slot, ArrayIndex_Make(row, 3));
    SetOn(Obj::obj_ctrl, V::newest_wep_numb, w);
    SetOn(Obj::obj_ctrl, V::first_wep_chosen, 1);
    SetOn(Obj::obj_ctrl, V::new_wep_forsure, 2);

    // The collection: a weapon counts once over every match.
    c.At(2);
    if (Eq(GetOf(Obj::obj_ctrlp, V::ach_tracker_wep, ArrayIndex_Make(0, row)), Val(0))) {
        SetOn(Obj::obj_ctrlp, V::ach_tracker_wep, 1, ArrayIndex_Make(0, row));
        double collected = 0;
        const double last = GetOf(Obj::obj_ctrl, V::wep_amt).real();
        for (Set(c, V::i, 1); GetReal(c, V::i) <= last + Tolerance; Set(c, V::i, GetReal(c, V::i) + 1)) {
            const Val seen = GetOf(Obj::obj_ctrlp, V::ach_tracker_wep, ArrayIndex_Make(0, Get(c, V::i).i32()));
            if (Eq(seen, Val(1))) collected += 1;
        }
        if (!Lt(collected, GetOf(Obj::obj_ctrlp, V::ach_tracker_wep_total).real()))
            CallScript(c, Scr::scr_ach_complete, {AchievementEveryWeapon});
        CallScript(c, Scr::scr_savegame_ini, {});
    }

    c.At(3);
    const Val emitter = GetOf(Obj::obj_ctrl, V::sfx10);
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, Snd::snd_paper_swoosh, 0, 0});
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, Snd::snd_slotmachine_ding, 0, 0});
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, Snd::snd_weapon_pickup, 0, 0});

    // The tutorial moves on to its bots once the first weapon is chosen.
    c.At(4);
    if (Eq(GetOf(Obj::obj_ctrl, V::tutorial_over), Val(0))) {
        SetOn(Obj::obj_tutorial, V::tut_pt, 5);
        SetOn(Obj::obj_ctrl, V::tutorial_ai_on, 1);
    }

    // A present for every player, which a bot then walks to.
    c.At(5);
    for (With p(c, Obj::obj_player); p; p.Next()) {
        const Val x = Get(c, V::goto_xx) - Val(50);
        const Val y = Get(c, V::goto_yy) + Val(50);
        const Val crate = CallBuiltin(c, KWL_BUILTIN("instance_create"), {x, y, Obj::obj_crate});
        Set(c, V::ai_firstcrate_id, crate);
    }
    c.At(6);
    for (With m(c, Obj::obj_ctrl); m; m.Next()) CallScript(c, Scr::scr_get_loadout, {});

    c.At(7);
    SetOn(Obj::obj_ctrl, V::has_upgraded, 1);
    SetGlobal(V::game_pause, 0);
    CallBuiltin(c, KWL_BUILTIN("physics_pause_enable"), {GetGlobal(V::game_pause)});
    if (Eq(Get(c, V::screen_end), Val(0))) Set(c, V::screen_end, 1);
    CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, Obj::obj_statichud});
    Value_Clear(&result);
    result = Value_Real(0);
    return result;
}
