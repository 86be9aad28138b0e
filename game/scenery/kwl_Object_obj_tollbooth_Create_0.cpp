// obj_tollbooth Create: its own texture, and fade zone 10 of the suburb map.
#include "game/scenery/scenery_props.h"

using namespace kwl;

void kwl_Object_obj_tollbooth_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::my_tex, Texture(c, Bg::bg_ticketBooth_tex));
    Set(c, V::fdout, 0);
    Set(c, V::fd_id, 10);
}
