// obj_worldbreakable with a fastball: its first live contact sounds a hit and
// shortens its life; every contact takes 5, throws two shards, breaks at 0.
#include "game/scenery/breakable.h"

using namespace kwl;

void kwl_Object_obj_worldbreakable_Collision_140(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    const int32_t fastball = GetOtherB(c, KWL_BVAR("id")).i32();
    for (With w(c, fastball); w; w.Next()) {
        if (Is(Get(c, V::hit), 0) && !Lt(GetReal(c, V::z), 0)) {
            Set(c, V::hit, 1);
            if (Gt(GetReal(c, V::fd), 0.5)) Set(c, V::fd, 0.5);
            const Val sfx1 = GetOf(Obj::obj_ctrl, V::sfx1);
            const Val pitch = Random(c, 0.2);
            CallBuiltin(c, KWL_BUILTIN("audio_emitter_pitch"), {sfx1, Val(0.9) + pitch});
            PlayOn(c, sfx1, Snd::snd_hit, 0);
        }
    }
    c.At(2);
    Breakable_Hit(c, 5);
}
