// obj_waterspatter Step: flies, lands once (and is gone at once on the
// river), then shrinks and ends.
#include "game/effects/splat_family.h"

using namespace kwl;

void kwl_Object_obj_waterspatter_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Effect_Paused()) return;
    c.At(2);
    if (!Gt(Get(c, V::z).real(), 0)) {
        if (Is(Get(c, V::dropped), 0)) {
            Set(c, V::dropped, 1);
            Set(c, V::z, 0);
            if (IsTrue(CallBuiltin(c, KWL_BUILTIN("place_meeting"), {X(c), Y(c), Obj::obj_river}))) InstanceDestroy(c);
        }
    } else {
        Set(c, V::z, Get(c, V::z) + Get(c, V::drop) * Val(4));
        Set(c, V::drop, Get(c, V::drop) - Val(0.025));
        SetB(c, KWL_BVAR("x"), GetB(c, KWL_BVAR("x")) + Get(c, V::xgo));
        SetB(c, KWL_BVAR("y"), GetB(c, KWL_BVAR("y")) + Get(c, V::ygo));
    }
    c.At(3);
    Splat_Age(c, 0.01, 0.04);
}
