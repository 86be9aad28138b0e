// scr_flame_draw2: the second flame object as an additive, see-through cube.
#include "game/draw_player/effect_cube.h"

using namespace kwl;
using namespace draw_player;

RValue& kwl_Script_scr_flame_draw2(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    player::ReturnZero(result);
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
    return result;
}
