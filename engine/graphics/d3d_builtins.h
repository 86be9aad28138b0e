// The 3D built-ins: mode and state switches, projections, the world
// transform and its stack, immediate primitives and shapes, models, lights,
// the matrix and frustum built-ins and the two batch flushes. Which names
// exist depends on the archive's layers mode.
#pragma once

#include <cstdint>

// What scripts defined of the lights, kept to be read back.
struct ScriptLight {
    int32_t kind;  // 0 directional, 1 point
    float enabled;
    float direction[4];
    float positionRange[4];
    float colour[4];
};
struct ScriptLightTableRecord {
    uint32_t ambient;
    bool lighting;
    ScriptLight lights[8];
};
extern ScriptLightTableRecord ScriptLightTable;
// The table as each game starts: white ambient, lighting off, no light defined.
void ScriptLights_Reset();

void D3D_RegisterBuiltins();
