// obj_waterballoon with obj_house1: no actions; the handler lets it bounce off houses instead of bursting.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_waterballoon_Collision_52(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
