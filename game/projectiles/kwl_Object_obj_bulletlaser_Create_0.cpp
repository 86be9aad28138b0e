// obj_bulletlaser Create_0: three units of life, a white core, a fixed angle.
#include "game/projectiles/projectile_common.h"

using namespace kwl;

void kwl_Object_obj_bulletlaser_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    SetAlpha(c, 3);
    c.At(2);
    Set(c, V::hit, 0);
    c.At(3);
    Set(c, V::tex, Texture(c, Bg::bg_white));
    c.At(4);
    SetB(c, KWL_BVAR("phy_fixed_rotation"), 1);
}
