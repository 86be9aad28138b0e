// obj_mm Room End: frees the menu's three emitters (their sounds stop with
// them) and leaves 3D mode before the next room sets up its own.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_mm_Other_5(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Builtin& free = KWL_BUILTIN("audio_emitter_free");
    c.At(2);
    CallBuiltin(c, free, {Get(c, V::sfx_mm)});
    c.At(3);
    CallBuiltin(c, free, {Get(c, V::sfx_mm_music)});
    c.At(4);
    CallBuiltin(c, free, {Get(c, V::sfx_mm_music2)});
    c.At(5);
    CallBuiltin(c, KWL_BUILTIN("d3d_end"), {});
}
