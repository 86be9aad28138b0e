// obj_superarrow_fx2 Create: a spark that flies by itself; creators set its
// speed (and for the wave's end its size and life).
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_superarrow_fx2_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::fd, 1);
    c.At(2);
    Set(c, V::fd_spd, 0.04);
    c.At(3);
    Set(c, V::z, 31);
    c.At(4);
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_superarrow));
    c.At(5);
    Set(c, V::my_tex_glow, Effect_Texture(c, Bg::bg_gray33));
    c.At(6);
    Set(c, V::dir, Random(c, 360));
    c.At(7);
    Set(c, V::spd, 20);
    c.At(8);
    Set(c, V::rando_var, 1);
    c.At(9);
    Set(c, V::scl, 1);
    c.At(10);
    Set(c, V::draw_scl, 1);
    c.At(11);
    Set(c, V::do_draw, 1);
}
