// obj_balloonfx Step: fades in and sinks ever faster while turning; on the
// ground it fades out and ends.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_balloonfx_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Effect_Paused()) return;
    c.At(2);
    const Val alpha = GetB(c, KWL_BVAR("image_alpha"));
    c.At(3);
    if (Is(Get(c, V::born), 0)) {
        if (Lt(alpha.real(), 1)) SetB(c, KWL_BVAR("image_alpha"), alpha + Val(0.025));
        if (Gt(Get(c, V::z).real(), 0)) {
            Set(c, V::z, Get(c, V::z) - Get(c, V::drop));
            const Val drop = Get(c, V::drop);
            Set(c, V::drop, drop + (Val(0.01) + drop * Val(0.01)));
            Set(c, V::drop, CallBuiltin(c, KWL_BUILTIN("clamp"), {Get(c, V::drop), 0, 100}));
            Set(c, V::dir, Get(c, V::dir) + Get(c, V::rot_spd));
        } else {
            Set(c, V::born, 1);
        }
    } else if (Gt(alpha.real(), 0)) {
        SetB(c, KWL_BVAR("image_alpha"), alpha - Val(0.04));
    } else {
        InstanceDestroy(c);
    }
}
