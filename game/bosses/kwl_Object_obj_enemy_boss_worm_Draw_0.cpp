// obj_enemy_boss_worm Draw: the head and its jaw, the mouth opening after a
// flame burst starts; flickering in flat during the birth; the ice shell.
#include "game/bosses/boss_common.h"

using namespace kwl;

void kwl_Object_obj_enemy_boss_worm_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_culling"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    c.At(2);
    const double bornFd = Get(c, V::born_fd).real();
    Enemy_ModelTransform(c, -GetB(c, KWL_BVAR("phy_rotation")).real() + 4 * Get(c, V::footmove).real(), 4 * bornFd,
                        4 * bornFd, 4 * bornFd * Get(c, V::dead_fd).real());
    c.At(3);
    if (Boss_Shown(c)) {
        const double mx = X(c) + 0.05 * Get(c, V::shoot_now2).real();
        const double z = Get(c, V::z).real();
        const double open = Get(c, V::just_shot).real();
        const Val texture = Get(c, V::bg);
        CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
        CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_enemy_dragon_boss_head), mx, Y(c), z + 4 * open, texture});
        CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"), {Model(V::mdl_enemy_dragon_boss_jaw), mx, Y(c), z - 1.5 * open, texture});
    }
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("draw_enable_alphablend"), {1});
    if (Is(Get(c, V::born), 1)) CallScript(c, Scr::scr_enemy_draw_frozen_bosswiz, {});
    c.At(6);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}
