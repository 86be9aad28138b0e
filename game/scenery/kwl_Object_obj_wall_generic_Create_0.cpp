// obj_wall_generic Create: an invisible block that may belong to a fade zone.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_wall_generic_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::z, 0);
    c.At(2);
    Set(c, V::fdout, 0);
    c.At(3);
    Set(c, V::fd_id, 0);
}
