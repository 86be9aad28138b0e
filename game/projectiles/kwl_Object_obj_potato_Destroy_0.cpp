// obj_potato Destroy: the burst at its height: two flashes, eight flame shots, area damage, a splat.
#include "game/projectiles/projectile_lobbed.h"

using namespace kwl;

void kwl_Object_obj_potato_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const double x = X(c);
    const double y = Y(c);
    const Val z = Get(c, V::z);
    Lobbed_Flash(c, Obj::obj_explosion, x, y, z, 28, 4);
    Lobbed_Flash(c, Obj::obj_implosion, x, y, z, 24, 4);
    c.At(3);
    // Eight shots at 72 degrees apart: five headings, the first three doubled.
    Lobbed_FlameRing(c, x, y, z, 8, 72, 170);
    c.At(4);
    CallScript(c, Scr::scr_explode_dmg, {15, 37, 42});
    const Val emitter = GetOf(Obj::obj_ctrl, V::sfx1);
    const Val pitch = Val(0.7) + Random(c, 0.2);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, pitch});
    const Val sound = CallBuiltin(c, KWL_BUILTIN("choose"), {Snd::snd_gooburst, Snd::snd_pie_hit});
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, sound, 0, 0});
}
