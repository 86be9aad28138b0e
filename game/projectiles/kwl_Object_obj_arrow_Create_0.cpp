// obj_arrow Create: armed, free, 320 steps of life, riding itself.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_arrow_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::fd, 4);
    Set(c, V::z, 31);
    Set(c, V::hit, 0);
    Set(c, V::stuck_id, GetB(c, KWL_BVAR("id")));
    Set(c, V::stuck, 0);
    Set(c, V::my_tex, GetOf(Obj::obj_ctrlp, V::arrow_tex));
    Set(c, V::timey, 0);
}
