// obj_ctrl Room Start: stops the gamepads' rumble and flushes the textures
// the menu left.
#include "game/kwl/kwl.h"

using namespace kwl;

void kwl_Object_obj_ctrl_Other_4(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    CallScript(c, Scr::scr_stop_vibration, {});
    c.At(2);
    CallBuiltin(c, KWL_BUILTIN("draw_texture_flush"), {});
}
