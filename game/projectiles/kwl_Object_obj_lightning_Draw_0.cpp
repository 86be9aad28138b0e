// obj_lightning Draw: an additive cube of flickering size and, while linked,
// a bar to each link target closer than 150.
#include "game/projectiles/lightning_links.h"

using namespace kwl;

void kwl_Object_obj_lightning_Draw_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const double z = Get(c, V::z).real();
    const double sz = Get(c, V::sz).real();
    const Val tex = Get(c, V::tex);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {Alpha(c)});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {1});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {0});
    CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
    const double h = 4 - sz;
    CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"), {x - h, y - h, z - h, x + h, y + h, z + h, tex, 1, 1});
    c.At(3);
    if (Is(Get(c, V::drawlinks), 1)) {
        for (const LightningLink& l : kLightningLinks) {
            const double d = Get(c, l.dist).real();
            if (!Lt(d, 150)) continue;
            const double mx = Get(c, l.xa).real();
            const double my = Get(c, l.ya).real();
            CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
            CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {-mx, -my, 0});
            CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_rotation_z"), {Get(c, l.dir)});
            CallBuiltin(c, KWL_BUILTIN("d3d_transform_add_translation"), {mx, my, 0});
            CallBuiltin(c, KWL_BUILTIN("texture_set_repeat"), {1});
            CallBuiltin(c, KWL_BUILTIN("d3d_draw_block"),
                        {mx - d / 2, my - sz, z - sz, mx + d / 2, my + sz, z + sz, tex, 1, 1});
            CallBuiltin(c, KWL_BUILTIN("d3d_transform_set_identity"), {});
        }
    }
    c.At(4);
    CallBuiltin(c, KWL_BUILTIN("draw_set_alpha"), {1});
    CallBuiltin(c, KWL_BUILTIN("draw_set_blend_mode"), {0});
    CallBuiltin(c, KWL_BUILTIN("d3d_set_lighting"), {1});
}
