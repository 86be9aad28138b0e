// The instance creation codes of the three maps share one routine: code N
// runs its row of assignments on the placed instance (self).
#pragma once

#include <cstdint>

#include "game/kwl/kwl.h"

namespace kwl {

void CreationCode_Run(Ctx& c, int32_t code);

}  // namespace kwl
