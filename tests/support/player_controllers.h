// The two controllers as a player's events read them in a match under way,
// for the tests that run players on their own: first person off, the
// tutorial over, ten animals to choose from, cheats off, no pad waiting to
// join, every superpower off, and the match controller's shared emitters.
#pragma once

#include "game/kwl/kwl.h"

inline void SetControllersForPlayers(CInstance* ctrl)
{
    using namespace kwl;
    SetOn(Obj::obj_ctrl, V::cam_fpsmode, 0);
    SetOn(Obj::obj_ctrl, V::tutorial_over, 1);
    SetOn(Obj::obj_ctrl, V::animal_choose_number, 10);
    SetOn(Obj::obj_ctrlp, V::cheats_enable, 0);
    for (int32_t pad = 0; pad < 4; ++pad) SetGlobal(V::gp_w, 0, pad, Val(-1));
    for (int32_t row = 0; row <= 41; ++row) SetOn(Obj::obj_ctrl, V::dream_pool, Val(0), ArrayIndex_Make(row, 2));
    Ctx c(ctrl, ctrl, "test");
    for (VariableId emitter : {V::sfx1, V::sfx3, V::sfx5, V::sfx_music})
        SetOn(Obj::obj_ctrl, emitter, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
}
