// obj_bubbleshield Create: 960 steps of life, not yet grown, the pink bubble.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_bubbleshield_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::timer, 960);
    c.At(2);
    Set(c, V::max_timer, 960);
    c.At(3);
    Set(c, V::born, 0);
    c.At(4);
    Set(c, V::grow, 0);
    c.At(5);
    Set(c, V::sz, 120);
    c.At(6);
    Set(c, V::z, 32);
    c.At(7);
    Set(c, V::pulsedir, 1);
    c.At(8);
    Set(c, V::pulse, 0);
    c.At(9);
    SetB(c, KWL_BVAR("image_xscale"), 4);
    c.At(10);
    SetB(c, KWL_BVAR("image_yscale"), 4);
    c.At(11);
    Set(c, V::tex, Texture(c, Bg::bg_pink));
    c.At(12);
    Set(c, V::my_tex_glow, Texture(c, Bg::bg_pink));
}
