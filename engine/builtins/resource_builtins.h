// The "Resource.." group: sprites and backgrounds, sounds, fonts, paths and
// time lines, objects, rooms, scripts and asset look-ups. Each family keeps
// its rows beside its entries; Resource_RegisterBuiltins registers them in
// the group's fixed order for the archive header's generation and layers
// mode.
#pragma once

#include "engine/builtins/builtin_rows.h"

void Resource_RegisterBuiltins();

BuiltinRowSet ResourceSpriteBuiltins_Rows();
// The rows an older archive header registers in place of the current ones.
BuiltinRowSet ResourceSpriteBuiltins_OlderHeaderRows();
BuiltinRowSet ResourceAssetBuiltins_Rows();
BuiltinRowSet ResourceWorldBuiltins_Rows();
// Every instance of the current room showing the sprite gets its box
// recomputed and its place in the collision tree refreshed.
void Sprite_RefreshInstances(int32_t sprite);
