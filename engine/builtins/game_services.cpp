#include "engine/builtins/game_services.h"

GameBuiltinServices Game_Services = {};

void GameServices_Reset() { Game_Services = {}; }
