// obj_goobubbles Create: a bubble of radius 12 resting at height 10.
#include "game/effects/goo_bubble_box.h"

using namespace kwl;

void kwl_Object_obj_goobubbles_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Effect_Start(c, 1, 0.5, 0.75);
    c.At(5);
    Set(c, V::z, 10);
    c.At(6);
    GooBubble_Box(c);
    c.At(7);
    Set(c, V::my_tex, Effect_Texture(c, Bg::bg_green));
}
