// obj_tree Create: a random size from 2 up to 3 and a random turn; the body
// keeps the placed radius, the turn only turns the drawing.
#include "game/scenery/scenery_props.h"

using namespace kwl;

void kwl_Object_obj_tree_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val size = Random(c, 1);
    SetB(c, KWL_BVAR("image_xscale"), size + Val(2));
    SetB(c, KWL_BVAR("image_yscale"), GetB(c, KWL_BVAR("image_xscale")));
    c.At(3);
    SetB(c, KWL_BVAR("phy_rotation"), Random(c, 360));
}
