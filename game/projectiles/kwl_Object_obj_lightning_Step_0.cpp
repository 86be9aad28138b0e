// obj_lightning Step: a new flicker size, the fade, and its links' midpoints,
// lengths and directions (9999 for a target that is gone).
#include "game/projectiles/lightning_links.h"

using namespace kwl;

void kwl_Object_obj_lightning_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Set(c, V::sz, CallBuiltin(c, KWL_BUILTIN("choose"), {1, 2}));
    Projectile_Fade(c, 0.08);
    c.At(3);
    if (!Is(Get(c, V::drawlinks), 1)) return;
    const double x = X(c);
    const double y = Y(c);
    for (const LightningLink& l : kLightningLinks) {
        const int32_t t = Get(c, l.tgt).i32();
        if (InstanceExists(c, t)) {
            const double tx = GetOfB(t, KWL_BVAR("x")).real();
            const double ty = GetOfB(t, KWL_BVAR("y")).real();
            Set(c, l.xa, (x + tx) / 2);
            Set(c, l.ya, (y + ty) / 2);
            Set(c, l.dist, PointDistance(c, x, y, tx, ty));
            Set(c, l.dir, PointDirection(c, x, y, tx, ty));
        } else {
            Set(c, l.dist, 9999);
        }
    }
}
