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

// The flame scripts' whole drawing: the cube additive and see-through at
// image_alpha, then the render state put back.
inline void FlameCube(Ctx& c)
{
    c.At(1);
    Alpha(c, GetB(c, KWL_BVAR("image_alpha")));
    c.At(2);
    AlphaTest(c, 1);
    c.At(3);
    BlendMode(c, 1);
    c.At(4);
    Lighting(c, 0);
    c.At(5);
    Culling(c, 1);
    c.At(6);
    Repeat(c);
    c.At(7);
    EffectCube(c);
    c.At(8);
    AlphaTest(c, 0);
    c.At(9);
    Culling(c, 0);
    c.At(10);
    Lighting(c, 1);
    c.At(11);
    Alpha(c, 1);
    c.At(12);
    BlendMode(c, 0);
}

// A prop model standing at (x, y, 0), turned to the negated physics angle.
inline void TurnToPhysicsAngle(Ctx& c)
{
    const double x = player::X(c), y = player::Y(c);
    Translate(c, -x, -y, 0);
    RotateZ(c, -player::Num(GetB(c, KWL_BVAR("phy_rotation"))));
    Translate(c, x, y, 0);
}

// The prop scripts' model: culling on, turned to the physics angle, drawn
// standing at (x, y, 0) with the instance's tex, then alpha blending on.
inline void StandingProp(Ctx& c, const Val& model)
{
    Culling(c, 1);
    TurnToPhysicsAngle(c);
    Repeat(c);
    ModelDraw(c, model, player::X(c), player::Y(c), 0, Get(c, V::tex));
    AlphaBlend(c, 1);
}

}  // namespace draw_player
