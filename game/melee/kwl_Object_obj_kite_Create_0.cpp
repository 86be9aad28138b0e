// obj_kite Create_0: on the ground, no strike pending.
#include "game/melee/helpers.h"

using namespace kwl;

void kwl_Object_obj_kite_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::player_id, 0);
    c.At(2);
    Set(c, V::spinny, 0);
    c.At(3);
    Set(c, V::muzzleflash, 0);
    c.At(4);
    Set(c, V::strike, 0);
    c.At(5);
    Set(c, V::z, 0);
}
