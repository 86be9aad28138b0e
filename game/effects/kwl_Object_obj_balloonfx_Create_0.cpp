// obj_balloonfx Create: an invisible balloon high up, with its own model
// colour and turn.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_balloonfx_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::born, 0);
    Set(c, V::z, 300);
    Set(c, V::drop, -5);
    Set(c, V::dir, 0);
    Set(c, V::rot_spd, Effect_Choose(c, {-2, -1, 1, 2}) * Val(0.5));
    SetB(c, KWL_BVAR("image_alpha"), 0);
    Set(c, V::mdl, GetOf(Obj::obj_ctrlp, V::mdl_balloons));
    const Val colour = Effect_Choose(c, {Bg::bg_presentballoon, Bg::bg_presentballoon2, Bg::bg_presentballoon3});
    Set(c, V::tex, Effect_Texture(c, colour.i32()));
}
