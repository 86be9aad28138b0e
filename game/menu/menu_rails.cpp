// The main menu's two camera rails: an orbit of length L and direction D
// around the menu object; rail 2 is rail 1 moved 50 along x and raised 20.
#include "game/menu/menu_support.h"

namespace menu {

void Menu_ComputeRails(Ctx& c)
{
    const double x = GetB(c, KWL_BVAR("x")).real();
    const double y = GetB(c, KWL_BVAR("y")).real();
    const double fdPlayer = GetReal(c, V::fd_player);
    const double goIn = GetReal(c, V::cam_go_in);
    const double startNow = GetReal(c, V::cam_start_game_now);
    const double splash = GetReal(c, V::cam_splash);
    const double distTest = GetReal(c, V::cam_dist_test);
    const double fishy = GetReal(c, V::fishy);
    const double length = 120 + GetReal(c, V::zoomy) - 212 * goIn + 60 * fdPlayer + 3000 * startNow +
                          50 * GetReal(c, V::uxz_fd2);
    const double direction = GetReal(c, V::cam_rot) - 90 + 180 * fdPlayer;
    const double dx = LengthdirX(length, direction);
    const double yFrom = y + LengthdirY(length, direction) - 70 * fdPlayer;
    const double zFromRise = -distTest - 81 * goIn + 400 * startNow + 400 * splash + GetReal(c, V::cam_rot2);
    const double zToRise = -distTest - 47 * goIn + 20 * fdPlayer + 280 * startNow + 400 * splash;
    const double angle = fishy + 85 + 20 * (goIn - fdPlayer - startNow) - startNow * (0 - fishy) +
                         (-0.1 + 0.2 * GetReal(c, V::pulse_sz));

    Set(c, V::cam_xfrom1, x + dx);
    Set(c, V::cam_yfrom1, yFrom);
    Set(c, V::cam_zfrom1, 65 + zFromRise);
    Set(c, V::cam_xto1, x);
    Set(c, V::cam_yto1, y);
    Set(c, V::cam_zto1, 30 + zToRise);
    Set(c, V::cam_angle1, angle);

    Set(c, V::cam_xfrom2, x + 50 + dx);
    Set(c, V::cam_yfrom2, yFrom);
    Set(c, V::cam_zfrom2, 85 + zFromRise);
    Set(c, V::cam_xto2, x + 50);
    Set(c, V::cam_yto2, y);
    Set(c, V::cam_zto2, 50 + zToRise);
    Set(c, V::cam_angle2, angle);
}

}  // namespace menu
