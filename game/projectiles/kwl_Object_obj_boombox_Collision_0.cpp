// obj_boombox with obj_player: no action; the event makes the bodies collide.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_boombox_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
}
