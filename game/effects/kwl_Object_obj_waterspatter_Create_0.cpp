// obj_waterspatter Create: one draw gives the droplet its height, rise,
// size and speed together; its direction is its own.
#include "game/effects/splat_family.h"

using namespace kwl;

void kwl_Object_obj_waterspatter_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::randovar, Random(c, 1));
    const Val r = Get(c, V::randovar);
    SetB(c, KWL_BVAR("image_alpha"), 1.5);
    Set(c, V::z, Val(16) + r * Val(32));
    Set(c, V::drop, r * Val(0.5));
    Set(c, V::dropped, 0);
    Set(c, V::sz, Val(0.5) + r);
    Set(c, V::spd, r * Val(2) + Val(1));
    Set(c, V::dir, Random(c, 360));
    const double spd = Get(c, V::spd).real(), dir = Get(c, V::dir).real();
    Set(c, V::xgo, LengthdirX(spd, dir));
    Set(c, V::ygo, LengthdirY(spd, dir));
    Set(c, V::mdl, GetOf(Obj::obj_ctrlp, V::mdl_blockbullet));
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_waterspatter));
}
