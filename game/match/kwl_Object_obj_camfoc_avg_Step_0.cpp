// obj_camfoc_avg Step: the camera's focus. Glides toward the middle of the
// box around the standing players and the boss nearest to the previous
// middle (a downed player sits at the previous middle), and eases the
// controller's player_dist toward the box diagonal once the match started.
#include "game/match/camera_focus.h"

using namespace match;

void kwl_Object_obj_camfoc_avg_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!EqN(GetGlobal(V::game_pause), 0)) return;
    const double n = Num(Ctrl(V::numbofrealplayers));
    c.At(1);
    if (Lt(n, 4))
        for (int32_t i = 0; i <= 3; ++i) {
            Set(c, V::xx, i, Get(c, V::x_avg));
            Set(c, V::yy, i, Get(c, V::y_avg));
        }
    c.At(2);
    for (int32_t i = 0; Lt(i, n); ++i) {
        const int32_t player = Get(c, V::plyr, 0, i).i32();
        if (EqN(GetOf(player, V::dead), 1)) {
            Set(c, V::xx, i, Get(c, V::x_avg));
            Set(c, V::yy, i, Get(c, V::y_avg));
        } else {
            Set(c, V::xx, i, GetOfB(player, VarX()));
            Set(c, V::yy, i, GetOfB(player, VarY()));
        }
    }
    c.At(3);
    if (Exists(c, Obj::obj_enemy_boss)) {
        const Val bx = CallBuiltin(c, KWL_BUILTIN("instance_nearest"),
                                   {Get(c, V::x_avg), Get(c, V::y_avg), Val(Obj::obj_enemy_boss)});
        Set(c, V::xx, 4, GetOfB(bx.i32(), VarX()));
        const Val by = CallBuiltin(c, KWL_BUILTIN("instance_nearest"),
                                   {Get(c, V::x_avg), Get(c, V::y_avg), Val(Obj::obj_enemy_boss)});
        Set(c, V::yy, 4, GetOfB(by.i32(), VarY()));
    } else {
        Set(c, V::xx, 4, Get(c, V::x_avg));
        Set(c, V::yy, 4, Get(c, V::y_avg));
    }
    c.At(4);
    double xMin = Num(Get(c, V::xx, 0, 0)), xMax = xMin;
    double yMin = Num(Get(c, V::yy, 0, 0)), yMax = yMin;
    for (int32_t i = 1; i <= 4; ++i) {
        const double px = Num(Get(c, V::xx, 0, i));
        const double py = Num(Get(c, V::yy, 0, i));
        xMin = std::min(xMin, px);
        xMax = std::max(xMax, px);
        yMin = std::min(yMin, py);
        yMax = std::max(yMax, py);
    }
    Set(c, V::x_min, xMin);
    Set(c, V::y_min, yMin);
    Set(c, V::x_max, xMax);
    Set(c, V::y_max, yMax);
    Set(c, V::x_avg, (xMin + xMax) / 2);
    Set(c, V::y_avg, (yMin + yMax) / 2);
    Set(c, V::dist, std::sqrt((xMax - xMin) * (xMax - xMin) + (yMax - yMin) * (yMax - yMin)));
    c.At(7);
    if (LeN(Num(Ctrl(V::game_start_delay)), 0)) {
        const double spread = Num(Ctrl(V::player_dist));
        SetOn(Obj::obj_ctrl, V::player_dist, spread + (GetReal(c, V::dist) - spread) * 0.0125);
    }
    FocusGlide(c, Get(c, V::x_avg), Get(c, V::y_avg), 0.075);
    SetOn(Obj::obj_ctrl, V::xAVG, BGet(c, VarX()));
    SetOn(Obj::obj_ctrl, V::yAVG, BGet(c, VarY()));
    if (EqN(Get(c, V::shake), 1)) FocusJitter(c);
}
