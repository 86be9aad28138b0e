// obj_house1 Create: the log cabin model in the camp map, the house model
// elsewhere; the texture and fade zone come from the creation code.
#include "game/scenery/prop_fade.h"

using namespace kwl;

void kwl_Object_obj_house1_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(GetB(c, KWL_BVAR("room")), Rm::rm_forest))
        Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_logcabin));
    else
        Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_house));
    c.At(2);
    Set(c, V::is_logcabin, 0);
    Set(c, V::z, 0);
    Set(c, V::fdout, 0);
    Set(c, V::fd_id, 0);
}
