// obj_mm key press 56 (8): answers nothing. The key could reset every bit of
// stored progress with no confirmation, a trap for a player; answering it is
// optional and nothing else relies on it.
#include "game/kwl/kwl.h"

void kwl_Object_obj_mm_KeyPress_56(CInstance*, CInstance*) {}
