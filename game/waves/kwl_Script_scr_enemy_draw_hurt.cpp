// scr_enemy_draw_hurt: the hurt flash, a red additive copy of the enemy's
// model that shakes while hitflash is above 0; drawn under the caller's
// transform. Draw alpha and texture repeat are left as set.
#include "game/waves/enemy_common.h"

using namespace kwl;

RValue& kwl_Script_scr_enemy_draw_hurt(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Ctx c(self, other, __func__);
    ReturnZero(result);
    c.At(1);
    if (!Above(Get(c, V::hitflash), 0)) return result;
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Get(c, V::hitflash)});
    c.At(3);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    c.At(5);
    const Val a = Random(c, 4);
    c.At(6);
    const Val b = Random(c, 4);
    c.At(7);
    const Val tex = CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {Bg::bg_red2});
    c.At(8);
    CallBuiltin(c, KWL_BUILTIN("d3d_model_draw"),
                {Get(c, V::my_mdl), Val(X(c) - 2) + a, Val(Y(c) - 2) + b, Get(c, V::hurt_ht), tex});
    c.At(9);
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    return result;
}
