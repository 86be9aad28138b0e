// obj_superarrow with obj_crate: disarmed, life capped at 0.5; caught while the crate has health.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_superarrow_Collision_153(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::hit, 1);
    c.At(2);
    Lob_CapFd(c, 0.5);
    c.At(3);
    if (Gt(GetOther(c, V::hp).real(), 0) && Is(Get(c, V::stuck), 0)) Set(c, V::stuck, 1);
}
