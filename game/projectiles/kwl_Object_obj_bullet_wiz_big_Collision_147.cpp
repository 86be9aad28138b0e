// obj_bullet_wiz_big Collision_147: an impact; a live bolt costs the boombox 200 steps of play.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_wiz_big_Collision_147(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Bolt_Impact(c, 200);
}
