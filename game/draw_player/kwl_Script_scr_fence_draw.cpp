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
    Culling(c, 1);
    c.At(5);
    TurnToPhysicsAngle(c);
    c.At(6);
    Repeat(c);
    c.At(7);
    ModelDraw(c, Get(c, V::my_mdl), player::X(c), player::Y(c), 0, Get(c, V::tex));
    c.At(8);
    AlphaBlend(c, 1);
    return result;
}
