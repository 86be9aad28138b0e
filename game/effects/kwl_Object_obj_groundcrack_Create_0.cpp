// obj_groundcrack Create: a crack at full strength; the kite sets a
// smaller size afterwards.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_groundcrack_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::size, 38);
    c.At(2);
    Set(c, V::time, 0);
    c.At(3);
    Set(c, V::rate, 0.5);
    c.At(4);
    Set(c, V::z, 4);
    c.At(5);
    SetB(c, KWL_BVAR("image_alpha"), 1);
}
