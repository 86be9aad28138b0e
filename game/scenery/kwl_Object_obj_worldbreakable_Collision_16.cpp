// obj_worldbreakable with the ghost: declared without code, so a ghost passes
// props unharmed and never reaches the enemies' event.
#include "game/kwl/kwl.h"

void kwl_Object_obj_worldbreakable_Collision_16(CInstance*, CInstance*) {}
