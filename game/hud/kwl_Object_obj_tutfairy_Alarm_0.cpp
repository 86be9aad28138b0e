// obj_tutfairy Alarm 0: a spark every 9 to 12 steps; a pause re-arms without one.
#include "game/effects/effects_common.h"
#include "game/hud/tutorial_support.h"

using namespace kwl;

void kwl_Object_obj_tutfairy_Alarm_0(CInstance* self, CInstance* other)
{
    Ctx c(self, other, __func__);
    c.At(1);
    if (!Effect_Paused()) tutorial::Spark(c);
    c.At(2);
    SetAlarm(c, 0, Val(9) + CallBuiltin(c, KWL_BUILTIN("irandom"), {3}));
}
