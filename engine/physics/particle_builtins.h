// The part_* and effect_* built-in functions, and the particle subsystem's
// entries of the run services (update, effect clearing, room layers).
#pragma once

void Particle_RegisterBuiltins();
