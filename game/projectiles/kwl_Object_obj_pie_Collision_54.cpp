// obj_pie with obj_wall: splat, the gated hit sound, disarmed and always caught.
#include "game/projectiles/pie_scenery.h"

using namespace kwl;

void kwl_Object_obj_pie_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Pie_SceneryContact(c, true)) return;
    c.At(2);
    if (Is(Get(c, V::stuck), 0)) Set(c, V::stuck, 1);
}
