// obj_goop Alarm 0: a bubble at a random point of the puddle's rectangle
// while fewer than 30 exist in the room; re-armed even while paused.
#include "game/effects/effects_common.h"

using namespace kwl;

void kwl_Object_obj_goop_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Effect_Paused() && !Gt(InstanceNumber(c, Obj::obj_goobubbles), 29)) {
        const double xs = GetB(c, KWL_BVAR("image_xscale")).real();
        const double ys = GetB(c, KWL_BVAR("image_yscale")).real();
        // The y fraction is drawn first.
        const double fy = Random(c, 1).real();
        const double fx = Random(c, 1).real();
        const double bx = X(c) - 16 * xs + fx * 32 * xs;
        const double by = Y(c) - 16 * ys + fy * 32 * ys;
        InstanceCreate(c, bx, by, Obj::obj_goobubbles);
    }
    c.At(2);
    const Val wait = Irandom(c, 25);
    c.At(3);
    SetAlarm(c, 0, wait + Val(45));
}
