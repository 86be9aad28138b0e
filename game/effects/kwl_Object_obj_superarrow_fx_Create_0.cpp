// obj_superarrow_fx Create: a fairy spark; the creator throws its body and
// sets its height.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_superarrow_fx_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::fd, 1);
    c.At(2);
    Set(c, V::z, 31);
    c.At(3);
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_superarrow));
    c.At(4);
    Set(c, V::my_tex_glow, Effect_Texture(c, Bg::bg_gray33));
    c.At(5);
    SetB(c, KWL_BVAR("phy_fixed_rotation"), 1);
}
