// obj_fisttrail Draw: the fist or glove model, dimmed, in the owner's
// colour; the alpha test is left as it is.
#include "game/effects/trail_family.h"

using namespace kwl;

void kwl_Object_obj_fisttrail_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Trail_Draw(
        c, TrailLook{0, true, false, TrailAlpha::Dimmed},
        [&] {
            const Val scl = Get(c, V::scl);
            CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {scl, scl, scl});
        },
        [&] {
            CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::mdl), GetB(c, KWL_BVAR("x")), GetB(c, KWL_BVAR("y")),
                                                           Get(c, V::z), Get(c, V::my_tex)});
        });
}
