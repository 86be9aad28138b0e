// obj_dogdoo with obj_wall: no actions; the handler makes droppings stop at scenery.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_dogdoo_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
