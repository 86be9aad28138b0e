#include "engine/assets/options.h"

GameOptionsRecord GameOptions = {0};
