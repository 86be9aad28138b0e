// Single-precision 4x4 matrices in the row-vector convention (a point is
// transformed as v x M, the translation in the last row) and three-float
// vectors, with the builders the device transforms use.
#pragma once

struct Matrix44 {
    float m[4][4];
};

struct Vector3 {
    float x, y, z;
};

// The device's three matrices.
enum MatrixSlot : int { MATRIX_VIEW = 0, MATRIX_PROJECTION = 1, MATRIX_WORLD = 2 };

void Matrix_Identity(Matrix44* out);
// out := a x b (with row vectors, a applies first). out may alias a or b.
void Matrix_Multiply(Matrix44* out, const Matrix44* a, const Matrix44* b);
// Left-handed look-at.
void Matrix_BuildLookAt(Matrix44* out, const Vector3* from, const Vector3* to, const Vector3* up);
void Matrix_BuildOrtho(Matrix44* out, float width, float height, float nearZ, float farZ);
void Matrix_BuildPerspective(Matrix44* out, float width, float height, float nearZ, float farZ);
void Matrix_BuildPerspectiveFov(Matrix44* out, float fov, float aspect, float nearZ, float farZ);
// Angles in degrees.
void Matrix_BuildRotationX(Matrix44* out, float angle);
void Matrix_BuildRotationY(Matrix44* out, float angle);
void Matrix_BuildRotationZ(Matrix44* out, float angle);
// Normalises the caller's axis in place first.
void Matrix_BuildRotationAxis(Matrix44* out, Vector3* axis, float angle);
void Matrix_BuildTranslation(Matrix44* out, float x, float y, float z);
void Matrix_BuildScaling(Matrix44* out, float x, float y, float z);
// Inverts in place by cofactors in double precision; false (matrix unchanged)
// when the determinant is exactly 0.
bool Matrix_Invert(Matrix44* matrix);

// v x (1 / |v|) in single precision.
void Vector3_Normalise(Vector3* v);
