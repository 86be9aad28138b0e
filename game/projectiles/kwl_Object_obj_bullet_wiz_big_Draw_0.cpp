// obj_bullet_wiz_big Draw_0: a spinning core in a flickering blue shell.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_wiz_big_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    c.At(2);
    const double y = Y(c);
    Bolt_DrawCoreState(c, x, y, [&] { return Get(c, V::rot) - GetB(c, KWL_BVAR("phy_rotation")); });
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"), {x - 22, y - 22, 8, x + 22, y + 22, 52, Get(c, V::tex), 1, 1, 8});
    // Six flicker draws in their order.
    double r[6];
    Bolt_DrawGlowState(c, 25, 4, r);
    c.At(16);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_ellipsoid"), {x - r[0], y - r[1], 30 - r[2], x + r[3], y + r[4], 30 + r[5],
                                                      Texture(c, Bg::bg_blue2), 1, 1, 8});
    Bolt_DrawEnd(c);
}
