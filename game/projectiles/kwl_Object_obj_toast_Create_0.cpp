// obj_toast Create: armed, a high lob from throwing height, 4 of life.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_toast_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::fd, 4);
    Set(c, V::z, 31);
    Set(c, V::drop, 1.5);
    Set(c, V::hit, 0);
    Set(c, V::my_timey, 0);
    c.At(2);
    Set(c, V::my_tex, GetOf(Obj::obj_ctrlp, V::tex_toast));
}
