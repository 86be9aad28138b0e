// PLACEHOLDER until the script table lands with the archive loader.
#include "engine/core/script.h"

int Script_FindByName(const char*) { return -1; }
