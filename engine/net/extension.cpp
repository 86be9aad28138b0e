#include "engine/net/extension.h"

int Extension_FindFunction(const char*)
{
    return -1;
}
