// obj_enemy_boss_alien Create: the alien with its health for the boss wave,
// materialising from nothing, and a heavy circle body.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_alien_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_enemy_create_def, {});
    c.At(2);
    Boss_WaveHealth(c, 280, 280, 340, 400);
    c.At(3);
    Set(c, V::max_hp, Get(c, V::hp));
    Set(c, V::spd, 12);
    Set(c, V::size, 45);
    Set(c, V::fix_size, 30);
    Set(c, V::footstep, 1);
    Set(c, V::footmove, 0);
    Set(c, V::bg, Model(V::tex_enemy_alien));
    Set(c, V::my_mdl, Model(V::mdl_enemy_alien_body));
    Set(c, V::z, 0);
    Set(c, V::hurt_ht, 0);
    Set(c, V::height, 0.75);
    Set(c, V::born_fd, 0);
    Set(c, V::born, 0);
    Set(c, V::dead_snd, 0);
    Set(c, V::hitmove_fd, 0);
    Set(c, V::am_shooting, 0);
    Set(c, V::shoot_rate, 20);
    Set(c, V::shoot_now, 0);
    Set(c, V::burst, 3);
    Set(c, V::tele_delay, 0);
    Set(c, V::target_rot, Random(c, 360));
    Set(c, V::thaw_rt, 0.035);
    c.At(4);
    Enemy_MakeBody(c, {false, Get(c, V::fix_size).real() * 0.66, 25, 0.1, 10, 20, 0.1});
}
