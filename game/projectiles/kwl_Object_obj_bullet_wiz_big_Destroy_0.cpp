// obj_bullet_wiz_big Destroy_0: dust, a flash and a bang where it ends.
#include "game/projectiles/enemy_bolts.h"

using namespace kwl;

void kwl_Object_obj_bullet_wiz_big_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    for (int i = 0; i < 3; ++i) InstanceCreate(c, X(c), Y(c), Obj::obj_portal_dust);
    const int32_t flash = InstanceCreate(c, X(c), Y(c), Obj::obj_implosion).i32();
    SetOn(flash, V::z, 30);
    SetOn(flash, V::size, 35);
    const Val sfx = GetOf(Obj::obj_ctrl, V::sfx4);
    const Val pitch = Val(1.1) + Random(c, 0.2);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {sfx, pitch});
    PlayOn(c, sfx, Snd::snd_shotgun_shoot_old);
}
