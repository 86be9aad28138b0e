// obj_superarrow_fx Create: a fairy spark; the creator throws its body and
// sets its height.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_superarrow_fx_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::fd, 1);
    Set(c, V::z, 31);
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_superarrow));
    Set(c, V::my_tex_glow, Effect_Texture(c, Bg::bg_gray33));
    SetB(c, KWL_BVAR("phy_fixed_rotation"), 1);
}
