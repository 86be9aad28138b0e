// obj_mm key press 48: the menu answers this key with nothing.
#include "game/kwl/kwl.h"

void kwl_Object_obj_mm_KeyPress_48(CInstance*, CInstance*) {}
