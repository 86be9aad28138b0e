// Creation code 1139 of rm_forest: see creation_codes.cpp.
#include "game/scenery/creation_codes.h"

void kwl_RoomCC_rm_forest_1139_Create(CInstance* self, CInstance* other)
{
    kwl::Ctx c(self, other, __func__);
    c.At(1);
    kwl::CreationCode_Run(c, 1139);
}
