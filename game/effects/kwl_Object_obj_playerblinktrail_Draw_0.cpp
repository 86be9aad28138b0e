// obj_playerblinktrail Draw: the player's head in its colour, flickering
// where the dash teleported it from.
#include "game/effects/trail_family.h"

using namespace kwl;

void kwl_Object_obj_playerblinktrail_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Trail_Draw(c, TrailLook{0, true, true, TrailAlpha::Flicker}, Trail_NoScaling, [&] {
        CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), GetB(c, KWL_BVAR("x")), GetB(c, KWL_BVAR("y")),
                                                       Get(c, V::z), Get(c, V::my_tex)});
    });
}
