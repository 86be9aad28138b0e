// obj_fisttrail Create: grey defaults its creators overwrite at once.
#include "game/effects/trail_family.h"

using namespace kwl;

void kwl_Object_obj_fisttrail_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::my_col, 8421504);
    c.At(2);
    Set(c, V::my_tex, Effect_Texture(c, Bg::bg_gray33));
}
