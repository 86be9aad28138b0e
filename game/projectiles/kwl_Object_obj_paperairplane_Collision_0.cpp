// obj_paperairplane Collision_0: a player is bumped only from the plane's sixth step on.
#include "game/projectiles/paperairplane.h"

using namespace kwl;

void kwl_Object_obj_paperairplane_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Gt(Get(c, V::timey).real(), 5) && Is(Get(c, V::hit), 0)) PaperAirplane_Bump(c);
}
