// obj_woodshard Step: shrinks to its end, flies on its arc and lands.
#include "game/effects/shard_family.h"

using namespace kwl;

void kwl_Object_obj_woodshard_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Shard_Step(c, ShardWood);
}
