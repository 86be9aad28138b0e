// The physics_* built-in functions, and the physics subsystem's start-up:
// the cores behind the Game group's collision and motion built-ins and the
// game step's physics world step.
#pragma once

void Physics_RegisterBuiltins();
// Frees the fixture definitions, joints and motion-planning grids; fixtures
// and joints are numbered from 1 again.
void Physics_FreeAll();
