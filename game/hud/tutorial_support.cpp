#include "game/hud/tutorial_support.h"

using namespace kwl;

namespace tutorial {

void Spark(Ctx& c)
{
    const Val spark = CallBuiltin(c, KWL_BUILTIN("instance_create"),
                                  {GetB(c, KWL_BVAR("x")), GetB(c, KWL_BVAR("y")), Obj::obj_superarrow_fx});
    for (With s(c, spark.i32()); s; s.Next()) {
        const Val heading = CallBuiltin(c, KWL_BUILTIN("random"), {360});
        SetB(c, KWL_BVAR("phy_rotation"), heading);
        const Val push = CallBuiltin(c, KWL_BUILTIN("random"), {1000}) + Val(2000);
        CallBuiltin(c, KWL_BUILTIN("physics_apply_local_impulse"), {0, 0, push, 0});
        Set(c, V::z, GetOther(c, V::z));
    }
}

void SparkBurst(Ctx& c)
{
    for (With fairy(c, Obj::obj_tutfairy); fairy; fairy.Next())
        for (int32_t n = 0; n < 16; ++n) Spark(c);
}

Val RandomColourTexture(Ctx& c)
{
    const Val bg = CallBuiltin(c, KWL_BUILTIN("choose"), {Bg::bg_red2, Bg::bg_gray33, Bg::bg_blue, Bg::bg_green2, Bg::bg_cyan});
    return CallBuiltin(c, KWL_BUILTIN("background_get_texture"), {bg});
}

void Sound(Ctx& c, const Val& sound, bool repitch)
{
    const Val emitter = GetOf(Obj::obj_ctrl, V::sfx10);
    if (repitch) CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {emitter, 1});
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {emitter, sound, 0, 0});
}

Val TalkSound(Ctx& c)
{
    return CallBuiltin(c, KWL_BUILTIN("choose"), {Snd::snd_tut_talk1, Snd::snd_tut_talk2, Snd::snd_tut_talk3});
}

void AlarmChime(Ctx& c, const Val& second)
{
    Sound(c, Snd::snd_tut_ding, true);
    Sound(c, second, false);
    SparkBurst(c);
}

}  // namespace tutorial
