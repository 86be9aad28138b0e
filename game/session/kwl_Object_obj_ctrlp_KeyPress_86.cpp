// obj_ctrlp key press 86: the handler exists and does nothing.
#include "game/kwl/kwl.h"

void kwl_Object_obj_ctrlp_KeyPress_86(CInstance*, CInstance*) {}
