// obj_statichud Create: seven frames of static at half a frame a step; the
// scale serves only the room pass's default drawing. The session controller's
// Create sets the GUI scale before any screen can create an overlay.
#include "game/match/match_support.h"

using namespace kwl;

void kwl_Object_obj_statichud_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double scale = 10 * match::Num(GetGlobal(V::scaley));
    c.At(2);
    SetB(c, KWL_BVAR("image_speed"), 0.5);
    c.At(3);
    SetB(c, KWL_BVAR("image_xscale"), scale);
    c.At(4);
    SetB(c, KWL_BVAR("image_yscale"), scale);
}
