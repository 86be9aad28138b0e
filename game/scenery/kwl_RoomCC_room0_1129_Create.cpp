// Creation code 1129 of room0: see creation_codes.cpp.
#include "game/scenery/creation_codes.h"

void kwl_RoomCC_room0_1129_Create(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, __func__);
    c.At(1);
    kwl::CreationCode_Run(c, 1129);
}
