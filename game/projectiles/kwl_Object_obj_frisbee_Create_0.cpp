// obj_frisbee Create: level at throwing height, full flight energy, 3 of life.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_frisbee_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::fd, 3);
    Set(c, V::z, 31);
    Set(c, V::drop, 0);
    Set(c, V::my_timey, 0);
    Set(c, V::justhit, 0);
    c.At(2);
    Set(c, V::my_tex, GetOf(Obj::obj_ctrlp, V::tex_frisbee));
    Set(c, V::my_tex_glow, Texture(c, Bg::bg_red2));
    Set(c, V::fast, 1);
}
