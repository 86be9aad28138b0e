// obj_boombox with obj_collide: bounces away from the contact point.
#include "game/projectiles/boombox_bounce.h"

using namespace kwl;

void kwl_Object_obj_boombox_Collision_53(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Lob_BounceOffContact(c);
}
