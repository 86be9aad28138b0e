// The instance built-ins of the Game group (create, destroy, count, find,
// copy, change, activate and deactivate instances) and the direct entries
// compiled game code calls with plain arguments.
#pragma once

#include <cstdint>

#include "engine/builtins/builtin_rows.h"
#include "engine/runtime/value.h"

struct CInstance;

// Creates an instance of the object at (x, y) in the current room and runs
// its Create event before answering its id; -1 (after a runtime error) for an
// object that does not exist.
int32_t Game_InstanceCreate(float x, float y, int32_t object);
// instance_destroy with its arguments as values: [target [, perform events]].
void Game_InstanceDestroy(CInstance* self, CInstance* other, int argc, RValue** args);
// Destroys every live instance of the target; without events only Clean Up runs.
void Game_InstanceDestroyTargets(CInstance* self, CInstance* other, int32_t target, bool performEvents);
// True when the target names a live instance.
bool Game_InstanceExists(CInstance* self, CInstance* other, int32_t target);
// The number of live instances of the target (instance_number).
int32_t Game_InstanceExistsFast(CInstance* self, CInstance* other, int32_t target);

BuiltinRowSet InstanceBuiltins_Rows();
