// obj_forestshrub Draw: its model about its own position, as its row of the prop table gives it.
#include "game/scenery/scenery_props.h"

void kwl_Object_obj_forestshrub_Draw_0(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, __func__);
    c.At(1);
    kwl::Prop_DrawAs(c, Obj::obj_forestshrub);
}
