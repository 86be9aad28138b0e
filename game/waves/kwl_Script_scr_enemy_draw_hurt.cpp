// scr_enemy_draw_hurt: the hurt flash, a red additive copy of the enemy's
// model that shakes while hitflash is above 0; drawn under the caller's
// transform. Draw alpha and texture repeat are left as set.
#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_enemy_draw_hurt(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    if (!Above(Get(c, V::hitflash), 0)) return result;
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Get(c, V::hitflash)});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    const Val a = Random(c, 4);
    const Val b = Random(c, 4);
    const Val tex = CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_red2});
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {Get(c, V::my_mdl), Val(X(c) - 2) + a, Val(Y(c) - 2) + b, Get(c, V::hurt_ht), tex});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    return result;
}
