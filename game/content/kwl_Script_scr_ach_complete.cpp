// scr_ach_complete(n): completes achievement n (row n of obj_ctrlp's
// ach_pool) once. The first completion raises the unlock banner on obj_ctrlp
// (and on a match controller when one exists), plays the cue on the match
// controller's emitter and reports the achievement to the store; a completed
// achievement is left alone. The caller's i is not touched.
#include "game/kwl/kwl.h"

using namespace kwl;

RValue& kwl_Script_scr_ach_complete(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    const Val n = argc > 0 ? Val(*args[0]) : Val();
    const int32_t row = n.i32();
    if (!Eq(GetOf(Obj::obj_ctrlp, V::ach_pool, ArrayIndex_Make(row, 2)), Val(0))) return result;
    c.At(1);
    SetOn(Obj::obj_ctrlp, V::ach_pool, 1, ArrayIndex_Make(row, 2));
    SetOn(Obj::obj_ctrlp, V::unlock_fd, 1);
    SetOn(Obj::obj_ctrlp, V::unlock_which, n);
    c.At(4);
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("instance_exists"), {Obj::obj_ctrl}))) {
        SetOn(Obj::obj_ctrl, V::unlock_fd, 1);
        c.At(6);
        CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"),
                    {GetOf(Obj::obj_ctrl, V::sfx10), Snd::snd_challengecomplete, 0, 0});
    }
    // The store by the system the game runs on (always the Steam branch
    // here, where os_type is 0), whether or not the store started.
    c.At(7);
    const Val os = GetB(c, KWL_BVAR("os_type"));
    if (Is(os, 0) || Is(os, 9) || Is(os, 1)) {
        const Val name = Val("ach_") + CallBuiltin(c, KWL_BUILTIN("string"), {n});
        if (!IsTrue(CallBuiltin(c, KWL_BUILTIN("steam_get_achievement"), {name})))
            CallBuiltin(c, KWL_BUILTIN("steam_set_achievement"), {name});
    }
    c.At(8);
    if (Is(GetGlobal(V::is_ps4), 1)) CallBuiltin(c, KWL_BUILTIN("psn_unlock_trophy"), {0, n - Val(1)});
    return result;
}
