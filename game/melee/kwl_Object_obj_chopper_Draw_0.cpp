// obj_chopper Draw_0: shadow, body, muzzle flash and rotor.
#include "game/melee/helpers.h"

using namespace kwl;

void kwl_Object_obj_chopper_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Chopper_Draw(c);
}
