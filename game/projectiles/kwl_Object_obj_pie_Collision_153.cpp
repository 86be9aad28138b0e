// obj_pie with obj_crate: splat and disarm; caught while the crate has health.
#include "game/projectiles/pie_scenery.h"

using namespace kwl;

void kwl_Object_obj_pie_Collision_153(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Pie_HpContact(c);
}
