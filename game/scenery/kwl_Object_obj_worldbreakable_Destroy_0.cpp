// obj_worldbreakable Destroy: declared without code, so a log seat or forest
// shrub leaves nothing but the shards of its hits.
#include "game/kwl/kwl.h"

void kwl_Object_obj_worldbreakable_Destroy_0(CInstance*, CInstance*) {}
