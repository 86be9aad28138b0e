// obj_enemy_boss_worm_tail Draw: the segment's body turned with its physics
// body; the tail end draws its weak spot with its blink, the hurt flash and
// the health heart beside it.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_worm_tail_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {Get(c, V::mdl_col)});
    c.At(2);
    const bool tailEnd = Is(Get(c, V::amend), 1);
    double s = 2.8 * Get(c, V::born_fd).real();
    if (tailEnd) s *= Get(c, V::tl_scl).real();
    Enemy_ModelTransform(c, -GetB(c, KWL_BVAR("phy_rotation")).real(), s, s, s * Get(c, V::dead_fd).real());
    c.At(3);
    if (Boss_Shown(c)) {
        const Val model = Model(tailEnd ? V::mdl_enemy_dragon_boss_weakbody : V::mdl_enemy_dragon_boss_body);
        Boss_Model(c, model, X(c) + 1 - 0.03 * Get(c, V::shoot_now2).real(), Y(c), Get(c, V::z).real(), Get(c, V::bg));
    }
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    const bool born = Is(Get(c, V::born), 1);
    if (born) {
        if (tailEnd) CallScript(c, Scr::scr_enemy_draw_hurt, {});
        CallScript(c, Scr::scr_enemy_draw_frozen_bosswiz, {});
    }
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    c.At(7);
    if (tailEnd && born) Boss_Heart(c, {-50, 50, 162, 94, 130, 31, 32.8});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("draw_set_colour"), {16777215});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}
