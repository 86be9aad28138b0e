// obj_paperairplane Step_0: homes on its target under steady thrust; a hit plane fades in three steps.
#include "game/projectiles/paperairplane.h"

using namespace kwl;

void kwl_Object_obj_paperairplane_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Set(c, V::timey, Get(c, V::timey) + Val(1));
    if (Lt(Get(c, V::spdboost).real(), 50)) Set(c, V::spdboost, Get(c, V::spdboost) + Val(1));
    c.At(4);
    const Val target = Get(c, V::target);
    if (!Is(target, -1) && InstanceExists(c, target.i32())) {
        const double d = PointDirection(c, X(c), Y(c), GetOfB(target.i32(), KWL_BVAR("x")).real(),
                                        GetOfB(target.i32(), KWL_BVAR("y")).real());
        const double turn = CallBuiltin(c, KWL_BUILTIN("angle_difference"),
                                        {-GetB(c, KWL_BVAR("phy_rotation")).real(), d})
                                .real();
        CallBuiltin(c, KWL_BUILTIN("physics_apply_angular_impulse"), {0.12 * turn});
    }
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, Val(220) - Get(c, V::spdboost), 0});
    c.At(6);
    if (Is(Get(c, V::hit), 1) && Gt(Alpha(c), 0.2)) SetAlpha(c, 0.2);
    c.At(7);
    Projectile_Fade(c, 0.1);
}
