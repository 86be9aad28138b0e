// obj_mm key press 89 (Y): answers nothing. The key could take back every
// shop purchase with no confirmation; answering it is optional and nothing
// else relies on it.
#include "game/kwl/kwl.h"

void kwl_Object_obj_mm_KeyPress_89(CInstance*, CInstance*) {}
