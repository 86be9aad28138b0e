// scr_flame_draw: the flame objects as an additive, see-through cube.
#include "game/draw_player/effect_cube.h"

using namespace kwl;
using namespace draw_player;

RValue& kwl_Script_scr_flame_draw(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    player::ReturnZero(result);
    Alpha(c, GetB(c, KWL_BVAR("image_alpha")));
    AlphaTest(c, 1);
    BlendMode(c, 1);
    Lighting(c, 0);
    Culling(c, 1);
    Repeat(c);
    EffectCube(c);
    AlphaTest(c, 0);
    Culling(c, 0);
    Lighting(c, 1);
    Alpha(c, 1);
    BlendMode(c, 0);
    return result;
}
