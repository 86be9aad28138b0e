// obj_portal_beam Create: starts toward the first player and, unless a
// creator names a target, steers toward its own position.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_portal_beam_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::sz, 0);
    c.At(2);
    Set(c, V::pulse, 1);
    c.At(3);
    Set(c, V::timey, 0);
    c.At(4);
    const float px = float(GetOfB(Obj::obj_player, KWL_BVAR("x")).real());
    c.At(5);
    const float py = float(GetOfB(Obj::obj_player, KWL_BVAR("y")).real());
    c.At(6);
    Set(c, V::dir, PointDirection(c, float(X(c)), float(Y(c)), px, py));
    c.At(7);
    Set(c, V::mode, 1);
    c.At(8);
    Set(c, V::tex, Effect_Texture(c, Bg::bg_black));
    c.At(9);
    Set(c, V::target_player, GetB(c, KWL_BVAR("id")));
    c.At(10);
    SetB(c, KWL_BVAR("image_alpha"), 1.5);
}
