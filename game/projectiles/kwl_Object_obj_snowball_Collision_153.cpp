// obj_snowball with obj_crate: bursts into snow at its height and is gone.
#include "game/projectiles/snowball_burst.h"

using namespace kwl;

void kwl_Object_obj_snowball_Collision_153(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Snowball_SceneryContact(c);
}
