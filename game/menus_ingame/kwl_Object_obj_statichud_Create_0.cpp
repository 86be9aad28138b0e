// obj_statichud Create: seven frames of static at half a frame a step; the
// scale serves only the room pass's default drawing.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_statichud_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, "gml_Object_obj_statichud_Create_0");
    SetB(c, KWL_BVAR("image_speed"), 0.5);
    SetB(c, KWL_BVAR("image_xscale"), Val(10) * GetGlobal(V::scaley));
    SetB(c, KWL_BVAR("image_yscale"), Val(10) * GetGlobal(V::scaley));
}
