// obj_sword Destroy_0: frees its own emitter.
#include "game/melee/melee_common.h"

using namespace kwl;

void kwl_Object_obj_sword_Destroy_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallBuiltin(c, KWL_BUILTIN("audio_emitter_free"), {Get(c, V::sfx_sword_hit)});
}
