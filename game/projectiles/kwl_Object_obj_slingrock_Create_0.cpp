// obj_slingrock Create_0: high up, a random small lift, one of three rock looks.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_slingrock_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Projectile_Fresh(c, 5, 31);
    c.At(5);
    Set(c, V::drop, Random(c, 0.25) + Val(0.1));
    c.At(6);
    const Val bg = CallBuiltin(c, KWL_BUILTIN("choose"), {Bg::bg_gray33, Bg::bg_gray10, Bg::bg_rock});
    c.At(7);
    Set(c, V::tex, CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {bg}));
    c.At(8);
    Set(c, V::my_mdl, Model(V::mdl_slingrock));
}
