// obj_enemy_dodgeball Create: a fast, fragile ball that ramps up its speed,
// with its battle cry, a small circle body, a random spin and a kick.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_dodgeball_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_enemy_create_def, {});
    c.At(2);
    Set(c, V::hp, 10);
    Set(c, V::spd, 58);
    Set(c, V::size, 16);
    Set(c, V::bg, Model(V::tex_enemy_dodgeball));
    Set(c, V::my_mdl, Model(V::mdl_enemy_dodgeball));
    Set(c, V::spd_fd, 0);
    Set(c, V::spd_fd_rt, Random(c, 0.005) + Val(0.004));
    c.At(3);
    Enemy_BattleCry(c, Snd::snd_dodgeball_yell);
    c.At(4);
    Enemy_MakeBody(c, {false, Get(c, V::size).real() * 0.66, 4, 0.1, 4, 2, 0.1});
    c.At(5);
    SetB(c, KWL_BVAR("phy_rotation"), Random(c, 360));
    c.At(6);
    const Val kickX = (Random(c, 2) - Val(1)) * Val(800);
    const Val kickY = (Random(c, 2) - Val(1)) * Val(800);
    ApplyImpulse(c, X(c), Y(c), kickX.real(), kickY.real());
    c.At(7);
    Set(c, V::state, 1);
    SetAlarm(c, 3, 1);
}
