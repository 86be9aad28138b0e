// obj_hud Step: the start flash eases out by 5 % a step, paused or not, and
// stops changing once it is within the comparison tolerance of 0.
#include "game/hud/gui_draw.h"

using namespace kwl;

void kwl_Object_obj_hud_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val fd = Get(c, V::start_game_fd);
    c.At(2);
    if (!hud::Above(fd, 0)) return;
    c.At(3);
    const double v = fd.real();
    c.At(4);
    Set(c, V::start_game_fd, v + 0.05 * (0 - v));
}
