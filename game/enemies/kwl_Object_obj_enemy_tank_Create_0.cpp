// obj_enemy_tank Create: the snowman, a heavy four-part walker that builds
// up to fiery dashes, with its battle cry and a heavy circle body.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_tank_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_enemy_create_def, {});
    c.At(2);
    Set(c, V::hp, 155);
    Set(c, V::spd, 8);
    Set(c, V::size, 32);
    Set(c, V::footstep, 1);
    Set(c, V::footmove, 0);
    Set(c, V::mdl_hat, Model(V::mdl_enemy_snowman_hat));
    Set(c, V::mdl_head, Model(V::mdl_enemy_snowman_head));
    Set(c, V::mdl_body, Model(V::mdl_enemy_snowman_body));
    Set(c, V::mdl_base, Model(V::mdl_enemy_snowman_base));
    Set(c, V::bg, Model(V::tex_enemy_snowman));
    Set(c, V::my_mdl, Model(V::mdl_enemy_snowman_body));
    Set(c, V::z, 0);
    Set(c, V::rhinoing, 0);
    Set(c, V::rhinoing_fd, 0);
    Set(c, V::rhino_charge, 0);
    c.At(3);
    Enemy_BattleCry(c, Snd::snd_snowman_yell);
    c.At(4);
    Enemy_MakeBody(c, {false, Get(c, V::size).real() * 0.66, 100, 0.1, 5, 6, 0.2});
    c.At(5);
    SetB(c, KWL_BVAR("phy_rotation"), -PointDirection(c, X(c), Y(c), TargetX(c), TargetY(c)));
    Set(c, V::target_rot, GetB(c, KWL_BVAR("phy_rotation")));
    c.At(6);
    Set(c, V::state, 1);
    SetAlarm(c, 3, 1);
    Set(c, V::recentlyhitwall, 0);
}
