// obj_virtjoy Destroy: every player's stick centre and offset back to 0.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_virtjoy_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    for (With p(c, Obj::obj_player); p; p.Next())
        for (VariableId v : {V::start_x, V::dif_x, V::start_y, V::dif_y}) Set(c, v, 0);
}
