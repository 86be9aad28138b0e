// obj_flame_bullet with obj_enemy_tank: the snowman tank burns and takes double damage.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_flame_bullet_Collision_18(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    // A shot that bounced off a wall burns silently.
    if (Is(Get(c, V::hit), 0)) Enemy_HurtSound(c);
    c.At(2);
    for (With w(c, Lobbed_OtherId(c)); w; w.Next()) {
        Set(c, V::onfire, 1);
        Set(c, V::hp, Get(c, V::hp) - Val(0.25));
        CallScript(c, Scr::scr_enem_kill, {});
    }
}
