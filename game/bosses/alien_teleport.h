// The alien boss's teleport, started by its Alarm 0 and by its Step.
#pragma once

#include "game/bosses/boss_common.h"
#include "game/bosses/unstated_values.h"

namespace kwl {

// A point within 600 on each axis of the living players' average, inside a
// portal zone and 100 clear of every player and house; false when none was
// found within the attempt limit.
inline bool Alien_FindDestination(Ctx& c)
{
    for (int attempt = 0; attempt < AlienTeleportAttempts; ++attempt) {
        const Val tx = GetOf(Obj::obj_ctrl, V::xaliveAVG) - Val(600) + Random(c, 1200);
        Set(c, V::tele_x, tx);
        const Val ty = GetOf(Obj::obj_ctrl, V::yaliveAVG) - Val(600) + Random(c, 1200);
        Set(c, V::tele_y, ty);
        const Val x = Get(c, V::tele_x);
        const Val y = Get(c, V::tele_y);
        if (Gt(CallBuiltin(c, KWL_BUILTIN("collision_circle"), {x, y, 100, Obj::obj_player, 1, 1}).real(), 0.5))
            continue;
        if (Gt(CallBuiltin(c, KWL_BUILTIN("collision_circle"), {x, y, 100, Obj::obj_house1, 1, 1}).real(), 0.5))
            continue;
        if (Gt(CallBuiltin(c, KWL_BUILTIN("collision_point"), {x, y, Obj::obj_portalzone, 1, 1}).real(), 0.5))
            return true;
    }
    return false;
}

// Green flashes and an afterimage where the alien stood, the teleport sound,
// the body moved, the alien facing its target; ice shards when frozen.
inline void Alien_Teleport(Ctx& c)
{
    if (!Alien_FindDestination(c)) return;
    for (int k = 0; k < 8; ++k) {
        const double ry = Random(c, 60).real();
        const double rx = Random(c, 60).real();
        const int32_t flash = InstanceCreate(c, (X(c) - 30) + rx, (Y(c) - 30) + ry, Obj::obj_flashy).i32();
        SetOn(flash, V::z, 0);
        SetOn(flash, V::my_tex, Texture(c, Bg::bg_green2));
    }
    const int32_t trail = InstanceCreate(c, X(c), Y(c), Obj::obj_alientrail).i32();
    SetOn(trail, V::rot, Val(0) - GetB(c, KWL_BVAR("phy_rotation")));
    SetOn(trail, V::z, Get(c, V::z));
    const Val pitch = Val(0.9) + Random(c, 0.1);
    Enemy_Sfx4(c, Snd::snd_alien_tele, pitch);
    SetB(c, KWL_BVAR("phy_position_x"), Get(c, V::tele_x));
    SetB(c, KWL_BVAR("phy_position_y"), Get(c, V::tele_y));
    Enemy_TakePhysicsPosition(c);
    Set(c, V::target_rot, -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
    SetB(c, KWL_BVAR("phy_rotation"), Get(c, V::target_rot));
    if (Above(Get(c, V::frozen), 0)) {
        for (int k = 0; k < 5; ++k) {
            const int32_t shard = InstanceCreate(c, X(c), Y(c), Obj::obj_iceshard).i32();
            SetOn(shard, V::sz, 6);
        }
    }
}

}  // namespace kwl
