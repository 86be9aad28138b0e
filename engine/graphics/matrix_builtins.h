// Matrices as scripts see them (arrays of 16 reals, row by row of a
// row-vector matrix): the matrix_* and frustum_* built-ins and the
// script-side matrix stack of the matrix_stack_* built-ins.
#pragma once

#include <cstdint>

#include "engine/graphics/matrix.h"
#include "engine/runtime/value.h"

constexpr int32_t SCRIPT_MATRIX_STACK_SIZE = 51;
struct ScriptMatrixStackRecord {
    Matrix44 entries[SCRIPT_MATRIX_STACK_SIZE];
    int32_t depth;
};
extern ScriptMatrixStackRecord ScriptMatrixStack;
extern float FrustumPlanes[6][4];

// Makes the result a new array with one row holding the reals, owned by the
// result as every array result of the built-ins is.
void Matrix_MakeRealArray(RValue* result, int32_t count, const double* reals);
// Translation, rotations (degrees, about x, y then z as matrix_build has
// them) and scaling in one matrix.
void Matrix_BuildTransform(Matrix44* out, float x, float y, float z, float xr, float yr, float zr, float xs, float ys,
                           float zs);
void Frustum_Build();
bool Frustum_TestSphere(float x, float y, float z, float radius);

void Matrix_RegisterBuiltins();
void MatrixStack_RegisterBuiltins();
// Entry 0 the identity, depth 0.
void MatrixStack_Reset();
// The gpu_* built-ins (gpu_builtins.cpp).
void GpuState_RegisterBuiltins();
