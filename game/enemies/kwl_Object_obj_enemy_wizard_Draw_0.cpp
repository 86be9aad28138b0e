// obj_enemy_wizard Draw: the shadow, the head and book drawing back as the
// bolt charges, the chest swaying with the steps; both sink while dying.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_wizard_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const double size = Get(c, V::size).real();
    const double fade = Get(c, V::dead_fd).real();
    const double foot = Get(c, V::footmove).real();
    const double sink = -32 * (1.5 - Get(c, V::height).real());
    const Val texture = Get(c, V::bg);
    Enemy_Shadow(c, size);
    c.At(3);
    Enemy_ModelState(c);
    c.At(4);
    Enemy_ModelTransform(c, -GetB(c, KWL_BVAR("phy_rotation")).real() + 300 * (1 - fade), 1, 1, fade);
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {Model(V::mdl_enemy_wizard_headandbook), x + 6 - 0.2 * Get(c, V::shoot_now).real() + std::fabs(foot), y,
                 2 * foot + sink, texture});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_enemy_wizard_chest), x, y + 0.25 * foot, sink, texture});
    c.At(7);
    Enemy_DrawOverlays(c);
    c.At(8);
    Enemy_DrawEnds(c);
}
