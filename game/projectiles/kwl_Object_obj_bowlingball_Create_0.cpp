// obj_bowlingball Create: 110 steps of life, dropping from 38 to its resting
// height; the thrower charges it.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_bowlingball_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::my_timer, 110);
    Set(c, V::pid, -1);
    Set(c, V::onplayer, 0);
    Set(c, V::on_toggle, 0);
    Set(c, V::fd, 0);
    Set(c, V::onfire, 0);
    Set(c, V::z, 38);
    Set(c, V::drop, 0);
    Set(c, V::struck, 0);
    c.At(2);
    Set(c, V::tex, GetOf(Obj::obj_ctrlp, V::tex_bowlingball));
    Set(c, V::my_tex_glow, Texture(c, Bg::bg_red2));
    Set(c, V::rot, 0);
    Set(c, V::fast, 0);
}
