// obj_firewall Create: a wall of no length yet; the dragon sets its
// direction and length right after.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_firewall_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_flame));
    c.At(2);
    SetAlarm(c, 0, Effect_Choose(c, {2, 3}));
    c.At(3);
    SetB(c, KWL_BVAR("image_xscale"), 1);
    c.At(4);
    SetB(c, KWL_BVAR("image_yscale"), 1);
    c.At(5);
    for (VariableId v : {V::born_fd, V::x1, V::x2, V::y1, V::y2}) Set(c, v, 0);
    c.At(6);
    Set(c, V::z2, Irandom(c, 4) + Val(50));
    c.At(7);
    Set(c, V::hurt_now, 0);
    c.At(8);
    Set(c, V::hurt_rt, 7);
    c.At(9);
    Set(c, V::pulse, 1);
    c.At(10);
    Set(c, V::sz, 0);
}
