// Backgrounds and time lines until their asset modules land: none exists, so
// a background has no size and a time line has no name.
#include "engine/world/neighbour_services.h"

bool Background_IsValid(int32_t) { return false; }
int32_t Background_GetWidth(int32_t) { return 0; }
int32_t Background_GetHeight(int32_t) { return 0; }
const char* TimeLine_GetName(int32_t) { return nullptr; }
