// obj_sodacan with obj_wall: no actions; the handler makes the can bounce off scenery.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_sodacan_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
