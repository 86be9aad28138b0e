// obj_bowlingball Destroy: present and empty.
#include "game/kwl/kwl.h"

void kwl_Object_obj_bowlingball_Destroy_0(CInstance*, CInstance*) {}
