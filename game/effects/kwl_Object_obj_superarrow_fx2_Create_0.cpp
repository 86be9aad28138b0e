// obj_superarrow_fx2 Create: a spark that flies by itself; creators set its
// speed (and for the wave's end its size and life).
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_superarrow_fx2_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::fd, 1);
    Set(c, V::fd_spd, 0.04);
    Set(c, V::z, 31);
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_superarrow));
    Set(c, V::my_tex_glow, Effect_Texture(c, Bg::bg_gray33));
    Set(c, V::dir, Random(c, 360));
    Set(c, V::spd, 20);
    Set(c, V::rando_var, 1);
    Set(c, V::scl, 1);
    Set(c, V::draw_scl, 1);
    Set(c, V::do_draw, 1);
}
