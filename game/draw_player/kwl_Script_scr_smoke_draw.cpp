// scr_smoke_draw: a smoke puff as a see-through cube in the current blend mode.
#include "game/draw_player/effect_cube.h"

using namespace kwl;
using namespace draw_player;

RValue& kwl_Script_scr_smoke_draw(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    player::ReturnZero(result);
    Alpha(c, GetB(c, KWL_BVAR("image_alpha")));
    Lighting(c, 0);
    AlphaTest(c, 1);
    Culling(c, 1);
    Repeat(c);
    EffectCube(c);
    Culling(c, 0);
    AlphaTest(c, 0);
    Lighting(c, 1);
    Alpha(c, 1);
    return result;
}
