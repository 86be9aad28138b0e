// obj_arrow Create: armed, free, 320 steps of life, riding itself.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_arrow_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::fd, 4);
    c.At(2);
    Set(c, V::z, 31);
    c.At(3);
    Set(c, V::hit, 0);
    c.At(4);
    Set(c, V::stuck_id, GetB(c, KWL_BVAR("id")));
    c.At(5);
    Set(c, V::stuck, 0);
    c.At(6);
    Set(c, V::my_tex, GetOf(Obj::obj_ctrlp, V::arrow_tex));
    c.At(7);
    Set(c, V::timey, 0);
}
