// obj_pickup with obj_wall and its children: no code; the event lets the
// bodies touch.
#include "game/kwl/kwl.h"

void kwl_Object_obj_pickup_Collision_54(CInstance*, CInstance*) {}
