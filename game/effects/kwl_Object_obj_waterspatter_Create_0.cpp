// obj_waterspatter Create: one draw gives the droplet its height, rise,
// size and speed together; its direction is its own.
#include "game/effects/splat_family.h"

using namespace kwl;

void kwl_Object_obj_waterspatter_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::randovar, Random(c, 1));
    c.At(2);
    const Val r = Get(c, V::randovar);
    c.At(3);
    SetB(c, KWL_BVAR("image_alpha"), 1.5);
    c.At(4);
    Set(c, V::z, Val(16) + r * Val(32));
    c.At(5);
    Set(c, V::drop, r * Val(0.5));
    c.At(6);
    Set(c, V::dropped, 0);
    c.At(7);
    Set(c, V::sz, Val(0.5) + r);
    c.At(8);
    Set(c, V::spd, r * Val(2) + Val(1));
    c.At(9);
    Set(c, V::dir, Random(c, 360));
    c.At(10);
    const double spd = Get(c, V::spd).real(), dir = Get(c, V::dir).real();
    c.At(11);
    Set(c, V::xgo, LengthdirX(spd, dir));
    c.At(12);
    Set(c, V::ygo, LengthdirY(spd, dir));
    c.At(13);
    Set(c, V::mdl, GetOf(Obj::obj_ctrlp, V::mdl_blockbullet));
    c.At(14);
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_waterspatter));
}
