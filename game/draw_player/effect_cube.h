// The cube the flame and smoke scripts draw: centred on (x, y, z), half-edge
// sz, with the instance's texture.
#pragma once

#include "game/draw_player/draw_calls.h"

namespace draw_player {

inline void EffectCube(Ctx& c)
{
    const double x = player::X(c), y = player::Y(c);
    const double z = player::Num(Get(c, V::z)), sz = player::Num(Get(c, V::sz));
    Block(c, x - sz, y - sz, z - sz, x + sz, y + sz, z + sz, Get(c, V::tex));
}

// A prop model standing at (x, y, 0), turned to the negated physics angle.
inline void TurnToPhysicsAngle(Ctx& c)
{
    const double x = player::X(c), y = player::Y(c);
    Translate(c, -x, -y, 0);
    RotateZ(c, -player::Num(GetB(c, KWL_BVAR("phy_rotation"))));
    Translate(c, x, y, 0);
}

}  // namespace draw_player
