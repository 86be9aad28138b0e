// obj_watertower Create: its model, and the three invisible posts that are all
// anything collides with (two at fixed room positions, one below the tower).
#include "game/scenery/scenery_props.h"

using namespace kwl;

void kwl_Object_obj_watertower_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::mdl, GetOf(Obj::obj_ctrlp, V::mdl_watertower));
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_watertower));
    c.At(3);
    InstanceCreate(c, 1977, 425, Obj::obj_watertower_wall);
    InstanceCreate(c, 2150, 425, Obj::obj_watertower_wall);
    InstanceCreate(c, X(c), Y(c) + 84, Obj::obj_watertower_wall);
}
