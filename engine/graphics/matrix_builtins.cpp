#include "engine/graphics/matrix_builtins.h"

#include <cmath>

#include "engine/graphics/device_matrices.h"
#include "engine/graphics/transforms.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"
#include "engine/runtime/value_convert.h"

ScriptMatrixStackRecord ScriptMatrixStack = {};
float FrustumPlanes[6][4] = {};

namespace {

#define BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

void Fatal(const char* message)
{
    Error_ReportRuntime(message, true);
}

bool IsArray(const RValue& v)
{
    return Value_Kind(&v) == VALUE_ARRAY && v.arr;
}

// The first 16 reals of an array's first row; false when it holds another
// number of values (fewer than 16 when `more` allows more).
bool ReadMatrix(RValue& v, Matrix44* out, bool more = false)
{
    if (!IsArray(v) || v.arr->rowCount < 1) return false;
    const int32_t n = v.arr->rows[0].length;
    if (more ? n < 16 : n != 16) return false;
    RValue* items = v.arr->rows[0].items;
    for (int32_t i = 0; i < 16; ++i) out->m[i / 4][i % 4] = static_cast<float>(Value_ToReal(&items[i]));
    return true;
}

void Return(RValue& result, const Matrix44& m)
{
    double reals[16];
    for (int32_t i = 0; i < 16; ++i) reals[i] = m.m[i / 4][i % 4];
    Matrix_MakeRealArray(&result, 16, reals);
}

bool MatrixType(RValue* args, int32_t* type)
{
    *type = VTGI32(args, 0);
    if (static_cast<uint32_t>(*type) <= 2) return true;
    Fatal("Illegal matrix type");
    return false;
}

BUILTIN(F_MatrixGet)
{
    (void)argc;
    int32_t type;
    if (!MatrixType(args, &type)) return;
    Matrix44 m;
    Matrix_Get(type, &m);
    Return(result, m);
}

BUILTIN(F_MatrixSet)
{
    (void)result, (void)argc;
    int32_t type;
    if (!MatrixType(args, &type)) return;
    Matrix44 m;
    if (!ReadMatrix(args[1], &m)) {
        Fatal("Illegal matrix");
        return;
    }
    if (type == MATRIX_WORLD) Cull_MarkDirty();
    Matrix_Set(type, &m);
}

BUILTIN(F_MatrixBuildIdentity)
{
    (void)argc, (void)args;
    Matrix44 m;
    Matrix_Identity(&m);
    Return(result, m);
}

BUILTIN(F_MatrixBuild)
{
    if (argc != 9) {
        Fatal("Illegal argument count or type");
        return;
    }
    Matrix44 m;
    Matrix_BuildTransform(&m, VTGF(args, 0), VTGF(args, 1), VTGF(args, 2), VTGF(args, 3), VTGF(args, 4),
                          VTGF(args, 5), VTGF(args, 6), VTGF(args, 7), VTGF(args, 8));
    Return(result, m);
}

BUILTIN(F_MatrixBuildLookAt)
{
    (void)argc;
    Vector3 eye{VTGF(args, 0), VTGF(args, 1), VTGF(args, 2)};
    Vector3 target{VTGF(args, 3), VTGF(args, 4), VTGF(args, 5)};
    Vector3 up{VTGF(args, 6), VTGF(args, 7), VTGF(args, 8)};
    Matrix44 m;
    Matrix_BuildLookAt(&m, &eye, &target, &up);
    Return(result, m);
}

BUILTIN(F_MatrixBuildOrtho)
{
    (void)argc;
    Matrix44 m;
    Matrix_BuildOrtho(&m, VTGF(args, 0), VTGF(args, 1), VTGF(args, 2), VTGF(args, 3));
    Return(result, m);
}

BUILTIN(F_MatrixBuildPerspective)
{
    (void)argc;
    const float w = VTGF(args, 0), h = VTGF(args, 1);
    if (w == 0.0f || h == 0.0f) {
        Fatal("matrix_build_projection_perspective() - can't have width or height of zero");
        return;
    }
    Matrix44 m;
    Matrix_BuildPerspective(&m, w, h, VTGF(args, 2), VTGF(args, 3));
    Return(result, m);
}

BUILTIN(F_MatrixBuildPerspectiveFov)
{
    (void)argc;
    const float fov = VTGF(args, 0), aspect = VTGF(args, 1);
    if (fov == 0.0f || aspect == 0.0f) {
        Fatal("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
        return;
    }
    Matrix44 m;
    Matrix_BuildPerspectiveFov(&m, static_cast<float>(fov * 0.01745329238474369), aspect, VTGF(args, 2),
                               VTGF(args, 3));
    Return(result, m);
}

BUILTIN(F_MatrixMultiply)
{
    if (argc != 2) {
        Fatal("Illegal argument count");
        return;
    }
    if (!IsArray(args[0]) || !IsArray(args[1])) {
        Fatal("Illegal argument type");
        return;
    }
    Matrix44 a, b, out;
    if (!ReadMatrix(args[0], &a) || !ReadMatrix(args[1], &b)) {
        Fatal("Illegal matrix");
        return;
    }
    Matrix_Multiply(&out, &a, &b);
    Return(result, out);
}

BUILTIN(F_MatrixTransformVertex)
{
    (void)argc;
    if (!IsArray(args[0])) {
        Fatal("Illegal argument type");
        return;
    }
    // A row of more values is read as its first 16. One of fewer has no
    // outcome of its own: it is refused as matrix_multiply refuses it.
    Matrix44 m;
    if (!ReadMatrix(args[0], &m, true)) {
        Fatal("Illegal matrix");
        return;
    }
    const float x = VTGF(args, 1), y = VTGF(args, 2), z = VTGF(args, 3);
    double reals[3];
    for (int c = 0; c < 3; ++c) reals[c] = x * m.m[0][c] + y * m.m[1][c] + z * m.m[2][c] + m.m[3][c];
    Matrix_MakeRealArray(&result, 3, reals);
}

BUILTIN(F_FrustumBuild)
{
    (void)argc, (void)args;
    Frustum_Build();
    result = Value_Real(0);
}

BUILTIN(F_FrustumTestSphere)
{
    (void)argc;
    result = Value_Real(Frustum_TestSphere(VTGF(args, 0), VTGF(args, 1), VTGF(args, 2), VTGF(args, 3)) ? 1 : 0);
}

// ---- Script matrix stack ------------------------------------------------------------

BUILTIN(F_StackPush)
{
    (void)result;
    ScriptMatrixStackRecord& s = ScriptMatrixStack;
    if (s.depth >= SCRIPT_MATRIX_STACK_SIZE - 1) {
        Fatal("matrix_stack_push() - stack is full");
        return;
    }
    if (argc < 1) {
        s.entries[s.depth + 1] = s.entries[s.depth];
        ++s.depth;
        return;
    }
    if (!IsArray(args[0])) {
        Error_ReportRuntime("matrix_stack_push() - argument must be matrix", false);
        return;
    }
    Matrix44 m;
    if (!ReadMatrix(args[0], &m)) {
        Fatal("matrix_stack_multiply() - matrix not valid");
        return;
    }
    Matrix_Multiply(&s.entries[s.depth + 1], &m, &s.entries[s.depth]);
    ++s.depth;
}

BUILTIN(F_StackPop)
{
    (void)result, (void)argc, (void)args;
    if (--ScriptMatrixStack.depth < 0) MatrixStack_Reset();
}

BUILTIN(F_StackSet)
{
    (void)result;
    if (argc != 1 || !IsArray(args[0])) {
        Error_ReportRuntime("matrix_stack_set() - expects matrix", false);
        return;
    }
    Matrix44 m;
    if (!ReadMatrix(args[0], &m)) {
        Fatal("matrix_stack_set() - Illegal matrix");
        return;
    }
    ScriptMatrixStack.entries[ScriptMatrixStack.depth] = m;
}

BUILTIN(F_StackClear)
{
    (void)result, (void)argc, (void)args;
    MatrixStack_Reset();
}

BUILTIN(F_StackTop)
{
    (void)argc, (void)args;
    Return(result, ScriptMatrixStack.entries[ScriptMatrixStack.depth]);
}

BUILTIN(F_StackIsEmpty)
{
    (void)argc, (void)args;
    result = Value_Real(ScriptMatrixStack.depth == 0 ? 1 : 0);
}

#undef BUILTIN

}  // namespace

void Matrix_MakeRealArray(RValue* result, int32_t count, const double* reals)
{
    Value_MakeRealArray(result, reals, count > 0 ? size_t(count) : 0);
}

void Matrix_BuildTransform(Matrix44* out, float x, float y, float z, float xr, float yr, float zr, float xs, float ys,
                           float zs)
{
    const float k = 0.017453292f;
    const float ax = -(xr * k), ay = -(yr * k), az = -(zr * k);
    const float sx = std::sin(ax), cx = std::cos(ax), sy = std::sin(ay), cy = std::cos(ay), sz = std::sin(az),
                cz = std::cos(az);
    float(&m)[4][4] = out->m;
    m[0][0] = (cz * cy - sy * sx * sz) * xs;
    m[0][1] = (sy * sx * cz + sz * cy) * ys;
    m[0][2] = -sy * cx * zs;
    m[0][3] = 0;
    m[1][0] = -sz * cx * xs;
    m[1][1] = cz * cx * ys;
    m[1][2] = sx * zs;
    m[1][3] = 0;
    m[2][0] = (sx * sz * cy + cz * sy) * xs;
    m[2][1] = (sz * sy - sx * cz * cy) * ys;
    m[2][2] = cy * cx * zs;
    m[2][3] = 0;
    m[3][0] = x, m[3][1] = y, m[3][2] = z, m[3][3] = 1;
}

void Frustum_Build()
{
    Matrix44 view, projection, m;
    Matrix_Get(MATRIX_VIEW, &view);
    Matrix_Get(MATRIX_PROJECTION, &projection);
    Matrix_Multiply(&m, &view, &projection);
    const auto& a = m.m;
    // Left, right, top, bottom, near, far: column 3 plus or minus columns 0, 1, 2.
    const int column[6] = {0, 0, 1, 1, 2, 2};
    const float sign[6] = {1, -1, -1, 1, 1, -1};
    for (int p = 0; p < 6; ++p) {
        // Near is column 2 alone, whatever column 3 holds (an infinite value
        // times 0 would make it not a number).
        for (int r = 0; r < 4; ++r)
            FrustumPlanes[p][r] = p == 4 ? a[r][2] : a[r][3] + sign[p] * a[r][column[p]];
        float* plane = FrustumPlanes[p];
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        // d is scaled with a, b and c so that the sphere test measures true
        // distances. A plane of no length becomes not a number and culls nothing.
        const float scale = 1.0f / length;
        for (int r = 0; r < 4; ++r) plane[r] *= scale;
    }
}

bool Frustum_TestSphere(float x, float y, float z, float radius)
{
    for (const float* p : FrustumPlanes)
        if (p[0] * x + p[1] * y + p[2] * z + p[3] + radius < 0.0f) return false;
    return true;
}

void MatrixStack_Reset()
{
    Matrix_Identity(&ScriptMatrixStack.entries[0]);
    ScriptMatrixStack.depth = 0;
}

void Matrix_RegisterBuiltins()
{
    Code_Function_Register("matrix_get", F_MatrixGet, 1, 1);
    Code_Function_Register("matrix_set", F_MatrixSet, 2, 1);
    Code_Function_Register("matrix_build_identity", F_MatrixBuildIdentity, 0, 1);
    Code_Function_Register("matrix_build", F_MatrixBuild, 9, 1);
    Code_Function_Register("matrix_build_lookat", F_MatrixBuildLookAt, 9, 1);
    Code_Function_Register("matrix_build_projection_ortho", F_MatrixBuildOrtho, 4, 1);
    Code_Function_Register("matrix_build_projection_perspective", F_MatrixBuildPerspective, 4, 1);
    Code_Function_Register("matrix_build_projection_perspective_fov", F_MatrixBuildPerspectiveFov, 4, 1);
    Code_Function_Register("matrix_multiply", F_MatrixMultiply, 2, 1);
    Code_Function_Register("matrix_transform_vertex", F_MatrixTransformVertex, 4, 1);
    Code_Function_Register("frustum_build", F_FrustumBuild, 0, 1);
    Code_Function_Register("frustum_test_sphere", F_FrustumTestSphere, 4, 1);
}

void MatrixStack_RegisterBuiltins()
{
    Code_Function_Register("matrix_stack_push", F_StackPush, 0, 1);
    Code_Function_Register("matrix_stack_pop", F_StackPop, 0, 1);
    Code_Function_Register("matrix_stack_set", F_StackSet, 1, 1);
    Code_Function_Register("matrix_stack_clear", F_StackClear, 0, 1);
    Code_Function_Register("matrix_stack_top", F_StackTop, 0, 1);
    Code_Function_Register("matrix_stack_is_empty", F_StackIsEmpty, 0, 1);
}
