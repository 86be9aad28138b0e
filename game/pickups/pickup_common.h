// Rules the pickups, presents and breakable scenery share: the togetherness
// test of the MAGNETIC superpower and the match controller's break-sound gate.
#pragma once

#include "game/waves/enemy_common.h"

namespace kwl {

// Superpower 5 pulls only while at least two players live and stand together.
inline bool PlayersTogether()
{
    const double alive = GetGlobalReal(V::players_alive);
    const double dist = GetOf(Obj::obj_ctrl, V::player_alive_dist).real();
    const double radius = GetOf(Obj::obj_ctrl, V::friendzone_radius).real();
    const double mult = GetOf(Obj::obj_ctrl, V::friendzone_radius_multiplier).real();
    const double day = GetOf(Obj::obj_ctrl, V::day_var).real();
    return !Gt(dist, radius * (1 + mult * day) * alive) && !Lt(alive, 2);
}

// The living players' centre.
inline double AliveX() { return GetOf(Obj::obj_ctrl, V::xaliveAVG).real(); }
inline double AliveY() { return GetOf(Obj::obj_ctrl, V::yaliveAVG).real(); }

// True (and the gate closed for two steps) when no break sound started in the
// last two steps.
inline bool BreakSoundGateOpen() { return Is(GetOf(Obj::obj_ctrl, V::anticlip7), 0); }
inline void BreakSoundGateClose()
{
    SetOn(Obj::obj_ctrl, V::anticlip7, 1);
    SetOnB(Obj::obj_ctrl, KWL_BVAR("alarm"), 2, 7);
}

// choose(...) through the built-in: one draw of the shared generator.
inline Val Choose(Ctx& c, Args options)
{
    static Builtin& b = KWL_BUILTIN("choose");
    return CallBuiltin(c, b, options);
}

}  // namespace kwl
