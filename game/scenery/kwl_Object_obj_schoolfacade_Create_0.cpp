// obj_schoolfacade Create: the school front's model and texture.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_schoolfacade_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::z, 0);
    c.At(2);
    Set(c, V::fdout, 0);
    c.At(3);
    Set(c, V::fd_id, 0);
    c.At(4);
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_schoolfacade));
    c.At(5);
    Set(c, V::my_tex, GetOf(Obj::obj_ctrlp, V::tex_schoolfacade));
}
