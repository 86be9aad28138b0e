// obj_enemy_boss_wizard Create: the giant wizard, with its health for the
// boss wave, materialising from nothing, already in a stomp that lands right
// after its birth, and a heavy circle body.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_wizard_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_enemy_create_def, {});
    c.At(2);
    Boss_WaveHealth(c, 500, 500, 600, 720);
    c.At(3);
    Set(c, V::max_hp, Get(c, V::hp));
    c.At(4);
    Set(c, V::spd, 10);
    Set(c, V::size, 70);
    Set(c, V::footstep, 1);
    Set(c, V::footmove, 0);
    Set(c, V::bg, Texture(c, Bg::bg_wizard_red_tex));
    Set(c, V::bg_2, Texture(c, Bg::bg_black));
    Set(c, V::my_mdl, Model(V::mdl_enemy_wizard_boss));
    Set(c, V::my_mdl_2, Model(V::mdl_enemy_wizard_boss_mouth));
    Set(c, V::z, 0);
    Set(c, V::hurt_ht, -30);
    Set(c, V::height, 0.75);
    Set(c, V::born_fd, 0);
    Set(c, V::born, 0);
    Set(c, V::dead_snd, 0);
    Set(c, V::hitmove_fd, 0);
    Set(c, V::am_shooting, 0);
    Set(c, V::shoot_rate, 16);
    Set(c, V::shoot_now, 0);
    Set(c, V::shoot_rot, 0);
    Set(c, V::shoot_dir_dir, 1);
    Set(c, V::shoot_rate2, 110);
    Set(c, V::shoot_now2, 0);
    Set(c, V::stomping, 1);
    Set(c, V::stomping_timer, 0);
    Set(c, V::target_rot, Random(c, 360));
    Set(c, V::i, 0);
    Set(c, V::strafe, 0);
    Set(c, V::thaw_rt, 0.035);
    c.At(5);
    Enemy_MakeBody(c, {false, Get(c, V::size).real() * 0.66, 8, 0.1, 10, 4, 0.1});
}
