// obj_ctrlp key press 88: the handler exists and does nothing.
#include "game/kwl/kwl.h"

void kwl_Object_obj_ctrlp_KeyPress_88(CInstance*, CInstance*) {}
