// The bounce of the boombox and the bowling ball off an obj_collide body: a
// push at the centre away from the first contact point, 10 times the own
// speed times the point's offset.
#pragma once

#include "game/projectiles/projectile_lob.h"

namespace kwl {

inline void Lob_BounceOffContact(Ctx& c)
{
    const double x = X(c);
    const double y = Y(c);
    const double px = GetB(c, KWL_BVAR("phy_collision_x"), ArrayIndex_Make(0, 0)).real();
    const double py = GetB(c, KWL_BVAR("phy_collision_y"), ArrayIndex_Make(0, 0)).real();
    const double speed = GetB(c, KWL_BVAR("phy_speed")).real();
    ApplyImpulse(c, x, y, (px - x) * -speed * 10, (py - y) * -speed * 10);
}

}  // namespace kwl
