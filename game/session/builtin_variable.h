// Small helpers of the session controller and the model loader.
#pragma once

#include "engine/world/variable_access.h"
#include "game/kwl/kwl.h"

namespace kwl {

// alarm[n] := steps on self.
inline void SetAlarm(Ctx& c, int32_t alarm, double steps)
{
    SetB(c, KWL_BVAR("alarm"), Val(steps), ArrayIndex_Make(0, alarm));
}

}  // namespace kwl
