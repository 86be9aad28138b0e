// The action built-ins until they land: no action runs, so none is relative.
#include "engine/world/neighbour_services.h"

uint8_t ActionRelative = 0;
