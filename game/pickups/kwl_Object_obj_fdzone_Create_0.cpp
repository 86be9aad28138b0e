// obj_fdzone Create: no player inside yet; the creation code sets fd_id.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_fdzone_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::fd_id, 0);
    c.At(2);
    Set(c, V::fd1, 0);
    c.At(3);
    Set(c, V::fd2, 0);
    c.At(4);
    Set(c, V::fd3, 0);
    c.At(5);
    Set(c, V::fd4, 0);
}
