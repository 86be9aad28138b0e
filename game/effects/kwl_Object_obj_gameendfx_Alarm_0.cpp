// obj_gameendfx Alarm 0: a balloon near the living players unless paused,
// then again in 20 to 25 steps (a pause skips balloons, not the rhythm).
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_gameendfx_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Effect_Paused()) {
        // The y offset is drawn first; the point is passed in single precision.
        const double oy = Random(c, 700).real();
        const double ox = Random(c, 700).real();
        const float bx = float(GetOf(Obj::obj_ctrl, V::xaliveAVG).real() - 350 + ox);
        const float by = float(GetOf(Obj::obj_ctrl, V::yaliveAVG).real() - 350 + oy);
        InstanceCreate(c, bx, by, Obj::obj_balloonfx);
    }
    c.At(2);
    const Val wait = Irandom(c, 5);
    c.At(3);
    SetAlarm(c, 0, wait + Val(20));
}
