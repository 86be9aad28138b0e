// obj_firewall Create: a wall of no length yet; the dragon sets its
// direction and length right after.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_firewall_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_flame));
    SetAlarm(c, 0, Effect_Choose(c, {2, 3}));
    SetB(c, KWL_BVAR("image_xscale"), 1);
    SetB(c, KWL_BVAR("image_yscale"), 1);
    for (VariableId v : {V::born_fd, V::x1, V::x2, V::y1, V::y2}) Set(c, v, 0);
    Set(c, V::z2, Irandom(c, 4) + Val(50));
    Set(c, V::hurt_now, 0);
    Set(c, V::hurt_rt, 7);
    Set(c, V::pulse, 1);
    Set(c, V::sz, 0);
}
