// obj_crate Create: a present starts high up on its balloons, invisible and
// without a body; it fades in while it sinks (Step).
#include "game/pickups/pickup_common.h"

using namespace kwl;

void kwl_Object_obj_crate_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::onfire, 0);
    Set(c, V::born, 0);
    Set(c, V::balloon_fd, 12);
    c.At(4);
    const Val height = Random(c, 40);
    Set(c, V::z, Val(280) + height);
    Set(c, V::drop, -25);
    c.At(6);
    const Val turn = Choose(c, {-2, -1, 1, 2});
    Set(c, V::rot_spd, turn * Val(0.5));
    SetB(c, KWL_BVAR("image_alpha"), 0);
    SetB(c, KWL_BVAR("image_xscale"), 0);
    c.At(9);
    Set(c, V::dir, Irandom(c, 90));
    Set(c, V::hp, 4);
    Set(c, V::tex, Texture(c, Bg::bg_presentballoon));
    SetAlarm(c, 11, 40);
}
