// obj_footstomp with obj_collide: nothing to do. The handler's presence is
// what lets the landed foot's box make contact with every body derived from
// obj_collide, so players, enemies and toys are stopped by it.
#include "game/kwl/kwl.h"

void kwl_Object_obj_footstomp_Collision_53(CInstance*, CInstance*) {}
