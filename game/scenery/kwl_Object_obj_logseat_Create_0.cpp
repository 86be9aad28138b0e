// obj_logseat Create: its model, 35 hp, shards in bg_dktan, the burn tick armed.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_logseat_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_logSeat));
    c.At(2);
    Set(c, V::my_tex, GetOf(Obj::obj_ctrlp, V::tex_logSeat));
    c.At(3);
    Set(c, V::tex, Texture(c, Bg::bg_dktan));
    c.At(4);
    Set(c, V::hp, 35);
    c.At(5);
    Set(c, V::onfire, 0);
    c.At(6);
    Breakable_ArmBurn(c);
}
