// obj_pie with a breakable prop: splat and disarm; caught while the prop has health.
#include "game/projectiles/pie_scenery.h"

using namespace kwl;

void kwl_Object_obj_pie_Collision_57(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Pie_HpContact(c);
}
