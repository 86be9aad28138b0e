// obj_bullet_alien Collision_0: a player after its fifth step: 25 damage and a push.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_alien_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Bolt_Player(c, BoltPlayerHit{25, 50, true, true});
}
