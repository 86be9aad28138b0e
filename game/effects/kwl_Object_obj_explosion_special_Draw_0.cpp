// obj_explosion_special Draw: the fireball in finer spheres, fading over
// the last three quarters of its life.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_explosion_special_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, "gml_Object_obj_explosion_special_Draw_0");
    Effect_Fireball(c, Val(1.25) - Get(c, V::time), 12);
}
