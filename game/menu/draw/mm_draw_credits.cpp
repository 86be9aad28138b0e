// Menu draw section: the credits page, one picture and the back icon. Neither
// unfolds: both keep their size and only fade.
#include "game/menu/draw/mm_draw.h"

namespace mm_draw {

void Credits(Ctx& c)
{
    const Val x = GetB(c, KWL_BVAR("x"));
    const Val y = GetB(c, KWL_BVAR("y"));
    const Val fade = Get(c, V::fd_cred);

    // The options page ends on the identity, so the page frame is built on it
    // without resetting it again.
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_y"), {90});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_x"), {90});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {90});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_scaling"), {0.03, 0.03, 0.03});
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"),
                {x + Val(1), y - Val(19) - Val(110) * Get(c, V::fd_player), 30});

    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {fade});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("draw_sprite_ext"),
                {Spr::spr_credits, 0, x, y - Val(292), 1.4, 1.4, 0, 16777215, fade});
    BackIcon(c, fade);
    CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
}

}  // namespace mm_draw
