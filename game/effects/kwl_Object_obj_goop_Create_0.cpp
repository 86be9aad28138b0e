// obj_goop Create: the puddle starts eight times its sprite, invisible
// (born_fd 0), with its bubble timer running.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_goop_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::tex, Effect_Texture(c, Bg::bg_green2));
    c.At(2);
    const Val wait = Irandom(c, 25);
    c.At(3);
    SetAlarm(c, 0, wait + Val(45));
    c.At(4);
    SetB(c, KWL_BVAR("image_xscale"), 8);
    c.At(5);
    SetB(c, KWL_BVAR("image_yscale"), 8);
    c.At(6);
    for (VariableId v : {V::born_fd, V::x1, V::x2, V::y1, V::y2}) Set(c, v, 0);
    c.At(7);
    Set(c, V::z2, Effect_Choose(c, {1, 2, 3, 4}) + Val(6));
    c.At(8);
    Set(c, V::hurt_now, 0);
    c.At(9);
    Set(c, V::hurt_rt, 40);
}
