// obj_boombox Create: six seconds of play dropped from 32 high; its own
// emitter starts the music, silencing any earlier boombox's.
#include "game/projectiles/projectile_lob.h"

using namespace kwl;

void kwl_Object_obj_boombox_Create_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Set(c, V::timer, 360);
    Set(c, V::z, 32);
    Set(c, V::z_floor, 0);
    Set(c, V::drop, -25);
    SetB(c, KWL_BVAR("image_xscale"), 0);
    c.At(2);
    Set(c, V::my_tex_glow, Texture(c, Bg::bg_red2));
    Set(c, V::pitch, 1);
    Set(c, V::sfx, CallBuiltin(c, KWL_BUILTIN("audio_emitter_create"), {}));
    c.At(4);
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("audio_is_playing"), {Snd::snd_boomboxmusic})))
        CallBuiltin(c, KWL_BUILTIN("audio_stop_sound"), {Snd::snd_boomboxmusic});
    c.At(5);
    const Val sfx = Get(c, V::sfx);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_gain"), {sfx, 1});
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {sfx, Get(c, V::pitch)});
    PlayOn(c, sfx, Snd::snd_boomboxmusic);
    c.At(6);
    Set(c, V::pulse, 1);
    Set(c, V::sz, 0);
    Set(c, V::b_z, 0);
    Set(c, V::b_r2, 15);
    Set(c, V::b_spd, 0);
}
