// obj_paperairplane Collision_54: the first wall contact spends it and puffs dust.
#include "game/projectiles/paperairplane.h"

using namespace kwl;

void kwl_Object_obj_paperairplane_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(Get(c, V::hit), 0)) PaperAirplane_Bump(c);
}
