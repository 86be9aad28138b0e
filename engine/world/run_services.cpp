#include "engine/world/run_services.h"

RunServices Run_Services = {};

void RunServices_Reset() { Run_Services = RunServices{}; }
