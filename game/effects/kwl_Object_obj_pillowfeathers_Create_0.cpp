// obj_pillowfeathers Create: a pillow feather, with the shard family's values for it.
#include "game/effects/shard_family.h"

using namespace kwl;

void kwl_Object_obj_pillowfeathers_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Shard_Create(c, ShardFeather, true);
}
