// obj_bench Create: 54 hp, not burning, the burn tick armed.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_bench_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::onfire, 0);
    Set(c, V::hp, 54);
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_benchwmetal));
    Breakable_ArmBurn(c);
}
