// obj_car_nocollide Create: its handles, as its row of the prop table gives them.
#include "game/scenery/scenery_props.h"

void kwl_Object_obj_car_nocollide_Create_0(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, __func__);
    c.At(1);
    kwl::Prop_Create(c, Obj::obj_car_nocollide);
}
