// obj_bullet_wiz_big Collision_54: an impact: the shared sound while live, then spent.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_wiz_big_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Bolt_Impact(c, 0);
}
