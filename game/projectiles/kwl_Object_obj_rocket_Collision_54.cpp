// obj_rocket with obj_wall: tumbles off it, one wall-hit sound per rocket, life cut to 0.5.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_rocket_Collision_54(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val kx = Random(c, 2);
    const Val ky = Random(c, 2);
    ApplyImpulse(c, X(c), Y(c), (kx.real() - 1) * 100, (ky.real() - 1) * 100);
    const Val spin = Random(c, 2);
    Lobbed_AngularImpulse(c, (spin - Val(1)) * Val(50));
    c.At(3);
    if (Is(Get(c, V::hit), 0) && Is(GetOf(Obj::obj_ctrl, V::anticlip), 0)) {
        Lobbed_Sound(c, V::sfx3, 0.9, 0.2, Snd::snd_hit);
        SetOn(Obj::obj_ctrl, V::anticlip, 1);
        SetOnB(Obj::obj_ctrl, KWL_BVAR("alarm"), 2, 1);
    }
    Set(c, V::hit, 1);
    if (Gt(Alpha(c), 0.5)) SetAlpha(c, 0.5);
}
