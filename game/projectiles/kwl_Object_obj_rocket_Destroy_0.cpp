// obj_rocket Destroy: the explosion: a flash, ten flame puffs, area damage and the blast sound.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_rocket_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    InstanceCreate(c, x, y, Obj::obj_explosion);
    Lobbed_FlameScatter(c, x, y, true);
    c.At(3);
    CallScript(c, Scr::scr_explode_dmg, {12, 140, 56});
    Lobbed_BlastSound(c, V::sfx1, 0.85, 0.3);
}
