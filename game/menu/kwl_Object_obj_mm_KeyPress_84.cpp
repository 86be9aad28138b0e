// obj_mm key press 84: the menu answers this key with nothing.
#include "game/kwl/kwl.h"

void kwl_Object_obj_mm_KeyPress_84(CInstance*, CInstance*) {}
