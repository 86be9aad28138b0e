// obj_portal Destroy: the implosion left where the portal stood.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_portal_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const int32_t implosion = InstanceCreate(c, X(c), Y(c), Obj::obj_implosion).i32();
    c.At(2);
    SetOn(implosion, V::size, 36);
    c.At(3);
    SetOn(implosion, V::rate, 0.5);
}
