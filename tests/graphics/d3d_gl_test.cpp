// A model drawn through the 3D built-ins on the offscreen OpenGL device:
// lighting, a texture and fog give the expected pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/d3d_builtins.h"
#include "engine/graphics/d3d_models.h"
#include "engine/graphics/device_matrices.h"
#include "engine/graphics/display.h"
#include "engine/graphics/frame.h"
#include "engine/graphics/gpu_state.h"
#include "engine/graphics/lights.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/transforms.h"
#include "engine/os/gl_context.h"
#include "tests/graphics/gl_fixture.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/offscreen_gl.h"

namespace {

constexpr int32_t Size = 64;

class D3DOnGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        Graphics_ResetForTest();
        if (!OffscreenGL_Available()) GTEST_SKIP() << "no offscreen GL";
        ASSERT_TRUE(OffscreenGL_Start(Size, Size));
        Draw_SetColour(0xFFFFFF);
        Draw_SetAlpha(1.0f);
        // A block whose front face (z = -1) faces the eye at z = -10.
        model = Model_Create();
        Model_Block(model, -2, -2, -1, 2, 2, 1, 1, 1);
    }
    void TearDown() override
    {
        Model_FreeAll();
        HalfPixelOffset = true;  // the device default, which some cases turn off
        D3D_SetLighting(false);
        D3D_SetFog(false, 0, 0, 0);
        D3D_SetMode3D(false);
        Transform_SetIdentity();
        Graphics_ResetForTest();
    }

    // Draws the model once in a fresh frame and reads the centre pixel.
    uint32_t DrawCentre(TextureValue texture)
    {
        Frame_Begin();
        Device_Clear(0xFF000000u, 1.0f, 7);
        D3D_SetMode3D(true);
        HalfPixelOffset = false;
        Projection_SetLookAtPerspective(0, 0, -10, 0, 0, 0, 0, 1, 0, 60, 1, 1, 100);
        Model_Draw(model, 0, 0, 0, texture);
        Batch_Submit();
        int32_t w = Size, h = Size;
        uint32_t* pixels = Screen_ReadPixels(Size, Size, 0, 0, &w, &h);
        uint32_t centre = pixels ? pixels[size_t(Size / 2) * size_t(w) + size_t(Size / 2)] : 0;
        if (pixels) MemoryManager_FreeBlock(pixels);
        Frame_End(false);
        return centre;
    }

    int32_t model = -1;
};

TEST_F(D3DOnGL, LightingTextureAndFogShadeAModel)
{
    // Unlit: the draw colour.
    EXPECT_COLOUR_NEAR(DrawCentre(-1), 0xFFFFFFFFu, 2);

    // Ambient 0.125 plus a half-bright light straight onto the face: 0.625.
    Light_DefineAmbient(0x202020);
    Light_DefineDirection(0, 0, 0, 1, 0x808080);
    Light_Enable(0, true);
    D3D_SetLighting(true);
    EXPECT_COLOUR_NEAR(DrawCentre(-1), 0xFFA0A0A0u, 6);

    // A red texture modulates the lit colour.
    std::vector<uint32_t> red(16, 0xFFFF0000u);
    const int32_t texture = Texture_CreateFromPixels(4, 4, red.data(), 64);
    ASSERT_TRUE(Texture_IsValid(texture));
    EXPECT_COLOUR_NEAR(DrawCentre(texture), 0xFFA00000u, 6);

    // Linear fog, blue, half way at the face's distance of 9.
    D3D_SetFog(true, 0xFF0000, 0, 18);
    EXPECT_COLOUR_NEAR(DrawCentre(texture), 0xFF500080u, 10);

    // The same model turned away by the world transform leaves the background.
    D3D_SetFog(false, 0, 0, 0);
    Transform_SetTranslation(100, 0, 0);
    EXPECT_COLOUR_NEAR(DrawCentre(texture), 0xFF000000u, 2);
}

// A textured face whose vertices carry a colour of their own, as the coloured
// parts of the built models do. Unlit, the vertex colour multiplies the
// texture. Lit, the device keeps its default material sources: the vertex
// colour is the diffuse colour alone, the ambient light lights the material's
// own white. Under the ambient light alone the face shows its texture in that
// light, whatever its vertices' colour; its alpha stays the vertices'.
TEST_F(D3DOnGL, AVertexColourIsTheDiffuseColourOfALitModelAndNothingMore)
{
    // Texture (128, 255, 255); vertex colour (255, 128, 64), an engine colour.
    std::vector<uint32_t> cyan(16, 0xFF80FFFFu);
    const int32_t texture = Texture_CreateFromPixels(4, 4, cyan.data(), 64);
    ASSERT_TRUE(Texture_IsValid(texture));
    const auto face = [](float alpha) {
        const int32_t id = Model_Create();
        Model_PrimitiveBegin(id, 5);
        const float corners[4][2] = {{-2, -2}, {-2, 2}, {2, -2}, {2, 2}};
        for (const auto& c : corners)
            Model_VertexNormalTextureColour(id, c[0], c[1], -1, 0, 0, -1, 0.5f, 0.5f, 0x4080FF, alpha);
        Model_PrimitiveEnd(id);
        return id;
    };
    const int32_t opaque = face(1.0f), half = face(0.5f);
    struct Case {
        const char* what;
        int32_t model;
        bool lit;
        uint32_t ambient, light;  // engine colours; a light of 0 is switched off
        uint32_t expected;
    };
    const Case cases[] = {
        {"unlit: texture x vertex colour", opaque, false, 0, 0, 0xFF808040u},
        {"ambient alone: texture x ambient", opaque, true, 0x606060, 0, 0xFF306060u},
        {"white ambient: the texture itself", opaque, true, 0xFFFFFF, 0, 0xFF80FFFFu},
        {"a light onto the face: texture x vertex colour x light", opaque, true, 0, 0x808080, 0xFF404020u},
        {"ambient alone, half the vertices' alpha over black", half, true, 0x606060, 0, 0xBF183030u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model = c.model;
        Light_DefineAmbient(c.ambient);
        Light_DefineDirection(0, 0, 0, 1, c.light);
        Light_Enable(0, c.light != 0);
        D3D_SetLighting(c.lit);
        EXPECT_COLOUR_NEAR(DrawCentre(texture), c.expected, 3);
    }
    Light_Enable(0, false);
}

}  // namespace
