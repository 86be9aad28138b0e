// obj_enemy_boss_worm Create: the worm's head, with a life counter of seven
// and an unreachable hp (the worm is beaten through its tail), a circle body
// facing up the screen, and the first tail segment, which builds the rest of
// the chain.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_worm_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_enemy_create_def, {});
    c.At(2);
    Set(c, V::hp, 9999999);
    Set(c, V::max_hp, Get(c, V::hp));
    Set(c, V::my_hp, 7);
    Set(c, V::my_max_hp, Get(c, V::my_hp));
    Set(c, V::spd, 10);
    Set(c, V::size, 20);
    Set(c, V::footstep, 1);
    Set(c, V::footmove, 0);
    Set(c, V::bg, Model(V::tex_enemy_dragon));
    Set(c, V::my_mdl, Model(V::mdl_enemy_dragon_boss_head));
    Set(c, V::runaway, 0);
    Set(c, V::z, 0);
    Set(c, V::hurt_ht, -30);
    Set(c, V::height, 0.6);
    Set(c, V::born_fd, 0);
    Set(c, V::born, 0);
    Set(c, V::dead_snd, 0);
    Set(c, V::hitmove_fd, 0);
    Set(c, V::am_shooting, 0);
    Set(c, V::shoot_rate, 2);
    Set(c, V::shoot_now, 0);
    Set(c, V::burst, 8);
    Set(c, V::just_shot, 1);
    Set(c, V::shoot_now2, 0);
    Set(c, V::stomping, 1);
    Set(c, V::target_rot, Random(c, 360));
    Set(c, V::thaw_rt, 0.08);
    Set(c, V::strafe, 0);
    c.At(3);
    Enemy_MakeBody(c, {false, Get(c, V::size).real() * 0.66, 25, 0.2, 10, 7, 0});
    c.At(4);
    SetB(c, KWL_BVAR("phy_rotation"), -90);
    c.At(5);
    InstanceCreate(c, X(c), Y(c) + 60, Obj::obj_enemy_boss_worm_tail);
}
