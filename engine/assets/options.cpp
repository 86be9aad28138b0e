#include "engine/assets/options.h"

GameOptionsRecord GameOptions = {0, nullptr, nullptr, 0};
