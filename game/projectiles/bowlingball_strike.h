// obj_bowlingball's strike on an enemy (other) while charged: a burst and
// the strike sound for a live one, then on it the blow, the push along the
// ball's heading and the kill script. `heavy` (dragon, tank, boss) ends the
// charge and the ball.
#pragma once

#include "game/projectiles/projectile_lob.h"

namespace kwl {

inline void Bowlingball_Strike(Ctx& c, bool heavy)
{
    if (Gt(Get(c, V::fast).real(), 0.25)) {
        if (heavy) Set(c, V::fast, 0);
        if (Is(GetOther(c, V::dead), 0)) {
            InstanceCreate(c, X(c), Y(c), Obj::obj_explosion_special);
            if (Is(GetOf(Obj::obj_ctrl, V::anticlip2), 0)) {
                if (Is(Get(c, V::struck), 0)) {
                    Set(c, V::struck, 1);
                    Lob_PitchedSound(c, GetOf(Obj::obj_ctrl, V::sfx4), 0.9, 0.1, Snd::snd_bowlingball_strike);
                }
                SetOn(Obj::obj_ctrl, V::anticlip2, 1);
                SetOnB(Obj::obj_ctrl, KWL_BVAR("alarm"), 2, 2);
            }
        }
        const int32_t enemy = GetOtherB(c, KWL_BVAR("id")).i32();
        for (With w(c, enemy); w; w.Next()) {
            if (!Is(Get(c, V::dead), 0)) continue;
            Set(c, V::hp, Get(c, V::hp) - Val(SuperpowerActive(35) ? 24 : 16));
            Set(c, V::hitflash, 1);
            Enemy_KnockAlongOther(c, heavy ? 5000 : 4400);
            CallScript(c, Scr::scr_enem_kill, {});
        }
    }
    if (heavy && Gt(Get(c, V::my_timer).real(), 1)) Set(c, V::my_timer, 1);
}

}  // namespace kwl
