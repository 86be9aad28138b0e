// obj_superarrow with obj_wall: disarmed, life capped at 0.5 and always caught.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_superarrow_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Arrow_Lodge(c, false);
}
