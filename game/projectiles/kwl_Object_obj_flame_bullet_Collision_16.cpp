// obj_flame_bullet with obj_enemy_ghost: a campfire's shot earns GHOST STORIES!; the ghost burns.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_flame_bullet_Collision_16(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Is(Get(c, V::is_campfireflame), 1)) CallScript(c, Scr::scr_ach_complete, {10});
    c.At(2);
    if (Is(Get(c, V::hit), 0)) Enemy_HurtSound(c);
    c.At(3);
    for (With w(c, Lobbed_OtherId(c)); w; w.Next()) {
        Set(c, V::onfire, 1);
        Set(c, V::hp, Get(c, V::hp) - Val(0.125));
        if (Is(Get(c, V::dead), 0)) CallScript(c, Scr::scr_enem_kill, {});
    }
}
