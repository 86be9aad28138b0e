// obj_crate with another present: no code; it lets presents rest on each
// other and shuts off the inherited event for presents.
#include "game/kwl/kwl.h"

void kwl_Object_obj_crate_Collision_153(CInstance*, CInstance*) {}
