// obj_dogdoo with obj_dogdoo: no actions; the handler makes droppings bump into each other.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_dogdoo_Collision_126(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
