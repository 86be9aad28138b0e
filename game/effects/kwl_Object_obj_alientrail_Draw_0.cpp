// obj_alientrail Draw: the whole alien boss, doubled in size, flickering
// where it teleported from.
#include "game/effects/trail_family.h"

using namespace kwl;

void kwl_Object_obj_alientrail_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Trail_Draw(
        c, TrailLook{180, false, true, TrailAlpha::Flicker},
        [&] { CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {2, 2, 2}); },
        [&] {
            const Val tex = Effect_Texture(c, Bg::bg_blue);
            CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {GetOf(Obj::obj_ctrlp, V::mdl_enemy_alien_full),
                                                           GetB(c, KWL_BVAR("x")), GetB(c, KWL_BVAR("y")), Get(c, V::z), tex});
        });
}
