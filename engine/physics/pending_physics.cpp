// Physics bodies until the physics subsystem lands: no instance gets a body,
// so the phy_* variables have no value to read or write.
#include "engine/world/neighbour_services.h"

void Physics_CreateInstanceBody(CInstance*, CRoomData*) {}
void Physics_DestroyInstanceBody(CInstance*) {}
bool Physics_GetInstanceVariable(CInstance*, int32_t, int32_t, double*) { return false; }
bool Physics_SetInstanceVariable(CInstance*, int32_t, double) { return false; }
