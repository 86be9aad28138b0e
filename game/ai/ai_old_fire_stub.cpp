// Stands in for the old bot's aim test and firing rules until they land.
#include "game/ai/ai_old_bot.h"

void OldBot_AimAndFire(kwl::Ctx&) {}
