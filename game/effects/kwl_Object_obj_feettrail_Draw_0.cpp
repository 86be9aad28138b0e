// obj_feettrail Draw: the dash cone in the player's colour, flattened
// towards the ground as it fades.
#include "game/effects/trail_family.h"

using namespace kwl;

void kwl_Object_obj_feettrail_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Trail_Draw(
        c, TrailLook{0, true, true, TrailAlpha::Own},
        [&] { CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {1, 1, GetB(c, KWL_BVAR("image_alpha"))}); },
        [&] {
            CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {GetOf(Obj::obj_ctrlp, V::mdl_dashcone), GetB(c, KWL_BVAR("x")),
                                                           GetB(c, KWL_BVAR("y")), Get(c, V::z), Get(c, V::my_tex)});
        });
}
