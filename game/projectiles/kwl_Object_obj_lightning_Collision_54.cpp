// obj_lightning with obj_wall: the first wall silences it and cuts its life to 0.5.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_lightning_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(Get(c, V::hit), 0)) return;
    c.At(2);
    Set(c, V::hit, 1);
    c.At(3);
    if (Gt(Alpha(c), 0.5)) SetAlpha(c, 0.5);
}
