// obj_bullet_alien Draw_0: a bar in a flickering green glow, turned with its heading.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_alien_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    c.At(2);
    const double y = Y(c);
    Bolt_DrawCoreState(c, x, y, [&] { return -GetB(c, KWL_BVAR("phy_rotation")).real(); });
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"), {x - 24, y - 5, 25, x + 24, y + 5, 35, Get(c, V::tex), 1, 1});
    // Six flicker draws in their order.
    double r[6];
    Bolt_DrawGlowState(c, 0, 2, r);
    c.At(16);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"), {x - (27 + r[0]), y - (6 + r[1]), 30 - (6 + r[2]), x + (27 + r[3]),
                                                  y + (6 + r[4]), (6 + r[5]) + 30, Texture(c, Bg::bg_green2), 1, 1});
    Bolt_DrawEnd(c);
}
