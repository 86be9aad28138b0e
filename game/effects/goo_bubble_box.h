// The box that bounds a goo bubble: a cube of half-side 12 x size x
// (1 - time) about (x, y, z + 12), worked out in Create and each Step.
#pragma once

#include "game/effects/effects_common.h"

namespace kwl {

inline void GooBubble_Box(Ctx& c)
{
    const Val r = Val(12) * Get(c, V::size) * (Val(1) - Get(c, V::time));
    const Val x = GetB(c, KWL_BVAR("x")), y = GetB(c, KWL_BVAR("y")), z = Get(c, V::z);
    Set(c, V::x1, x - r);
    Set(c, V::x2, x + r);
    Set(c, V::y1, y - r);
    Set(c, V::y2, y + r);
    Set(c, V::z1, z + Val(12) - r);
    Set(c, V::z2, z + Val(12) + r);
}

}  // namespace kwl
