// The paper airplane's shared rules: its target choice and its first-hit puff.
#pragma once

#include "game/projectiles/projectile_common.h"

namespace kwl {

// The nearest enemy; while a worm boss exists, the worm's last tail segment.
// Without any enemy the target is kept.
inline void PaperAirplane_ChooseTarget(Ctx& c)
{
    if (!InstanceExists(c, Obj::obj_enemy)) return;
    Set(c, V::target, CallBuiltin(c, KWL_BUILTIN("instance_nearest"), {X(c), Y(c), Obj::obj_enemy}));
    if (InstanceExists(c, Obj::obj_enemy_boss_worm)) Set(c, V::target, GetOf(Obj::obj_enemy_boss_worm, V::end_id));
}

// A live plane's first contact: spent, little life left and one dust puff.
inline void PaperAirplane_Bump(Ctx& c)
{
    Set(c, V::hit, 1);
    if (Gt(Alpha(c), 0.5)) SetAlpha(c, 0.5);
    const Val z = Get(c, V::z);
    const int32_t dust = InstanceCreate(c, X(c), Y(c), Obj::obj_sand_dust).i32();
    for (With w(c, dust); w; w.Next()) {
        Set(c, V::z, z);
        Set(c, V::sz, Val(4) + Random(c, 2));
        SetB(c, KWL_BVAR("image_alpha"), 1);
        Set(c, V::drop, Val(0.25) + Random(c, 0.4));
        Set(c, V::tex, Texture(c, Bg::bg_white));
    }
}

}  // namespace kwl
