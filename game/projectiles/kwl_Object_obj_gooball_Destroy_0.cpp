// obj_gooball Destroy: the burst leaves a goo puddle (unless popped by a
// bubble shield), drains every boombox within 90 pixels and splashes.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_gooball_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    if (Is(Get(c, V::no_goop), 0)) InstanceCreate(c, x, y, Obj::obj_goop);
    c.At(2);
    for (With w(c, Obj::obj_boombox); w; w.Next()) {
        if (!Lt(PointDistance(c, X(c), Y(c), x, y), 90)) continue;
        Set(c, V::timer, Get(c, V::timer) - Val(100));
        if (!Gt(Get(c, V::timer).real(), 0)) InstanceDestroy(c);
    }
    c.At(3);
    Lob_PitchedSound(c, GetOf(Obj::obj_ctrl, V::sfx1), 1, 0.2, Snd::snd_gooburst);
}
