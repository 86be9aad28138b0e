// Creation code 1152 of rm_recess: see creation_codes.cpp.
#include "game/scenery/creation_codes.h"

void kwl_RoomCC_rm_recess_1152_Create(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, __func__);
    c.At(1);
    kwl::CreationCode_Run(c, 1152);
}
