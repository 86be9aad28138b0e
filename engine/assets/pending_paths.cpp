// Paths until the path assets land: no path exists (negative length, no point).
#include "engine/world/neighbour_services.h"

double Path_GetLength(int32_t) { return -1.0; }
bool Path_PositionAt(int32_t, double, double*, double*, double*) { return false; }
