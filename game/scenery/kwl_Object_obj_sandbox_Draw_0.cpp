// obj_sandbox Draw: the model at its own size, unturned, whatever the placed
// scale and angle.
#include "game/scenery/scenery_props.h"

using namespace kwl;

void kwl_Object_obj_sandbox_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Prop_DrawAsIs(c, V::my_mdl, V::my_tex);
}
