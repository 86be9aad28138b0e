// obj_superarrow Create: armed, free, 1 of life, never turning.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_superarrow_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::fd, 1);
    Set(c, V::z, 31);
    Set(c, V::hit, 0);
    Set(c, V::stuck_id, GetB(c, KWL_BVAR("id")));
    Set(c, V::stuck, 0);
    c.At(3);
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_superarrow));
    Set(c, V::my_tex_glow, Texture(c, Bg::bg_gray33));
    SetB(c, KWL_BVAR("phy_fixed_rotation"), 1);
}
