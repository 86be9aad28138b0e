// scr_bush_draw: the shared bush model, opaque, standing on the ground turned
// to the instance's physics angle.
#include "game/draw_player/effect_cube.h"

using namespace kwl;
using namespace draw_player;

RValue& kwl_Script_scr_bush_draw(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    player::ReturnZero(result);
    c.At(1);
    Identity(c);
    c.At(2);
    AlphaBlend(c, 0);
    c.At(3);
    StandingProp(c, GetOf(Obj::obj_ctrlp, V::mdl_bush));
    c.At(8);
    Culling(c, 0);
    return result;
}
