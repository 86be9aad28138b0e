// obj_pickup with another obj_pickup: no code; the event lets the bodies touch.
#include "game/kwl/kwl.h"

void kwl_Object_obj_pickup_Collision_150(CInstance*, CInstance*) {}
