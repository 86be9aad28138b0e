// obj_ctrlp alarm 2: every 30 steps keeps sw, sh, scaley and aspectratio in
// step with the screen, and holds a window at 16:9 (height = width * 0.5625).
#include "game/kwl/kwl.h"
#include "game/session/builtin_variable.h"

using namespace kwl;

namespace {

void SetScale()
{
    SetGlobal(V::scaley, GetGlobal(V::sh) / Val(1080));
    SetGlobal(V::aspectratio, GetGlobal(V::sw) / GetGlobal(V::sh));
}

}  // namespace

void kwl_Object_obj_ctrlp_Alarm_2(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    Builtin& print = KWL_BUILTIN("show_debug_message");
    c.At(2);
    if (IsTrue(CallBuiltin(c, KWL_BUILTIN("window_get_fullscreen"), {}))) {
        Builtin& width = KWL_BUILTIN("display_get_width");
        Builtin& height = KWL_BUILTIN("display_get_height");
        const Val w = CallBuiltin(c, width, {});
        const bool widthDiffers = !Eq(w, GetGlobal(V::sw));
        if (widthDiffers || !Eq(CallBuiltin(c, height, {}), GetGlobal(V::sh))) {
            const Val w1 = CallBuiltin(c, width, {});
            const Val h1 = CallBuiltin(c, height, {});
            CallBuiltin(c, print, {Val("resizing fullscreen ") + String(w1) + Val("x") + String(h1)});
            SetGlobal(V::sw, CallBuiltin(c, width, {}));
            SetGlobal(V::sh, CallBuiltin(c, height, {}));
            SetScale();
        }
    } else {
        Builtin& width = KWL_BUILTIN("window_get_width");
        Builtin& height = KWL_BUILTIN("window_get_height");
        const Val w = CallBuiltin(c, width, {});
        const bool widthDiffers = !Eq(w, GetGlobal(V::sw));
        if (widthDiffers || !Eq(CallBuiltin(c, height, {}), GetGlobal(V::sh))) {
            const Val w1 = CallBuiltin(c, width, {});
            const Val h1 = CallBuiltin(c, height, {});
            CallBuiltin(c, print, {Val("resizing windowed ") + String(w1) + Val("x") + String(h1)});
            const Val newWidth = CallBuiltin(c, width, {});
            CallBuiltin(c, KWL_BUILTIN("window_set_size"), {newWidth, newWidth * Val(0.5625)});
            SetGlobal(V::sw, CallBuiltin(c, width, {}));
            SetGlobal(V::sh, CallBuiltin(c, height, {}));
            SetScale();
        }
    }
    c.At(3);
    SetAlarm(c, 2, 30);
}
