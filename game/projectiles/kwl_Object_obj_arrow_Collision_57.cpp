// obj_arrow with a breakable prop: disarmed; caught while the prop still has health.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_arrow_Collision_57(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Arrow_Lodge(c, true);
}
