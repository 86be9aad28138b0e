// obj_pony Step: the spring back to the resting place, 100 per pixel.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_pony_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Is(GetGlobal(V::game_pause), 0)) return;
    c.At(2);
    const double x = X(c);
    c.At(3);
    const double y = Y(c);
    c.At(4);
    ApplyImpulse(c, x, y, (x - GetReal(c, V::x_start)) * -100, (y - GetReal(c, V::y_start)) * -100);
}
