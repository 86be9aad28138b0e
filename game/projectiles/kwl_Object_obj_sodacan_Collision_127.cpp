// obj_sodacan with obj_sodacan: no actions; the handler makes two cans bounce off each other.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_sodacan_Collision_127(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
