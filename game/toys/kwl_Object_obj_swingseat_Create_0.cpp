// obj_swingseat Create: a seat under its frame, already swinging out 30 pixels.
#include "game/toys/tether_common.h"

using namespace kwl;

void kwl_Object_obj_swingseat_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Tether_Create(c, 30);
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_swingSeat));
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_swingSeat));
    c.At(5);
    Tether_StartSwung(c);
    Set(c, V::rope_dir2, 1);
}
