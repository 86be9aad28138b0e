// obj_bullet_wiz Draw_0: a cube in a jittering blue glow, turned with its heading.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_wiz_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    c.At(2);
    const double y = Y(c);
    Bolt_DrawCoreState(c, x, y, [&] { return -GetB(c, KWL_BVAR("phy_rotation")).real(); });
    c.At(11);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_wiz_bullet), x, y, 30, Get(c, V::tex)});
    // Six jitter draws in their order.
    double a[6];
    Bolt_DrawGlowState(c, 8, 2, a);
    c.At(16);
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"), {x - a[0], y - a[1], 30 - a[2], x + a[3], y + a[4], 30 + a[5],
                                                  Texture(c, Bg::bg_blue2), 1, 1});
    Bolt_DrawEnd(c);
}
