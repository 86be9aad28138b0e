// obj_swingset Create: the frame's model, its seat (told which frame it hangs
// from) and two invisible legs 90 along the bar on either side.
#include "game/scenery/scenery_props.h"

using namespace kwl;

void kwl_Object_obj_swingset_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_swingSet));
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_swingSet));
    Set(c, V::z, 0);
    c.At(2);
    const int32_t seat = InstanceCreate(c, X(c), Y(c), Obj::obj_swingseat).i32();
    for (With w(c, seat); w; w.Next()) Set(c, V::p_swingset, GetOtherB(c, KWL_BVAR("id")));
    c.At(3);
    InstanceCreate(c, X(c), Y(c) - 90, Obj::obj_watertower_wall);
    InstanceCreate(c, X(c), Y(c) + 90, Obj::obj_watertower_wall);
}
