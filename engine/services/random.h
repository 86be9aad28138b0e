// The engine's one random number generator (WELL512a with its own seeding).
// Every script and engine random draw goes through it, so the order of draws
// is part of the game's behaviour.
#pragma once

#include <cstdint>

// Fills the state from the seed, restarts at word 0 and keeps the seed.
int32_t Random_SetSeed(int32_t seed);
// The last seed given to Random_SetSeed.
uint32_t Random_GetSeed();
// One WELL512a step.
uint32_t Random_Next();
// Leaves the generator as `count` calls of Random_Next would, in time that
// grows with the number of the count's bits, not with the count.
void Random_Advance(unsigned __int128 count);
// A draw scaled into [0, x) for positive x.
double Random_Real(double x);
// A draw in 0 .. |n| - 1; n must not be 0 (0 returns 0).
uint32_t Random_Int(int32_t n);
// Selects the older tempering mask; both masks give the same numbers.
void Random_UseOldVersion(uint8_t flag);
// Copies the 16 state words (for checks of the seeding).
void Random_GetState(uint32_t out[16]);
