// obj_avgplayerpos Step: the centre of the living players for the game
// logic. The box starts at the previous middle, so a downed first player
// leaves the old centre in it and the centre follows the others gradually.
// Writes the centre and the box diagonal onto the controller.
#include "game/match/camera_focus.h"

using namespace match;

void kwl_Object_obj_avgplayerpos_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!EqN(GetGlobal(V::game_pause), 0)) return;
    c.At(1);
    Set(c, V::x_min, Get(c, V::x_avg));
    Set(c, V::x_max, Get(c, V::x_avg));
    Set(c, V::y_min, Get(c, V::y_avg));
    Set(c, V::y_max, Get(c, V::y_avg));
    c.At(2);
    for (int32_t i = 0; Lt(i, Num(Ctrl(V::numbofrealplayers))); ++i) {
        const int32_t player = Get(c, V::plyr, 0, i).i32();
        Set(c, V::xx, i, GetOfB(player, VarX()));
        Set(c, V::yy, i, GetOfB(player, VarY()));
        Set(c, V::dead, i, GetOf(player, V::dead));
    }
    c.At(3);
    if (EqN(Get(c, V::dead, 0, 0), 0)) {
        Set(c, V::x_min, Get(c, V::xx, 0, 0));
        Set(c, V::x_max, Get(c, V::xx, 0, 0));
        Set(c, V::y_min, Get(c, V::yy, 0, 0));
        Set(c, V::y_max, Get(c, V::yy, 0, 0));
    }
    for (int32_t k = 1; k <= 3; ++k) {
        if (!EqN(Get(c, V::dead, 0, k), 0)) continue;
        const double px = Num(Get(c, V::xx, 0, k));
        const double py = Num(Get(c, V::yy, 0, k));
        Set(c, V::x_min, std::min(GetReal(c, V::x_min), px));
        Set(c, V::y_min, std::min(GetReal(c, V::y_min), py));
        Set(c, V::x_max, std::max(GetReal(c, V::x_max), px));
        Set(c, V::y_max, std::max(GetReal(c, V::y_max), py));
    }
    c.At(5);
    Set(c, V::x_avg, (GetReal(c, V::x_min) + GetReal(c, V::x_max)) / 2);
    Set(c, V::y_avg, (GetReal(c, V::y_min) + GetReal(c, V::y_max)) / 2);
    const double w = GetReal(c, V::x_max) - GetReal(c, V::x_min);
    const double h = GetReal(c, V::y_max) - GetReal(c, V::y_min);
    SetOn(Obj::obj_ctrl, V::player_alive_dist, std::sqrt(w * w + h * h));
    c.At(7);
    FocusGlide(c, Get(c, V::x_avg), Get(c, V::y_avg), 0.05);
    SetOn(Obj::obj_ctrl, V::xaliveAVG, BGet(c, VarX()));
    SetOn(Obj::obj_ctrl, V::yaliveAVG, BGet(c, VarY()));
}
