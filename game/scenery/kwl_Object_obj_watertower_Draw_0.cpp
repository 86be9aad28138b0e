// obj_watertower Draw: the model at its own size and unturned.
#include "game/scenery/scenery_props.h"

using namespace kwl;

void kwl_Object_obj_watertower_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Prop_DrawAsIs(c, V::mdl, V::tex);
}
