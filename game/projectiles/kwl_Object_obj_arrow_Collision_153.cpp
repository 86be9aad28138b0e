// obj_arrow with obj_crate: disarmed; caught while the crate still has health.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_arrow_Collision_153(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Arrow_Lodge(c, true);
}
