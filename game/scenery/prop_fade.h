// The Step the houses, generic walls and the school facade share: follow
// the body, and fade to 0.4 while a player stands in the prop's fade zone.
#pragma once

#include "game/waves/enemy_common.h"

namespace kwl {

// The fade alone (the toll booth's Step): 0.05 a step toward 0.4 while
// fdout is 1, else back toward 1.
inline void Prop_Fade(Ctx& c)
{
    BuiltinVar& alpha = KWL_BVAR("image_alpha");
    const double level = GetB(c, alpha).real();
    if (Is(Get(c, V::fdout), 1)) {
        if (Gt(level, 0.4)) SetB(c, alpha, level - 0.05);
    } else if (Lt(level, 1)) {
        SetB(c, alpha, level + 0.05);
    }
}

inline void Prop_FadeStep(Ctx& c)
{
    SetB(c, KWL_BVAR("x"), GetB(c, KWL_BVAR("phy_position_x")));
    SetB(c, KWL_BVAR("y"), GetB(c, KWL_BVAR("phy_position_y")));
    c.At(2);
    Prop_Fade(c);
}

// The turn of a prop's model about its own position by its placed angle.
inline void Prop_TurnToBody(Ctx& c)
{
    const double x = X(c);
    const double y = Y(c);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-x, -y, 0});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {-GetB(c, KWL_BVAR("phy_rotation")).real()});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x, y, 0});
}

}  // namespace kwl
