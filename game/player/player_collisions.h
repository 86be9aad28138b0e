// What the player's collision events share: the dash hit and contact damage
// on enemies, and the bump, push-off and bot detour on scenery.
#pragma once

#include "game/player/player_common.h"

namespace player::collide {

enum class EnemyKind { General, Ghost, FootMinion };
void Enemy(Ctx& c, EnemyKind kind);
void Scenery(Ctx& c, bool breakable);
void Teammate(Ctx& c);

}  // namespace player::collide
