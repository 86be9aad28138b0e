// obj_tollbooth Create: its own texture, and fade zone 10 of the suburb map.
#include "game/scenery/scenery_props.h"

using namespace kwl;

void kwl_Object_obj_tollbooth_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::my_tex, Texture(c, Bg::bg_ticketBooth_tex));
    c.At(2);
    Set(c, V::fdout, 0);
    c.At(3);
    Set(c, V::fd_id, 10);
}
