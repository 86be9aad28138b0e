// Neutral stand-ins for the services of ds_neighbour_services.h: no file is
// found or written, no buffer exists. Weak, so the owning module's
// definitions take their place as soon as they are linked in.
#include "engine/services/ds_neighbour_services.h"

#define KW_WEAK __attribute__((weak))

KW_WEAK bool File_ExistsInSaveArea(const char*) { return false; }
KW_WEAK bool File_ExistsInProgramDir(const char*) { return false; }
KW_WEAK char* File_ReadFromSaveArea(const char*, uint32_t*) { return nullptr; }
KW_WEAK char* File_ReadFromProgramDir(const char*, uint32_t*) { return nullptr; }
KW_WEAK bool File_WriteWhole(const char*, const void*, uint32_t) { return false; }

KW_WEAK IBuffer* Buffer_Get(int32_t) { return nullptr; }
