// obj_pillowfeathers Step: shrinks, fades, spins and drifts, paused or
// not; it never lands.
#include "game/effects/shard_family.h"

using namespace kwl;

void kwl_Object_obj_pillowfeathers_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetB(c, KWL_BVAR("image_xscale"), GetB(c, KWL_BVAR("image_xscale")) - Val(0.01));
    c.At(2);
    SetB(c, KWL_BVAR("image_yscale"), GetB(c, KWL_BVAR("image_xscale")) * Val(0.7));
    c.At(3);
    SetB(c, KWL_BVAR("image_alpha"), GetB(c, KWL_BVAR("image_alpha")) - Val(0.03));
    c.At(4);
    if (!Gt(GetB(c, KWL_BVAR("image_alpha")).real(), 0)) InstanceDestroy(c);
    c.At(5);
    Set(c, V::rot, Get(c, V::rot) + Val(12));
    c.At(6);
    Set(c, V::z, Get(c, V::z) + Get(c, V::drop));
    c.At(7);
    SetB(c, KWL_BVAR("x"), GetB(c, KWL_BVAR("x")) + Get(c, V::gox));
    c.At(8);
    SetB(c, KWL_BVAR("y"), GetB(c, KWL_BVAR("y")) + Get(c, V::goy));
}
