// Surfaces and the surface target stack on the null device.
#include <gtest/gtest.h>

#include <string>

#include "engine/builtins/graphic_builtins.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/display.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/transforms.h"
#include "engine/graphics/views.h"
#include "engine/world/archive.h"
#include "engine/runner/command_line.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/error_capture.h"

namespace {

class Surfaces : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        ErrorDialogsDisabled = true;
    }
};

TEST_F(Surfaces, IdsOnlyGrow)
{
    int32_t a = Surface_Create(8, 8, -1);
    EXPECT_EQ(Surface_Create(8, 8, -1), a + 1);
    EXPECT_EQ(Surface_Create(8, 8, -1), a + 2);
    Surface_Free(a + 1, false);
    EXPECT_FALSE(Surface_Exists(a + 1));
    EXPECT_EQ(Surface_Create(8, 8, -1), a + 3);
}

TEST_F(Surfaces, DeviceResetFreesEverySurface)
{
    int32_t a = Surface_Create(8, 8, -1);
    ApplicationSurfaceId = Surface_Create(16, 16, -1);
    ASSERT_TRUE(Display_ResetDevice());
    EXPECT_FALSE(Surface_Exists(a));
    EXPECT_EQ(ApplicationSurfaceId, APPLICATION_SURFACE_NONE);
    EXPECT_GT(Surface_Create(8, 8, -1), a + 1);
}

TEST_F(Surfaces, ResizeKeepsTheId)
{
    int32_t a = Surface_Create(8, 8, -1);
    ASSERT_TRUE(Surface_Resize(a, 20, 10));
    EXPECT_EQ(Surface_GetWidth(a), 20);
    EXPECT_EQ(Surface_GetHeight(a), 10);
    EXPECT_FALSE(Surface_Resize(a + 100, 4, 4));
}

TEST_F(Surfaces, TargetSetsViewportAndViewAndResetRestoresThem)
{
    int32_t a = Surface_Create(100, 50, -1);
    ASSERT_TRUE(Surface_SetTarget(0, a));
    EXPECT_EQ(SurfaceTargetIds[0], a);
    EXPECT_EQ(ViewportLast.width, 100);
    EXPECT_EQ(View2D.height, 50.0f);
    EXPECT_EQ(device->GetRenderTarget(0)->Width(), 100);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(SurfaceTargetIds[0], -1);
    EXPECT_EQ(ViewportLast.width, 640);
    EXPECT_EQ(device->GetRenderTarget(0), device->BackBuffer());
}

// Layers mode: the view the target took over comes back through the default
// camera, turned the way it was built.
TEST_F(Surfaces, InLayersModeResetBringsARotatedViewBackUnmirrored)
{
    const bool savedLayers = LayersMode;
    LayersMode = true;
    const int32_t a = Surface_Create(64, 32, -1);
    for (float angle : {30.0f, 0.0f, 250.0f}) {
        CameraRegistry_Clear();
        Camera_CreateDefault();
        ViewCamera* camera = CameraRegistry_Find(DefaultCameraId);
        ASSERT_NE(camera, nullptr);
        camera->viewX = 10, camera->viewY = 20, camera->viewWidth = 200, camera->viewHeight = 100;
        camera->angle = angle;
        ViewCamera_Build2D(camera, 110, 70);
        const Matrix44 built = camera->view;
        ViewCamera_Apply(camera);
        ASSERT_TRUE(Surface_SetTarget(0, a)) << angle;
        ASSERT_TRUE(Surface_ResetTarget()) << angle;
        EXPECT_NEAR(camera->angle, angle, 1e-3) << angle;
        for (int32_t row = 0; row < 4; ++row)
            for (int32_t column = 0; column < 4; ++column)
                EXPECT_NEAR(camera->view.m[row][column], built.m[row][column], 1e-3) << angle << " " << row << column;
        EXPECT_NEAR(View2D.x, 10, 1e-2) << angle;
        EXPECT_NEAR(View2D.width, 200, 1e-2) << angle;
    }
    CameraRegistry_Clear();
    LayersMode = savedLayers;
}

TEST_F(Surfaces, OtherSlotsPushNothing)
{
    int32_t a = Surface_Create(8, 8, -1), b = Surface_Create(8, 8, -1);
    ASSERT_TRUE(Surface_SetTarget(0, a));
    ASSERT_TRUE(Surface_SetTarget(2, b));
    EXPECT_EQ(SurfaceStack_Count(), 1);
    EXPECT_EQ(SurfaceTargetIds[2], b);
    ASSERT_TRUE(Surface_ResetTarget());  // pops what slot 0 pushed
    EXPECT_EQ(SurfaceStack_Count(), 0);
    EXPECT_EQ(SurfaceTargetIds[2], -1);
}

TEST_F(Surfaces, NinthNestedTargetReportsAFullStack)
{
    int32_t a = Surface_Create(8, 8, -1);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Surface_SetTarget(0, a)) << i;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Surface_SetTarget(0, a));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "surface stack is full - ensure surface_reset_target() is called for each surface_set_target()."),
              std::string::npos);
    EXPECT_EQ(SurfaceStack_Count(), 8);  // the two stacks still pair up
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(Surface_ResetTarget());
}

TEST_F(Surfaces, ResetWithNothingSetFails)
{
    EXPECT_FALSE(Surface_ResetTarget());
    EXPECT_EQ(SurfaceTargetIds[0], -1);
}

TEST_F(Surfaces, FreeingAnOuterTargetIsRefusedByTheBackEnd)
{
    int32_t a = Surface_Create(8, 8, -1), b = Surface_Create(8, 8, -1);
    ASSERT_TRUE(Surface_SetTarget(0, a));
    ASSERT_TRUE(Surface_SetTarget(0, b));
    testing::internal::CaptureStdout();
    Surface_Free(a, false);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Cannot free this surface - call surface_reset_target before calling surface_free"),
              std::string::npos);
    EXPECT_FALSE(Surface_Exists(a));  // the record goes all the same
    EXPECT_TRUE(Surface_ResetTarget());
    EXPECT_TRUE(Surface_ResetTarget());
}

TEST_F(Surfaces, DrawingWrappers)
{
    int32_t a = Surface_Create(8, 8, -1);
    Surface_DrawStretched(a, 0, 0, 0, 10, 0xFFFFFF, 1);
    Surface_DrawStretched(a + 1, 0, 0, 10, 10, 0xFFFFFF, 1);
    Batch_Submit();
    EXPECT_EQ(Draws(), 0);
    Surface_DrawStretched(a, 0, 0, 10, 10, 0xFFFFFF, 1);
    Batch_Submit();
    EXPECT_EQ(Draws(), 1);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Surface_DrawPart(a + 1, 0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFF, 1));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Trying to use non-existing surface."), std::string::npos);
}

TEST_F(Surfaces, ApplicationSurfaceSurvivesAnUnforcedFree)
{
    ApplicationSurfaceId = Surface_Create(16, 16, -1);
    Surface_Free(ApplicationSurfaceId, false);
    EXPECT_TRUE(Surface_Exists(ApplicationSurfaceId));
    AppSurfaceWidth = 33;
    EXPECT_EQ(Surface_GetWidth(ApplicationSurfaceId), 33);  // the stored size, whatever the table holds
    Surface_Free(ApplicationSurfaceId, true);
    EXPECT_FALSE(Surface_Exists(ApplicationSurfaceId));
}

// The device decides which sizes a created surface may have: one that makes
// 16384-pixel textures gives a surface 8193 wide, and refuses 16385; only a
// resize is capped at 8192 by the built-in itself.
TEST_F(Surfaces, TheDeviceDecidesTheSizeOfACreatedSurface)
{
    if (Code_Function_Find("surface_create") < 0) Graphic_RegisterBuiltins();
    auto R = [](double d) { return Value_Real(d); };
    struct Case {
        const char* name;
        int32_t deviceLimit;
        std::vector<RValue> args;
        bool made;
    };
    const Case cases[] = {
        {"surface_create", 16384, {R(8193), R(16)}, true},
        {"surface_create", 16384, {R(16), R(16384)}, true},
        {"surface_create_special", 16384, {R(8193), R(16), R(0)}, true},
        {"surface_create", 16384, {R(16385), R(16)}, false},
        {"surface_create_special", 16384, {R(16), R(16385), R(0)}, false},
        {"surface_create", 4096, {R(4097), R(16)}, false},
        {"surface_create", 4096, {R(0), R(16)}, false},
    };
    for (const Case& c : cases) {
        device->caps.maxTextureWidth = device->caps.maxTextureHeight = c.deviceLimit;
        const double id = Call(c.name, c.args).real;
        const std::string row = std::string(c.name) + " " + std::to_string(c.args[0].real) + " x " +
                                std::to_string(c.args[1].real) + " on " + std::to_string(c.deviceLimit);
        if (!c.made) {
            EXPECT_EQ(id, -1) << row;
            continue;
        }
        ASSERT_GE(id, 0) << row;
        EXPECT_EQ(Surface_GetWidth(int32_t(id)), int32_t(c.args[0].real)) << row;
        EXPECT_EQ(Surface_GetHeight(int32_t(id)), int32_t(c.args[1].real)) << row;
        if (c.args[0].real == 8193) {
            ErrorCapture errors;
            Call("surface_resize", {R(id), R(8193), R(16)});
            EXPECT_EQ(errors.Last(), "Invalid surface dimensions") << row;
        }
        Surface_Free(int32_t(id), false);
    }
    // A resize the device cannot make is a re-creation that failed, as a
    // creation it cannot make is: no surface is left and the answer is 0
    // (the device's refusal left the surface without a texture, answered 1).
    struct Resize {
        int32_t w, h;
        double answer;
        bool left;
    } resizes[] = {{4096, 16, 1, true}, {4097, 16, 0, false}, {16, 5000, 0, false}};
    device->caps.maxTextureWidth = device->caps.maxTextureHeight = 4096;
    for (const Resize& r : resizes) {
        const double id = Call("surface_create", {R(16), R(16)}).real;
        ASSERT_GE(id, 0);
        const std::string row = "surface_resize to " + std::to_string(r.w) + " x " + std::to_string(r.h);
        const RValue answer = Call("surface_resize", {R(id), R(r.w), R(r.h)});
        EXPECT_EQ(answer.kind, uint32_t(VALUE_REAL)) << row;
        EXPECT_EQ(answer.real, r.answer) << row;
        EXPECT_EQ(Call("surface_exists", {R(id)}).real, r.left ? 1 : 0) << row;
        if (r.left) {
            EXPECT_EQ(Call("surface_get_width", {R(id)}).real, r.w) << row;
        }
        Surface_Free(int32_t(id), false);
    }
    // The targets stay as a failed creation leaves them: a surface set as the
    // target twice, whose resize the device cannot make, is gone, and the
    // outer of its two targets is still there to reset.
    const double drawn = Call("surface_create", {R(16), R(16)}).real;
    ASSERT_GE(drawn, 0);
    Call("surface_set_target", {R(drawn)});
    Call("surface_set_target", {R(drawn)});
    EXPECT_EQ(Call("surface_resize", {R(drawn), R(5000), R(16)}).real, 0);
    EXPECT_EQ(Call("surface_exists", {R(drawn)}).real, 0);
    EXPECT_EQ(Call("surface_reset_target").real, 1);
    EXPECT_EQ(Call("surface_reset_target").real, 0);
}

}  // namespace
