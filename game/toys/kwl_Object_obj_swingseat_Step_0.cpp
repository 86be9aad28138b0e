// obj_swingseat Step: the spring toward the rest point, motion along the bar
// dying away, the height from the swing and the ropes to the bar.
#include "game/toys/tether_common.h"

using namespace kwl;

void kwl_Object_obj_swingseat_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    Tether_Spring(c);
    c.At(2);
    BuiltinVar& vy = KWL_BVAR("phy_linear_velocity_y");
    SetB(c, vy, GetB(c, vy).real() * 0.9);
    c.At(3);
    const double x = X(c);
    const double y = Y(c);
    const double d = PointDistance(c, x, y, GetReal(c, V::x_start), GetReal(c, V::y_start)) * 0.07;
    Set(c, V::z, 30 + d * d);
    Set(c, V::z, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::z), 30, 180}));
    Tether_Discharge(c);
    c.At(6);
    const int32_t frame = Get(c, V::p_swingset).i32();
    const double fx = GetOfB(frame, KWL_BVAR("x")).real();
    const double fy = GetOfB(frame, KWL_BVAR("y")).real();
    Set(c, V::rope_dir, PointDirection(c, x, y, fx, fy));
    // The ropes hang from the bar at the seat's own y.
    Tether_HangRope(c, fx, y, 125);
    c.At(10);
    const double dir = GetReal(c, V::rope_dir);
    Set(c, V::rope_dir2, Gt(dir, 90) && Lt(dir, 270) ? 1 : -1);
}
