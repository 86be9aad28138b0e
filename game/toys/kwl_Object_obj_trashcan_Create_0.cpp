// obj_trashcan Create: the can's model and texture.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_trashcan_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_trashcan));
    c.At(2);
    Set(c, V::my_tex, Texture(c, Bg::bg_trashCan_tex));
}
