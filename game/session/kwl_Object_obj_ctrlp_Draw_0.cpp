// obj_ctrlp Draw: the controller has no sprite and draws nothing in the room.
#include "game/kwl/kwl.h"

void kwl_Object_obj_ctrlp_Draw_0(CInstance*, CInstance*) {}
