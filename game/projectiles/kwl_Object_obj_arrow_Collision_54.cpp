// obj_arrow with obj_wall: disarmed and always caught.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_arrow_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Arrow_Lodge(c, false);
}
