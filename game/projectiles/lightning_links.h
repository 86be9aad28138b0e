// obj_lightning's link targets (Create and Alarm 0) and link state by number.
#pragma once

#include "game/projectiles/projectile_lob.h"

namespace kwl {

struct LightningLink {
    VariableId tgt, xa, ya, dist, dir;
};
inline const LightningLink kLightningLinks[3] = {
    {V::tgt_1, V::xa_1, V::ya_1, V::dist_1, V::dir_1},
    {V::tgt_2, V::xa_2, V::ya_2, V::dist_2, V::dir_2},
    {V::tgt_3, V::xa_3, V::ya_3, V::dist_3, V::dir_3},
};

// Links while three or more sparks exist (itself counted): the nearest spark
// by origin, then the second and third nearest by bounding box.
inline void Lightning_LinkTargets(Ctx& c)
{
    if (Lt(InstanceNumber(c, Obj::obj_lightning), 3)) {
        Set(c, V::drawlinks, 0);
        return;
    }
    Set(c, V::drawlinks, 1);
    const double x = X(c);
    const double y = Y(c);
    Set(c, V::tgt_1, CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {x, y, Obj::obj_lightning}));
    Set(c, V::tgt_2, CallScript(c, Scr::instance_nth_nearest, {x, y, Obj::obj_lightning, 2}));
    Set(c, V::tgt_3, CallScript(c, Scr::instance_nth_nearest, {x, y, Obj::obj_lightning, 3}));
}

}  // namespace kwl
