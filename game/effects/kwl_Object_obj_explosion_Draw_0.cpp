// obj_explosion Draw: the fireball at full alpha (1.25 clamps to 1).
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_explosion_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Effect_Fireball(c, Val(1.25), 8);
}
