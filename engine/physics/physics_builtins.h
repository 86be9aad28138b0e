// The physics_* built-in functions, and the physics subsystem's start-up:
// the cores behind the Game group's collision and motion built-ins and the
// game step's physics world step.
#pragma once

void Physics_RegisterBuiltins();
// Frees the fixture definitions, joints and motion-planning grids (shutdown).
void Physics_FreeAll();
