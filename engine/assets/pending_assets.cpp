// Time lines until their asset module lands: none exists, so a time line has
// no name.
#include "engine/world/neighbour_services.h"

const char* TimeLine_GetName(int32_t) { return nullptr; }
