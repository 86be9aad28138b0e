// obj_player collision with solid scenery.
#include "game/player/player_collisions.h"

using namespace kwl;
using namespace player;

void kwl_Object_obj_player_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    collide::Scenery(c, false);
}
