// The frame timer of the debug overlay until it lands: nothing is measured,
// so fps_real reads 0.
#include "engine/world/neighbour_services.h"

float FpsReal = 0.0f;
