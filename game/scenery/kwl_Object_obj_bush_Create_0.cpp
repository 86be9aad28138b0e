// obj_bush Create: 25 hp, not burning, the burn tick armed.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_bush_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::onfire, 0);
    c.At(2);
    Set(c, V::hp, 25);
    c.At(3);
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_bush));
    c.At(4);
    Breakable_ArmBurn(c);
}
