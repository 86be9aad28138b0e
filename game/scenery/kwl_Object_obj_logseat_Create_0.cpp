// obj_logseat Create: its model, 35 hp, shards in bg_dktan, the burn tick armed.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_logseat_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Breakable_CreateForestProp(c, V::mdl_logSeat, V::tex_logSeat, Bg::bg_dktan);
}
