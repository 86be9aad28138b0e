// obj_rocket Draw: the model turned with the body, blinking at the end of its life.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_rocket_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Lobbed_Blinked(c, 0.3)) return;
    c.At(2);
    const double x = X(c);
    c.At(3);
    const double y = Y(c);
    c.At(4);
    Lobbed_TurnZ(c, x, y, 0, 180 - Lobbed_PhyRotation(c));
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Get(c, V::my_mdl), x + 5, y, Get(c, V::z), Get(c, V::tex)});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}
