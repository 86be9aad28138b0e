// scr_fence_draw: a fence or breakable prop's own model, opaque, standing on
// the ground turned to its physics angle. The turn and culling stay set.
#include "game/draw_player/effect_cube.h"

using namespace kwl;
using namespace draw_player;

RValue& kwl_Script_scr_fence_draw(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    player::ReturnZero(result);
    c.At(1);
    Identity(c);
    c.At(2);
    AlphaBlend(c, 0);
    c.At(3);
    AlphaTest(c, 0);
    c.At(4);
    StandingProp(c, Get(c, V::my_mdl));
    return result;
}
