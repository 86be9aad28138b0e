// obj_flame_bullet_dragon with obj_player: a shot older than five steps burns
// a player who is up and not hurt, and fades to its last few steps.
#include "game/effects/effects_common.h"
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_flame_bullet_dragon_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Gt(Get(c, V::timey).real(), 5)) return;
    c.At(2);
    if (Gt(Alpha(c), 0.5)) SetAlpha(c, 0.5);
    c.At(3);
    for (With w(c, Lobbed_OtherId(c)); w; w.Next())
        if (Is(Get(c, V::hurt), 0) && Is(Get(c, V::dead), 0)) Effect_BurnPlayer(c, 2);
}
