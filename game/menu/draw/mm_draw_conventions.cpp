// The page frame and back icon that the menu's page sections share.
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

void PageTransform(Ctx& c, int32_t identityLine, int32_t translationLine)
{
    if (identityLine) c.At(identityLine);
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
    // The rotations and the scaling are the four statements before the
    // translation's.
    const auto at = [&](int32_t back) {
        if (translationLine) c.At(translationLine - back);
    };
    at(4);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {90});
    at(3);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_x"), {90});
    at(2);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {90});
    at(1);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {0.03, 0.03, 0.03});
    if (translationLine) c.At(translationLine);
    const Val ty = y - Val(19) - Val(110) * Get(c, V::fd_player);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {x + Val(1), ty, 30});
}

void BackIcon(Ctx& c, const Val& fade, int32_t lightingLine)
{
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    if (lightingLine) c.At(lightingLine);
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    if (lightingLine) c.At(lightingLine + 1);
    CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"),
                {GetOf(Obj::obj_ctrlp, V::icon_spr_back), 0, x - Val(450), y + Val(490), 1, 1, 0,
                 16777215, Val(0.8) * fade});
}

}  // namespace mm_draw
