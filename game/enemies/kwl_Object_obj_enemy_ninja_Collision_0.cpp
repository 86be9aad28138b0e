// obj_enemy_ninja with obj_player: touching a player may start a sword swing.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_ninja_Collision_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(Get(c, V::axe_swing), 0)) return;
    c.At(2);
    const bool start = Gt(Random(c, 1).real(), 0.8);
    c.At(3);
    if (!start) return;
    c.At(4);
    Set(c, V::axe_swing, 1);
    c.At(5);
    Set(c, V::axe_timer, Val(60) + Random(c, 10));
}
