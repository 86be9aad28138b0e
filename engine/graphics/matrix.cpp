#include "engine/graphics/matrix.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float DegreesToRadians = 0.017453292f;

void Zero(Matrix44* out)
{
    std::memset(out, 0, sizeof *out);
}

Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Normalised(Vector3 v)
{
    Vector3_Normalise(&v);
    return v;
}

}  // namespace

void Vector3_Normalise(Vector3* v)
{
    float scale = 1.0f / std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    v->x *= scale;
    v->y *= scale;
    v->z *= scale;
}

void Matrix_Identity(Matrix44* out)
{
    Zero(out);
    out->m[0][0] = out->m[1][1] = out->m[2][2] = out->m[3][3] = 1.0f;
}

void Matrix_Multiply(Matrix44* out, const Matrix44* a, const Matrix44* b)
{
    Matrix44 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
    *out = r;
}

void Matrix_BuildLookAt(Matrix44* out, const Vector3* from, const Vector3* to, const Vector3* up)
{
    Vector3 f = Normalised(Vector3{to->x - from->x, to->y - from->y, to->z - from->z});
    Vector3 u = Normalised(*up);
    Vector3 r = Normalised(Cross(u, f));
    Vector3 v = Normalised(Cross(f, r));
    Zero(out);
    out->m[0][0] = r.x, out->m[0][1] = v.x, out->m[0][2] = f.x;
    out->m[1][0] = r.y, out->m[1][1] = v.y, out->m[1][2] = f.y;
    out->m[2][0] = r.z, out->m[2][1] = v.z, out->m[2][2] = f.z;
    out->m[3][0] = -Dot(*from, r);
    out->m[3][1] = -Dot(*from, v);
    out->m[3][2] = -Dot(*from, f);
    out->m[3][3] = 1.0f;
}

void Matrix_BuildOrtho(Matrix44* out, float width, float height, float nearZ, float farZ)
{
    if (width == 0.0f || height == 0.0f || nearZ == farZ) {
        Matrix_Identity(out);
        return;
    }
    Zero(out);
    out->m[0][0] = 2.0f / width;
    out->m[1][1] = 2.0f / height;
    out->m[2][2] = 1.0f / (farZ - nearZ);
    out->m[3][2] = nearZ / (nearZ - farZ);
    out->m[3][3] = 1.0f;
}

void Matrix_BuildPerspective(Matrix44* out, float width, float height, float nearZ, float farZ)
{
    if (width == 0.0f || height == 0.0f || nearZ == farZ) {
        Matrix_Identity(out);
        return;
    }
    Zero(out);
    out->m[0][0] = 2.0f * nearZ / width;
    out->m[1][1] = 2.0f * nearZ / height;
    out->m[2][2] = farZ / (farZ - nearZ);
    out->m[2][3] = 1.0f;
    out->m[3][2] = -nearZ * farZ / (farZ - nearZ);
}

void Matrix_BuildPerspectiveFov(Matrix44* out, float fov, float aspect, float nearZ, float farZ)
{
    if (fov == 0.0f || aspect == 0.0f || nearZ == farZ) {
        Matrix_Identity(out);
        return;
    }
    float c = 1.0f / std::tan(fov / 2.0f);
    Zero(out);
    out->m[0][0] = c / aspect;
    out->m[1][1] = c;
    out->m[2][2] = farZ / (farZ - nearZ);
    out->m[2][3] = 1.0f;
    out->m[3][2] = -nearZ * farZ / (farZ - nearZ);
}

void Matrix_BuildRotationX(Matrix44* out, float angle)
{
    float a = angle * DegreesToRadians, c = std::cos(a), s = std::sin(a);
    Zero(out);
    out->m[0][0] = 1.0f;
    out->m[1][1] = c, out->m[1][2] = -s;
    out->m[2][1] = s, out->m[2][2] = c;
    out->m[3][3] = 1.0f;
}

void Matrix_BuildRotationY(Matrix44* out, float angle)
{
    float a = angle * DegreesToRadians, c = std::cos(a), s = std::sin(a);
    Zero(out);
    out->m[0][0] = c, out->m[0][2] = s;
    out->m[1][1] = 1.0f;
    out->m[2][0] = -s, out->m[2][2] = c;
    out->m[3][3] = 1.0f;
}

void Matrix_BuildRotationZ(Matrix44* out, float angle)
{
    float a = angle * DegreesToRadians, c = std::cos(a), s = std::sin(a);
    Zero(out);
    out->m[0][0] = c, out->m[0][1] = -s;
    out->m[1][0] = s, out->m[1][1] = c;
    out->m[2][2] = 1.0f;
    out->m[3][3] = 1.0f;
}

void Matrix_BuildRotationAxis(Matrix44* out, Vector3* axis, float angle)
{
    Vector3_Normalise(axis);
    Vector3 n = *axis;
    float a = angle * DegreesToRadians, c = std::cos(a), s = std::sin(a), t = 1.0f - c;
    Zero(out);
    out->m[0][0] = c + t * n.x * n.x, out->m[0][1] = t * n.x * n.y + s * n.z, out->m[0][2] = t * n.x * n.z - s * n.y;
    out->m[1][0] = t * n.x * n.y - s * n.z, out->m[1][1] = c + t * n.y * n.y, out->m[1][2] = t * n.y * n.z + s * n.x;
    out->m[2][0] = t * n.x * n.z + s * n.y, out->m[2][1] = t * n.y * n.z - s * n.x, out->m[2][2] = c + t * n.z * n.z;
    out->m[3][3] = 1.0f;
}

void Matrix_BuildTranslation(Matrix44* out, float x, float y, float z)
{
    Matrix_Identity(out);
    out->m[3][0] = x, out->m[3][1] = y, out->m[3][2] = z;
}

void Matrix_BuildScaling(Matrix44* out, float x, float y, float z)
{
    Zero(out);
    out->m[0][0] = x, out->m[1][1] = y, out->m[2][2] = z, out->m[3][3] = 1.0f;
}

bool Matrix_Invert(Matrix44* matrix)
{
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = matrix->m[i / 4][i % 4];
    double inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (det == 0.0) return false;
    for (int i = 0; i < 16; ++i) matrix->m[i / 4][i % 4] = static_cast<float>(inv[i] / det);
    return true;
}
