// obj_logseat Create: its model, 35 hp, shards in bg_dktan, the burn tick armed.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_logseat_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::my_mdl, GetOf(Obj::obj_ctrlp, V::mdl_logSeat));
    Set(c, V::my_tex, GetOf(Obj::obj_ctrlp, V::tex_logSeat));
    Set(c, V::tex, Texture(c, Bg::bg_dktan));
    Set(c, V::hp, 35);
    Set(c, V::onfire, 0);
    Breakable_ArmBurn(c);
}
