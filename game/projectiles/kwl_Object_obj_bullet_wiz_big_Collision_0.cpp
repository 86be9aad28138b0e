// obj_bullet_wiz_big Collision_0: a player after its fifth step: 50 damage and a hard push.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_wiz_big_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Bolt_Player(c, BoltPlayerHit{50, 200, false, false});
}
