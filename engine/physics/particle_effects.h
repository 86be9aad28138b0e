// The twelve ready-made effects (ef_explosion 0 ... ef_snow 11) in three
// sizes, built from two particle systems of their own (one behind everything,
// one in front) and 35 particle types set up again on every call.
#pragma once

#include <cstdint>

constexpr int32_t EFFECT_TYPE_COUNT = 35;

// Makes an effect in the below system (below set) or the above system; a kind
// outside 0..11 makes nothing, but the systems and types are made all the same.
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, uint32_t colour);
// Makes the systems when they are missing and the types when not yet made.
void Effect_EnsureSystems();
// Removes the particles of both systems (effect_clear and every room start).
void Effect_Clear();
// 30 over the room speed (or the measured rate when the game runs slow), when
// both are above 30; else 1.
double Effect_SpeedScale();
// The two systems' indices (-1 before the first effect).
int32_t Effect_BelowSystem();
int32_t Effect_AboveSystem();
// The effects' type index at a position of their creation order.
int32_t Effect_Type(int32_t which);
// Forgets the systems' indices (runner re-initialisation; the systems themselves go with the table).
void Effect_Reset();
