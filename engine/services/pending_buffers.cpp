// The buffer module until it lands: no buffer exists.
#include "engine/services/ds_neighbour_services.h"

IBuffer* Buffer_Get(int32_t) { return nullptr; }
