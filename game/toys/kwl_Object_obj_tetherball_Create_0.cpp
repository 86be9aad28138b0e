// obj_tetherball Create: a ball on its pole, already swinging out 30 pixels.
#include "game/toys/tether_common.h"

using namespace kwl;

void kwl_Object_obj_tetherball_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Tether_Create(c, 20);
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_tetherball));
    Set(c, V::my_tex, GetOf(Obj::obj_ctrlp, V::tex_tetherball));
    c.At(5);
    Tether_StartSwung(c);
}
