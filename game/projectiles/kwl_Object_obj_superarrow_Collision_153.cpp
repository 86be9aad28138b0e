// obj_superarrow with obj_crate: disarmed, life capped at 0.5; caught while the crate has health.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_superarrow_Collision_153(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Arrow_Lodge(c, true);
}
