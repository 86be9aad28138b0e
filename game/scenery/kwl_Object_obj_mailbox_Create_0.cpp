// obj_mailbox Create: 5 hp, not burning, the burn tick armed.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_mailbox_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_mailbox));
    Set(c, V::hp, 5);
    Set(c, V::onfire, 0);
    Breakable_ArmBurn(c);
}
