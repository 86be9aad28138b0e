// obj_water_bullet Create: a drop that rises from height 31 and lives 5 alpha units.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_water_bullet_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetAlpha(c, 5);
    c.At(2);
    Set(c, V::timey, 0);
    c.At(3);
    Set(c, V::z, 31);
    c.At(4);
    Set(c, V::fd, 1);
    c.At(5);
    Set(c, V::hit, 0);
    c.At(6);
    Set(c, V::is_soda, 0);
    c.At(7);
    const Val r = Random(c, 0.1);
    c.At(8);
    Set(c, V::drop, Val(0.3) + r);
    c.At(9);
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_waterbullet));
}
