// The menu's camera rig every step: the ease into the pages, the menu rail
// and the achievements wall's rail blended by the wall's fades, and the
// right-stick orbit, which springs back while a stick is at rest.
#include "game/menu/menu_step.h"

#include <cmath>

namespace menu {

void MenuStep_CameraEase(Ctx& c)
{
    c.At(12);
    const double goIn = GetReal(c, V::cam_go_in);
    if (!Lt(GetReal(c, V::go_in), 1))
        Set(c, V::cam_go_in, Lt(goIn, 1) ? Menu_Lerp(goIn, 1, 0.025) : 1.0);
    else
        Set(c, V::cam_go_in, Gt(goIn, 0) ? Menu_Lerp(goIn, 0, 0.04) : 0.0);
}

void MenuStep_CameraRails(Ctx& c)
{
    c.At(13);
    const double x = GetB(c, KWL_BVAR("x")).real();
    const double y = GetB(c, KWL_BVAR("y")).real();
    const double cs = GetReal(c, V::cam_start_game_now);
    const double cs2 = GetReal(c, V::cam_start_game_now_2);
    const double fp = GetReal(c, V::fd_player);
    const double goIn = GetReal(c, V::cam_go_in);
    const double dist = GetReal(c, V::cam_dist_test);
    const double fishy = GetReal(c, V::fishy);
    const double splash = GetReal(c, V::cam_splash);
    const double rot2 = GetReal(c, V::cam_rot2);
    const double pulse = -0.1 + 0.2 * GetReal(c, V::pulse_sz);
    const double dir = GetReal(c, V::cam_rot) - 90 + 180 * fp;
    const double base = 120 + GetReal(c, V::zoomy) - 212 * goIn + 60 * fp;
    const double d1 = base + 1500 * cs - 1500 * cs2 + 50 * GetReal(c, V::uxz_fd2);
    const double d2 = base + 3000 * cs + 50 * GetReal(c, V::uxz_fd2);
    const double angle = fishy + 85 + 20 * (goIn - fp - cs) - cs * (0 - fishy) + pulse;

    const double menu[7] = {x + LengthdirX(d1, dir),
                            y + LengthdirY(d1, dir) - 70 * fp,
                            65 - dist - 81 * goIn + 200 * cs - 200 * cs2 + 400 * splash + rot2,
                            x,
                            y,
                            30 - dist - 47 * goIn + 20 * fp + 180 * cs - 180 * cs2 + 400 * splash,
                            angle};
    const double wall[7] = {(x + 170) + LengthdirX(d2, dir),
                            y + LengthdirY(d2, dir) - 70 * fp,
                            115 - dist - 81 * goIn + 400 * cs + 400 * splash + rot2,
                            x + 170,
                            y,
                            80 - dist - 47 * goIn + 20 * fp + 280 * cs + 400 * splash,
                            -10 + angle};
    const VariableId rail1[7] = {V::cam_xfrom1, V::cam_yfrom1, V::cam_zfrom1, V::cam_xto1,
                                 V::cam_yto1,   V::cam_zto1,   V::cam_angle1};
    const VariableId rail2[7] = {V::cam_xfrom2, V::cam_yfrom2, V::cam_zfrom2, V::cam_xto2,
                                 V::cam_yto2,   V::cam_zto2,   V::cam_angle2};
    const VariableId target[7] = {V::cam_xfrom_target, V::cam_yfrom_target, V::cam_zfrom_target, V::cam_xto_target,
                                  V::cam_yto_target,   V::cam_zto_target,   V::cam_angle_target};
    const VariableId current[7] = {V::cam_xfrom, V::cam_yfrom, V::cam_zfrom, V::cam_xto,
                                   V::cam_yto,   V::cam_zto,   V::cam_angle};
    for (int32_t k = 0; k < 7; ++k) Set(c, rail1[k], menu[k]);
    for (int32_t k = 0; k < 7; ++k) Set(c, rail2[k], wall[k]);
    // The eye follows the wall's slower fade, the look-at and the angle the faster one.
    const double eyeBlend = GetReal(c, V::ach_fd3);
    const double lookBlend = GetReal(c, V::ach_fd2);
    for (int32_t k = 0; k < 7; ++k) Set(c, target[k], Menu_Lerp(menu[k], wall[k], k < 3 ? eyeBlend : lookBlend));
    for (int32_t k = 0; k < 7; ++k) Set(c, current[k], Get(c, target[k]));
}

void MenuStep_CameraOrbit(Ctx& c, int32_t pad)
{
    Builtin& axis = KWL_BUILTIN("gamepad_axis_value");
    const struct {
        VariableId var;
        int32_t axis;
        double limit, rate;
    } orbits[2] = {{V::cam_rot, GpAxisRH, 360, -4}, {V::cam_rot2, GpAxisRV, 1000, -3}};
    for (const auto& o : orbits) {
        if (Gt(std::fabs(CallBuiltin(c, axis, {pad, o.axis}).real()), 0.15)) {
            const double v = GetReal(c, o.var);
            if (Gt(v, -o.limit) && Lt(v, o.limit))
                Set(c, o.var, Get(c, o.var) + Val(CallBuiltin(c, axis, {pad, o.axis}).real() * o.rate));
        } else {
            Set(c, o.var, GetReal(c, o.var) + (0 - GetReal(c, o.var)) * 0.05);
        }
    }
}

}  // namespace menu
