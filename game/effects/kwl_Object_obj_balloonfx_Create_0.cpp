// obj_balloonfx Create: an invisible balloon high up, with its own model
// colour and turn.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_balloonfx_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::born, 0);
    c.At(2);
    Set(c, V::z, 300);
    c.At(3);
    Set(c, V::drop, -5);
    c.At(4);
    Set(c, V::dir, 0);
    c.At(5);
    Set(c, V::rot_spd, Effect_Choose(c, {-2, -1, 1, 2}) * Val(0.5));
    c.At(6);
    SetB(c, KWL_BVAR("image_alpha"), 0);
    c.At(7);
    Set(c, V::mdl, GetOf(Obj::obj_ctrlp, V::mdl_balloons));
    c.At(8);
    const Val colour = Effect_Choose(c, {Bg::bg_presentballoon, Bg::bg_presentballoon2, Bg::bg_presentballoon3});
    c.At(9);
    Set(c, V::tex, Effect_Texture(c, colour.i32()));
}
