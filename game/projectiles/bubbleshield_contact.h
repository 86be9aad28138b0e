// obj_bubbleshield's contact with an enemy (other): a live enemy is hurt,
// pushed from the centre and splattered, and after the first 10 steps costs
// the shield `cost` steps of life; the kill script runs either way.
#pragma once

#include "game/projectiles/projectile_lob.h"

namespace kwl {

inline void Shield_EnemyContact(Ctx& c, double cost)
{
    if (Projectile_Paused()) return;
    const int32_t enemy = GetOtherB(c, KWL_BVAR("id")).i32();
    for (With w(c, enemy); w; w.Next()) {
        if (Is(Get(c, V::dead), 0)) {
            Set(c, V::hp, Get(c, V::hp) - Val(1));
            Set(c, V::hitflash, 1);
            Enemy_KnockFromOther(c, 5);
            if (!Gt(InstanceNumber(c, Obj::obj_gumspatter), 39)) {
                const double heading = GetB(c, KWL_BVAR("phy_rotation")).real();
                const Val gum = InstanceCreate(c, X(c), Y(c), Obj::obj_gumspatter);
                for (With g(c, gum.i32()); g; g.Next()) {
                    Set(c, V::dir, Val(180 - heading - 45) + Random(c, 90));
                    const double dir = Get(c, V::dir).real();
                    const double spd = Get(c, V::spd).real();
                    Set(c, V::xgo, LengthdirX(spd, dir));
                    Set(c, V::ygo, LengthdirY(spd, dir));
                }
            }
            if (Lt(GetOther(c, V::timer).real(), GetOther(c, V::max_timer).real() - 10))
                SetOther(c, V::timer, GetOther(c, V::timer) - Val(cost));
        }
        CallScript(c, Scr::scr_enem_kill, {});
    }
}

}  // namespace kwl
