// obj_firecracker with obj_enemy: the first contact blasts at once and lights it for pops in the air.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_firecracker_Collision_12(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(Get(c, V::hit), 0)) return;
    Set(c, V::hit, 1);
    const Val flash = InstanceCreate(c, X(c), Y(c), Obj::obj_explosion);
    for (With w(c, flash.i32()); w; w.Next()) {
        Set(c, V::z, GetOther(c, V::z));
        Set(c, V::size, 12);
        Set(c, V::rate, 4);
        Set(c, V::my_tex, Texture(c, Bg::bg_red2));
    }
    c.At(3);
    CallScript(c, Scr::scr_explode_dmg, {7.5, 20, 30});
}
