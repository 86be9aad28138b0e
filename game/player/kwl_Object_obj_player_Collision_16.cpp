// obj_player collision with a ghost.
#include "game/player/player_collisions.h"

using namespace kwl;
using namespace player;

void kwl_Object_obj_player_Collision_16(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    collide::Enemy(c, collide::EnemyKind::Ghost);
}
