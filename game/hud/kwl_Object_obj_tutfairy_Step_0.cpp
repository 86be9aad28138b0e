// obj_tutfairy Step: new colours, the pulse, the fall and its landing burst,
// the higher hover of lesson 7, and the climb away once the tutorial is over,
// which ends the tutorial object and the fairy. The spin goes on when paused.
#include "game/effects/effects_common.h"

using namespace kwl;

namespace {

Val Colour(Ctx& c)
{
    const Val background = Effect_Choose(c, {Bg::bg_red2, Bg::bg_gray33, Bg::bg_blue, Bg::bg_green2, Bg::bg_cyan});
    return Effect_Texture(c, background.i32());
}

void Pulse(Ctx& c)
{
    if (Is(Get(c, V::pulse), 1)) {
        if (Below(Get(c, V::sz), 1)) Set(c, V::sz, Get(c, V::sz) + Val(0.01));
        else Set(c, V::pulse, Get(c, V::pulse) * Val(-1));
    } else if (Is(Get(c, V::pulse), -1)) {  // a step that turns leaves sz alone
        if (kwl::Above(Get(c, V::sz), 0.5)) Set(c, V::sz, Get(c, V::sz) - Val(0.01));
        else Set(c, V::pulse, 1);
    }
}

void Land(Ctx& c)
{
    Set(c, V::dropped, 1);
    Set(c, V::z, 60);
    const Val talk = GetOf(Obj::obj_ctrl, V::sfx10);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {talk, 1});
    const Val line = Effect_Choose(c, {Snd::snd_tut_talk1, Snd::snd_tut_talk2, Snd::snd_tut_talk3});
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {talk, line, 0, 0});
    const double x = X(c), y = Y(c);
    for (int32_t flash : {Obj::obj_implosion, Obj::obj_explosion}) {
        const int32_t id = InstanceCreate(c, x, y, flash).i32();
        for (With w(c, id); w; w.Next()) Set(c, V::z, 60);
    }
    CallBuiltin(c, KWL_BUILTIN("audio_play_sound_on"), {GetOf(Obj::obj_ctrl, V::sfx1), Snd::snd_PortalClose3, 0, 0});
    for (int32_t n = 0; n < 16; ++n) {
        const int32_t puff = InstanceCreate(c, x, y, Obj::obj_smoke_expl).i32();
        for (With w(c, puff); w; w.Next()) {
            Set(c, V::spd, (Random(c, 1) + Val(1)) * Val(2));
            Set(c, V::sz, Random(c, 8) + Val(8));
            Set(c, V::drop, (Random(c, 1) + Val(0.5)) * Val(0.15));
            SetB(c, KWL_BVAR("image_alpha"), 4);
            const double spd = Get(c, V::spd).real(), dir = Get(c, V::dir).real();
            Set(c, V::xgo, LengthdirX(spd, dir));
            Set(c, V::ygo, LengthdirY(spd, dir));
        }
    }
}

}  // namespace

void kwl_Object_obj_tutfairy_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Effect_Paused()) {
        Set(c, V::tex, Colour(c));
        Set(c, V::tex2, Colour(c));
        Pulse(c);
        if (Is(Get(c, V::dropped), 0)) {
            if (kwl::Above(Get(c, V::z), 60)) Set(c, V::z, Get(c, V::z) - Val(20));
            else Land(c);
        }
        const Val tutorialOver = GetOf(Obj::obj_ctrl, V::tutorial_over);
        if (Is(GetOf(Obj::obj_tutorial, V::tut_pt), 7) && Is(tutorialOver, 0))
            Set(c, V::z, CallBuiltin(c, KWL_BUILTIN("lerp"), {Get(c, V::z), 164, 0.1}));
        if (Is(tutorialOver, 1)) Set(c, V::flyaway, 1);
        if (Is(Get(c, V::flyaway), 1)) {
            if (Below(Get(c, V::z), 1500)) {
                Set(c, V::drop, Get(c, V::drop) + Val(1));
                Set(c, V::z, Get(c, V::z) + Get(c, V::drop));
            } else {
                for (With w(c, Obj::obj_tutorial); w; w.Next()) InstanceDestroy(c);
                InstanceDestroy(c);
            }
        }
    }
    c.At(2);
    Set(c, V::spin, Get(c, V::spin) + Val(8));
}
