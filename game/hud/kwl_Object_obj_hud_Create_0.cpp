// obj_hud Create: the start flash begins above full strength so that the
// first frames stay white.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_hud_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::start_game_fd, 1.2);
}
