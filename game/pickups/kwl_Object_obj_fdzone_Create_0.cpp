// obj_fdzone Create: no player inside yet; the creation code sets fd_id.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_fdzone_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::fd_id, 0);
    Set(c, V::fd1, 0);
    Set(c, V::fd2, 0);
    Set(c, V::fd3, 0);
    Set(c, V::fd4, 0);
}
