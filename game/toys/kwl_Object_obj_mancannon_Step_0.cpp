// obj_mancannon Step: every player standing on the pad is armed to be flung
// the way the pad faces (the player's own Step applies it), with a boost
// sound, dust and a ring.
#include "game/toys/toy_common.h"

using namespace kwl;

void kwl_Object_obj_mancannon_Step_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const Val pad = GetB(c, KWL_BVAR("id"));
    c.At(2);
    for (With w(c, Obj::obj_player); w; w.Next()) {
        const Val on = CallBuiltin(c, KWL_BUILTIN("collision_point"), {X(c), Y(c), pad, 1, 0});
        if (!IsTrue(on)) continue;
        Toy_PlayUnlessPlaying(c, V::sfx7, Snd::snd_baseboost);
        Set(c, V::mc_dir, GetOtherB(c, KWL_BVAR("image_angle")).real() + 90);
        Set(c, V::mc_power, 2000);
        if (!Gt(InstanceNumber(c, Obj::obj_sand_dust), 29)) {
            for (int32_t i = 0; i < 4; ++i) {
                const Val dy = Random(c, 30);
                const Val dx = Random(c, 30);
                const int32_t dust =
                    InstanceCreate(c, X(c) + (dx.real() - 15), Y(c) + (dy.real() - 15), Obj::obj_sand_dust).i32();
                SetOn(dust, V::z, 0);
            }
        }
        const double px = GetOtherB(c, KWL_BVAR("x")).real();
        const double py = GetOtherB(c, KWL_BVAR("y")).real();
        if (!IsTrue(CallBuiltin(c, KWL_BUILTIN("position_meeting"), {px, py, Obj::obj_base_squarefx}))) {
            const int32_t ring = InstanceCreate(c, px, py, Obj::obj_base_squarefx).i32();
            SetOn(ring, V::z, 0);
        }
    }
}
