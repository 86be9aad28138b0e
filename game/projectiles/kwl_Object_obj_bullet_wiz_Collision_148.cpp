// obj_bullet_wiz Collision_148: a bubble shield absorbs it after its fifth step.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_wiz_Collision_148(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Bolt_Shield(c);
}
