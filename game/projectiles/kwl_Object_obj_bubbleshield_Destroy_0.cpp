// obj_bubbleshield Destroy: a burst of up to 13 gum splatters (none past 40)
// and the pop.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_bubbleshield_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    for (int k = 0; k < 13; ++k) {
        if (!Lt(InstanceNumber(c, Obj::obj_gumspatter), 40)) continue;
        const Val gum = InstanceCreate(c, x, y, Obj::obj_gumspatter);
        for (With g(c, gum.i32()); g; g.Next()) {
            Set(c, V::dir, Random(c, 360));
            const double dir = Get(c, V::dir).real();
            const double spd = Get(c, V::spd).real();
            Set(c, V::xgo, LengthdirX(spd, dir));
            Set(c, V::ygo, LengthdirY(spd, dir));
        }
    }
    c.At(2);
    Lob_PitchedSound(c, GetOf(Obj::obj_ctrl, V::sfx1), 1.3, 0.2, Snd::snd_dodgeballhit);
}
