// obj_paperairplane Destroy_0: a small flash wherever it ends.
#include "game/projectiles/paperairplane.h"

using namespace kwl;

void kwl_Object_obj_paperairplane_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val z = Get(c, V::z);
    c.At(2);
    const int32_t flash = InstanceCreate(c, X(c), Y(c), Obj::obj_implosion).i32();
    c.At(3);
    for (With w(c, flash); w; w.Next()) {
        Set(c, V::z, z);
        Set(c, V::size, 12);
        Set(c, V::rate, 2);
    }
}
