// obj_pony Create: the rider never turns and springs back to where it stands.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_pony_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetB(c, KWL_BVAR("phy_fixed_rotation"), 1);
    c.At(2);
    Set(c, V::x_start, GetB(c, KWL_BVAR("x")));
    c.At(3);
    Set(c, V::y_start, GetB(c, KWL_BVAR("y")));
    c.At(4);
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_bugtoy_top));
    c.At(5);
    Set(c, V::my_mdl_2, GetOf(Obj::obj_ctrlp, V::mdl_bugtoy_base));
    c.At(6);
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_bugtoy));
}
