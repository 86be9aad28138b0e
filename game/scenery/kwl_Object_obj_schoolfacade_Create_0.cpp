// obj_schoolfacade Create: the school front's model and texture.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_schoolfacade_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::z, 0);
    Set(c, V::fdout, 0);
    Set(c, V::fd_id, 0);
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_schoolfacade));
    Set(c, V::my_tex, GetOf(Obj::obj_ctrlp, V::tex_schoolfacade));
}
