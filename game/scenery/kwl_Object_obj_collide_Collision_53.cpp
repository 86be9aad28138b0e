// obj_collide with obj_collide: no code; declaring it lets the bodies of all
// the game's solid objects touch one another.
#include "game/kwl/kwl.h"

void kwl_Object_obj_collide_Collision_53(CInstance*, CInstance*) {}
