// obj_flame_bullet with obj_crate: sets the crate on fire.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_flame_bullet_Collision_153(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    for (With w(c, Lobbed_OtherId(c)); w; w.Next()) Set(c, V::onfire, 1);
}
