// obj_superarrow Step: a new colour, the fade; a stuck bolt rests or sits on
// the enemy that caught it.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_superarrow_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (Projectile_Paused()) return;
    Set(c, V::my_tex_glow, Lob_GlowTexture(c));
    Set(c, V::fd, Get(c, V::fd) - Val(0.04));
    if (!Gt(Get(c, V::fd).real(), 0)) InstanceDestroy(c);
    c.At(4);
    if (!Is(Get(c, V::stuck), 1)) return;
    SetB(c, KWL_BVAR("phy_fixed_rotation"), 1);
    SetB(c, KWL_BVAR("phy_linear_velocity_x"), 0);
    SetB(c, KWL_BVAR("phy_linear_velocity_y"), 0);
    const int32_t rider = Get(c, V::stuck_id).i32();
    if (!InstanceExists(c, rider)) return;
    SetB(c, KWL_BVAR("phy_position_x"), GetOfB(rider, KWL_BVAR("x")));
    SetB(c, KWL_BVAR("phy_position_y"), GetOfB(rider, KWL_BVAR("y")));
    // Riding a bare obj_enemy in height; every enemy in play is one of its
    // children, so this never applies (kept as the bolt has it).
    if (Is(GetOfB(rider, KWL_BVAR("object_index")), Obj::obj_enemy)) {
        Set(c, V::fd, Get(c, V::fd) - Val(0.025));
        Set(c, V::z, GetOf(rider, V::size) * GetOf(rider, V::height));
    }
}
