// obj_rock_nocollide Create: its handles, as its row of the prop table gives them.
#include "game/scenery/scenery_props.h"

void kwl_Object_obj_rock_nocollide_Create_0(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, __func__);
    c.At(1);
    kwl::Prop_Create(c, Obj::obj_rock_nocollide);
}
