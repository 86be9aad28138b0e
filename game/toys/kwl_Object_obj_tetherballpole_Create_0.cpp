// obj_tetherballpole Create: the pole makes its ball and names itself to it.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_tetherballpole_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const int32_t ball = InstanceCreate(c, X(c), Y(c), Obj::obj_tetherball).i32();
    c.At(2);
    for (With w(c, ball); w; w.Next()) Set(c, V::p_pole, GetOtherB(c, KWL_BVAR("id")));
}
