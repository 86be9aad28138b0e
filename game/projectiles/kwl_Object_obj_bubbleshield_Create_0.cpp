// obj_bubbleshield Create: 960 steps of life, not yet grown, the pink bubble.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_bubbleshield_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    Set(c, V::timer, 960);
    Set(c, V::max_timer, 960);
    Set(c, V::born, 0);
    Set(c, V::grow, 0);
    Set(c, V::sz, 120);
    Set(c, V::z, 32);
    Set(c, V::pulsedir, 1);
    Set(c, V::pulse, 0);
    SetB(c, KWL_BVAR("image_xscale"), 4);
    SetB(c, KWL_BVAR("image_yscale"), 4);
    Set(c, V::tex, Texture(c, Bg::bg_pink));
    Set(c, V::my_tex_glow, Texture(c, Bg::bg_pink));
}
