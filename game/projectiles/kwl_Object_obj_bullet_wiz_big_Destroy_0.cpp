// obj_bullet_wiz_big Destroy_0: dust, a flash and a bang where it ends.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_wiz_big_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    for (int i = 0; i < 3; ++i) InstanceCreate(c, X(c), Y(c), Obj::obj_portal_dust);
    c.At(2);
    const int32_t flash = InstanceCreate(c, X(c), Y(c), Obj::obj_implosion).i32();
    c.At(3);
    SetOn(flash, V::z, 30);
    c.At(4);
    SetOn(flash, V::size, 35);
    c.At(5);
    const Val sfx = GetOf(Obj::obj_ctrl, V::sfx4);
    c.At(6);
    const Val pitch = Val(1.1) + Random(c, 0.2);
    c.At(7);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {sfx, pitch});
    c.At(8);
    PlayOn(c, sfx, Snd::snd_shotgun_shoot_old);
}
