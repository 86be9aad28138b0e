// Matrices, the device's matrix set, the world stack and the cull rectangle.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/matrix.h"
#include "engine/graphics/transforms.h"
#include "tests/graphics/null_fixture.h"

namespace {

using Transforms = NullGraphicsTest;

Matrix44 World()
{
    Matrix44 m;
    Matrix_Get(MATRIX_WORLD, &m);
    return m;
}

TEST(MatrixBuilders, KnownValues)
{
    Matrix44 m;
    Matrix_BuildRotationZ(&m, 90);
    float x = 1 * m.m[0][0] + m.m[3][0], y = 1 * m.m[0][1] + m.m[3][1];
    EXPECT_NEAR(x, 0.0f, 1e-6f);
    EXPECT_NEAR(y, -1.0f, 1e-6f);

    Matrix_BuildOrtho(&m, 640, 480, 1, 32000);
    EXPECT_FLOAT_EQ(m.m[3][2], 1.0f / -31999.0f);
    EXPECT_FLOAT_EQ(m.m[2][2], 1.0f / 31999.0f);

    Matrix_BuildPerspective(&m, 1, 1, 5, 5);
    Matrix44 identity;
    Matrix_Identity(&identity);
    EXPECT_EQ(std::memcmp(&m, &identity, sizeof m), 0);

    Vector3 eye{0, 0, -10}, target{0, 0, 0}, up{0, 1, 0};
    Matrix_BuildLookAt(&m, &eye, &target, &up);
    EXPECT_FLOAT_EQ(m.m[0][0], 1);
    EXPECT_FLOAT_EQ(m.m[1][1], 1);
    EXPECT_FLOAT_EQ(m.m[2][2], 1);
    EXPECT_FLOAT_EQ(m.m[3][2], 10);

    Vector3 v{3, 0, 4};
    Vector3_Normalise(&v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
}

TEST(MatrixBuilders, InvertRefusesASingularMatrix)
{
    Matrix44 m;
    Matrix_BuildScaling(&m, 2, 0, 4);
    Matrix44 before = m;
    EXPECT_FALSE(Matrix_Invert(&m));
    EXPECT_EQ(std::memcmp(&m, &before, sizeof m), 0);
    Matrix_BuildTranslation(&m, 3, 4, 5);
    ASSERT_TRUE(Matrix_Invert(&m));
    EXPECT_FLOAT_EQ(m.m[3][0], -3);
}

TEST_F(Transforms, ProjectionsAreShiftedByHalfAPixelOnce)
{
    Device_SetViewport(0, 0, 640, 480);
    Matrix44 identity, stored;
    Matrix_Identity(&identity);
    for (int i = 0; i < 2; ++i) {
        Matrix_Set(MATRIX_PROJECTION, &identity);
        Matrix_Get(MATRIX_PROJECTION, &stored);
        EXPECT_FLOAT_EQ(stored.m[3][0], -0.0015625f);
        EXPECT_NEAR(stored.m[3][1], 0.0020833f, 1e-7f);
    }
}

TEST_F(Transforms, WorldStackHoldsFiftyOne)
{
    for (int i = 0; i < 51; ++i) EXPECT_TRUE(TransformStack_Push()) << i;
    EXPECT_FALSE(TransformStack_Push());
    TransformStack_Clear();
    Transform_SetTranslation(1, 2, 3);
    EXPECT_FALSE(TransformStack_Pop());
    EXPECT_FALSE(TransformStack_Top());
    EXPECT_FALSE(TransformStack_Discard());
    EXPECT_FLOAT_EQ(World().m[3][1], 2);
    ASSERT_TRUE(TransformStack_Push());
    Transform_SetIdentity();
    ASSERT_TRUE(TransformStack_Top());
    EXPECT_FLOAT_EQ(World().m[3][1], 2);
    ASSERT_TRUE(TransformStack_Discard());
    EXPECT_TRUE(TransformStack_IsEmpty());
}

TEST_F(Transforms, AddedTranslationAppliesAfterTheRotation)
{
    Transform_SetRotationZ(90);
    Transform_AddTranslation(10, 0, 0);
    float x = 1, y = 0, z = 0;
    Transform_Vertex(&x, &y, &z);
    EXPECT_NEAR(x, 10.0f, 1e-5f);
    EXPECT_NEAR(y, -1.0f, 1e-5f);
}

TEST_F(Transforms, CullRectangleOfAView)
{
    struct Case {
        float x, angle;
        CullRectangle expected;
    } cases[] = {{0, 0, {0, 0, 640, 480}}, {-5.5f, 0, {-6, 0, 635, 480}}, {0, 90, {80, -80, 560, 560}}};
    for (const Case& c : cases) {
        Cull_SetViewRect(c.x, 0, 640, 480, c.angle);
        // Rotated boxes are truncated from sums of sines that are not exact.
        EXPECT_NEAR(CullRect.left, c.expected.left, c.angle ? 1 : 0) << c.x << " " << c.angle;
        EXPECT_NEAR(CullRect.top, c.expected.top, c.angle ? 1 : 0);
        EXPECT_NEAR(CullRect.right, c.expected.right, c.angle ? 1 : 0);
        EXPECT_NEAR(CullRect.bottom, c.expected.bottom, c.angle ? 1 : 0);
    }
}

TEST_F(Transforms, CullBoundsFollowTheWorldTransform)
{
    Cull_SetViewRect(0, 0, 100, 50, 0);
    Transform_SetTranslation(10, 20, 0);
    Cull_UpdateBounds();
    EXPECT_EQ(CullLocal.left, -10);
    EXPECT_EQ(CullLocal.top, -20);
    EXPECT_EQ(CullLocal.right, 90);
    EXPECT_FALSE(CullDirty);
}

TEST_F(Transforms, ANewViewRectangleRecomputesTheWorldLocalBounds)
{
    View_SetProjection2D(0, 0, 100, 50, 0);
    Transform_SetTranslation(10, 20, 0);
    Cull_UpdateBounds();
    View_SetProjection2D(0, 0, 200, 100, 0);
    EXPECT_TRUE(CullDirty);
    Cull_UpdateBounds();
    EXPECT_EQ(CullLocal.right, 190);
    EXPECT_EQ(CullLocal.bottom, 80);
}

TEST_F(Transforms, DrawingSizeIsLimitedToTheScreen)
{
    Render_SetSize(100000, 100000);
    EXPECT_EQ(DrawWidth, Display_GetWidth());
    EXPECT_EQ(DrawHeight, Display_GetHeight());
}

}  // namespace
