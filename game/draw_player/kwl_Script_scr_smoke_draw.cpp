// scr_smoke_draw: a smoke puff as a see-through cube in the current blend mode.
#include "game/draw_player/effect_cube.h"

using namespace kwl;
using namespace draw_player;

RValue& kwl_Script_scr_smoke_draw(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    player::ReturnZero(result);
    c.At(1);
    Alpha(c, GetB(c, KWL_BVAR("image_alpha")));
    c.At(2);
    Lighting(c, 0);
    c.At(3);
    AlphaTest(c, 1);
    c.At(4);
    Culling(c, 1);
    c.At(5);
    Repeat(c);
    c.At(6);
    EffectCube(c);
    c.At(7);
    Culling(c, 0);
    c.At(8);
    AlphaTest(c, 0);
    c.At(9);
    Lighting(c, 1);
    c.At(10);
    Alpha(c, 1);
    return result;
}
