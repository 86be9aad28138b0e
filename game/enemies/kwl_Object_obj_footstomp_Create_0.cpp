// obj_footstomp Create: the giant foot starts 1000 up, hovering for 50 steps
// over its spot, turned at random, with one of the three foot textures.
#include "game/waves/enemy_common.h"

using namespace kwl;

void kwl_Object_obj_footstomp_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::z, 1000);
    c.At(2);
    Set(c, V::drop, 20);
    c.At(3);
    Set(c, V::delay_stomp, 50);
    c.At(4);
    Set(c, V::stomped, 0);
    c.At(5);
    Set(c, V::delay_goup, 50);
    c.At(6);
    Set(c, V::goup, 0);
    c.At(7);
    Set(c, V::dir, Random(c, 360));
    c.At(8);
    Set(c, V::sz, 80);
    c.At(9);
    Set(c, V::born_fd, 0);
    c.At(10);
    Set(c, V::my_mdl, Model(V::mdl_enemy_footminion_big));
    c.At(11);
    Set(c, V::my_tex, CallBuiltin(c, KWL_BUILTIN("choose"), {Model(V::tex_enemy_footminion),
                                                            Model(V::tex_enemy_footminion2),
                                                            Model(V::tex_enemy_footminion3)}));
}
