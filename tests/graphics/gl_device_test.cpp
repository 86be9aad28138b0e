// Pixel tests of the OpenGL back end on its own: each of the points where the
// device it stands in for and OpenGL disagree, drawn and read back offscreen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/device/gl/gl_device.h"
#include "engine/graphics/device/null/null_device.h"

#include "tests/graphics/gl_fixture.h"

namespace {

struct VertexPC {
    float x, y, z;
    uint32_t colour;
};
struct VertexPCT {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
struct VertexPNC {
    float x, y, z;
    float nx, ny, nz;
    uint32_t colour;
};

constexpr uint32_t FVF_PC = DEVFVF_XYZ | DEVFVF_DIFFUSE;
constexpr uint32_t FVF_PCT = DEVFVF_XYZ | DEVFVF_DIFFUSE | 0x100;
constexpr uint32_t FVF_PNC = DEVFVF_XYZ | DEVFVF_NORMAL | DEVFVF_DIFFUSE;

const float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Pixel coordinates (rows down) with the device's half-pixel shift, as the
// engine's 2D projection builds it.
void PixelProjection(float out[16], float width, float height)
{
    float m[16] = {2 / width, 0, 0, 0, 0, -2 / height, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    m[12] -= 1 / width;
    m[13] += 1 / height;
    std::memcpy(out, m, sizeof m);
}

// Perspective with a 90 degree field of view, near 1 and far 100 (left-handed, z from 0 to 1).
void Perspective(float out[16])
{
    float zf = 100.0f, zn = 1.0f;
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0};
    std::memcpy(out, m, sizeof m);
}

class GLBackEnd : public GLDeviceTest {
protected:
    void SetUp() override
    {
        GLDeviceTest::SetUp();
        if (!device) return;
        device->SetTransform(DEVTS_WORLD, Identity);
        device->SetTransform(DEVTS_VIEW, Identity);
        device->SetTransform(DEVTS_PROJECTION, Identity);
        device->SetRenderState(DEVRS_LIGHTING, 0);
        device->SetRenderState(DEVRS_CULLMODE, DEVCULL_NONE);
        device->SetRenderState(DEVRS_ZENABLE, 0);
        device->Clear(DEVCLEAR_TARGET | DEVCLEAR_ZBUFFER | DEVCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    }

    // A quad from (x0, y0) to (x1, y1) in clip space at depth z.
    void Quad(float x0, float y0, float x1, float y1, float z, uint32_t colour)
    {
        VertexPC v[4] = {{x0, y0, z, colour}, {x0, y1, z, colour}, {x1, y0, z, colour}, {x1, y1, z, colour}};
        device->SetFVF(FVF_PC);
        device->DrawPrimitiveUP(DEVPRIM_TRIANGLESTRIP, 2, v, sizeof(VertexPC));
    }
    void FullQuad(float z, uint32_t colour) { Quad(-1, -1, 1, 1, z, colour); }
    // A texture drawn whole, a texel a pixel, over the square of side `side` at
    // pixel (x, y), sampled with `filter`.
    void DrawTexturePixels(DeviceTexture* texture, float x, float y, float side, uint32_t filter)
    {
        float projection[16];
        PixelProjection(projection, Size, Size);
        device->SetTransform(DEVTS_PROJECTION, projection);
        device->SetTexture(0, texture);
        device->SetSamplerState(0, DEVSAMP_MAGFILTER, filter);
        device->SetSamplerState(0, DEVSAMP_MINFILTER, filter);
        VertexPCT v[4] = {{x, y, 0.5f, 0xFFFFFFFF, 0, 0}, {x, y + side, 0.5f, 0xFFFFFFFF, 0, 1},
                          {x + side, y, 0.5f, 0xFFFFFFFF, 1, 0}, {x + side, y + side, 0.5f, 0xFFFFFFFF, 1, 1}};
        device->SetFVF(FVF_PCT);
        device->DrawPrimitiveUP(DEVPRIM_TRIANGLESTRIP, 2, v, sizeof(VertexPCT));
    }
    // Linear table fog of a colour from start to end (the states take the floats' bits).
    void LinearTableFog(uint32_t colour, float start, float end)
    {
        device->SetRenderState(DEVRS_FOGENABLE, 1);
        device->SetRenderState(DEVRS_FOGTABLEMODE, DEVFOG_LINEAR);
        device->SetRenderState(DEVRS_FOGCOLOR, colour);
        uint32_t bits;
        std::memcpy(&bits, &start, 4);
        device->SetRenderState(DEVRS_FOGSTART, bits);
        std::memcpy(&bits, &end, 4);
        device->SetRenderState(DEVRS_FOGEND, bits);
    }
};

TEST_F(GLBackEnd, RowsReadBackTopFirst)
{
    Quad(-1, 0, 1, 1, 0.5f, 0xFFFF0000);  // the upper half of clip space
    EXPECT_EQ(BackPixel(10, 0), 0xFFFF0000u);
    EXPECT_EQ(BackPixel(10, Size / 2 - 1), 0xFFFF0000u);
    EXPECT_EQ(BackPixel(10, Size / 2), 0xFF000000u);
    EXPECT_EQ(BackPixel(10, Size - 1), 0xFF000000u);
}

TEST_F(GLBackEnd, VertexColoursAreTakenAsTheyAre)
{
    FullQuad(0.5f, 0x80336699);
    EXPECT_EQ(BackPixel(5, 5), 0x80336699u);
}

TEST_F(GLBackEnd, ClearCoversTheViewportWhateverTheWriteMasks)
{
    device->SetRenderState(DEVRS_COLORWRITEENABLE, 0);
    device->SetRenderState(DEVRS_ZWRITEENABLE, 0);
    device->SetViewport(DeviceViewport{16, 8, 32, 16, 0.0f, 1.0f});
    device->Clear(DEVCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    EXPECT_EQ(BackPixel(16, 8), 0xFF00FF00u);
    EXPECT_EQ(BackPixel(47, 23), 0xFF00FF00u);
    EXPECT_EQ(BackPixel(15, 8), 0xFF000000u);
    EXPECT_EQ(BackPixel(16, 24), 0xFF000000u);
    // The masks still hold for drawing.
    device->SetViewport(DeviceViewport{0, 0, Size, Size, 0.0f, 1.0f});
    FullQuad(0.5f, 0xFFFFFFFF);
    EXPECT_EQ(BackPixel(0, 0), 0xFF000000u);
}

TEST_F(GLBackEnd, TexelsMapOneToOneWithoutHalfTexelBlur)
{
    DeviceTexture* texture = device->CreateTexture(4, 4, 1, 0, DEVFMT_A8R8G8B8, DEVPOOL_MANAGED);
    ASSERT_NE(texture, nullptr);
    DeviceLockedRect locked;
    ASSERT_TRUE(texture->Lock(0, &locked, nullptr, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch)[x] =
                0xFF000000u | (x * 60u) << 16 | (y * 60u) << 8;
    texture->Unlock(0);

    DrawTexturePixels(texture, 10, 20, 4, DEVTEXF_LINEAR);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_COLOUR_NEAR(BackPixel(10 + x, 20 + y), 0xFF000000u | (x * 60u) << 16 | (y * 60u) << 8, 1)
                << x << "," << y;
    EXPECT_EQ(BackPixel(9, 20), 0xFF000000u);
    EXPECT_EQ(BackPixel(14, 20), 0xFF000000u);
    delete texture;
}

TEST_F(GLBackEnd, SamplerStateFollowsTheBoundTexture)
{
    // Two 2 x 1 textures, black then white: magnified, linear filtering
    // blends the middle, point filtering does not.
    DeviceTexture* textures[2];
    for (auto& texture : textures) {
        texture = device->CreateTexture(2, 1, 1, 0, DEVFMT_A8R8G8B8, DEVPOOL_MANAGED);
        DeviceLockedRect locked;
        ASSERT_TRUE(texture->Lock(0, &locked, nullptr, 0));
        static_cast<uint32_t*>(locked.bits)[0] = 0xFF000000;
        static_cast<uint32_t*>(locked.bits)[1] = 0xFFFFFFFF;
        texture->Unlock(0);
    }
    device->SetSamplerState(0, DEVSAMP_ADDRESSU, DEVTADDRESS_CLAMP);
    device->SetSamplerState(0, DEVSAMP_ADDRESSV, DEVTADDRESS_CLAMP);
    auto drawWith = [&](DeviceTexture* texture, uint32_t filter) {
        device->SetTexture(0, texture);
        device->SetSamplerState(0, DEVSAMP_MAGFILTER, filter);
        VertexPCT v[4] = {{-1, -1, 0.5f, 0xFFFFFFFF, 0, 1}, {-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                          {1, -1, 0.5f, 0xFFFFFFFF, 1, 1}, {1, 1, 0.5f, 0xFFFFFFFF, 1, 0}};
        device->SetFVF(FVF_PCT);
        device->DrawPrimitiveUP(DEVPRIM_TRIANGLESTRIP, 2, v, sizeof(VertexPCT));
        return BackPixel(Size / 2 - 4, 10) & 0xFF;
    };
    uint32_t linear = drawWith(textures[0], DEVTEXF_LINEAR);
    EXPECT_GT(linear, 20u);
    EXPECT_LT(linear, 235u);
    EXPECT_EQ(drawWith(textures[1], DEVTEXF_POINT), 0u);
    EXPECT_EQ(drawWith(textures[0], DEVTEXF_POINT), 0u);  // the first texture takes the new state
    EXPECT_EQ(drawWith(textures[0], DEVTEXF_LINEAR), linear);
    delete textures[0];
    delete textures[1];
}

TEST_F(GLBackEnd, MinifiedTexturesSampleWithoutMipmaps)
{
    DeviceTexture* texture = device->CreateTexture(256, 256, 1, 0, DEVFMT_A8R8G8B8, DEVPOOL_MANAGED);
    DeviceLockedRect locked;
    ASSERT_TRUE(texture->Lock(0, &locked, nullptr, 0));
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch)[x] = 0xFF40C020;
    texture->Unlock(0);
    device->SetTexture(0, texture);
    device->SetSamplerState(0, DEVSAMP_MINFILTER, DEVTEXF_LINEAR);
    VertexPCT v[4] = {{-1, -1, 0.5f, 0xFFFFFFFF, 0, 1}, {-1, -0.75f, 0.5f, 0xFFFFFFFF, 0, 0},
                      {-0.75f, -1, 0.5f, 0xFFFFFFFF, 1, 1}, {-0.75f, -0.75f, 0.5f, 0xFFFFFFFF, 1, 0}};
    device->SetFVF(FVF_PCT);
    device->DrawPrimitiveUP(DEVPRIM_TRIANGLESTRIP, 2, v, sizeof(VertexPCT));
    EXPECT_COLOUR_NEAR(BackPixel(3, Size - 4), 0xFF40C020u, 1);
    delete texture;
}

TEST_F(GLBackEnd, CullingFollowsTheWindingOnScreen)
{
    // Clockwise on screen: top-left, top-right, bottom-left.
    VertexPC clockwise[3] = {{-1, 1, 0.5f, 0xFFFF0000}, {1, 1, 0.5f, 0xFFFF0000}, {-1, -1, 0.5f, 0xFFFF0000}};
    VertexPC counter[3] = {{-1, 1, 0.5f, 0xFF00FF00}, {-1, -1, 0.5f, 0xFF00FF00}, {1, 1, 0.5f, 0xFF00FF00}};
    struct Case {
        uint32_t cull;
        uint32_t expected;
    } cases[] = {{DEVCULL_CCW, 0xFFFF0000}, {DEVCULL_CW, 0xFF00FF00}, {DEVCULL_NONE, 0xFF00FF00}};
    device->SetFVF(FVF_PC);
    for (const Case& c : cases) {
        device->Clear(DEVCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetRenderState(DEVRS_CULLMODE, c.cull);
        device->DrawPrimitiveUP(DEVPRIM_TRIANGLELIST, 1, clockwise, sizeof(VertexPC));
        device->DrawPrimitiveUP(DEVPRIM_TRIANGLELIST, 1, counter, sizeof(VertexPC));
        EXPECT_EQ(BackPixel(4, 4), c.expected) << "cull mode " << c.cull;
    }
}

TEST_F(GLBackEnd, FlatShadingTakesTheFirstVertex)
{
    device->SetRenderState(DEVRS_SHADEMODE, DEVSHADE_FLAT);
    VertexPC v[3] = {{-1, 1, 0.5f, 0xFFFF0000}, {1, 1, 0.5f, 0xFF00FF00}, {-1, -1, 0.5f, 0xFF0000FF}};
    device->SetFVF(FVF_PC);
    device->DrawPrimitiveUP(DEVPRIM_TRIANGLELIST, 1, v, sizeof(VertexPC));
    EXPECT_EQ(BackPixel(2, 2), 0xFFFF0000u);
    EXPECT_EQ(BackPixel(50, 2), 0xFFFF0000u);
    EXPECT_EQ(BackPixel(2, 50), 0xFFFF0000u);
}

TEST_F(GLBackEnd, DepthRunsFromZeroToOne)
{
    struct Case {
        float z;
        bool visible;
    } cases[] = {{-0.01f, false}, {0.0f, true}, {0.5f, true}, {0.999f, true}, {1.01f, false}};
    for (const Case& c : cases) {
        device->Clear(DEVCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        FullQuad(c.z, 0xFFFFFFFF);
        EXPECT_EQ(BackPixel(30, 30), c.visible ? 0xFFFFFFFFu : 0xFF000000u) << "z " << c.z;
    }
}

TEST_F(GLBackEnd, DepthTestKeepsTheNearerSurface)
{
    device->SetRenderState(DEVRS_ZENABLE, 1);
    device->SetRenderState(DEVRS_ZFUNC, DEVCMP_LESSEQUAL);
    Quad(-1, -1, 0.5f, 1, 0.25f, 0xFFFF0000);
    Quad(-0.5f, -1, 1, 1, 0.75f, 0xFF00FF00);
    EXPECT_EQ(BackPixel(20, 30), 0xFFFF0000u);  // both drawn: the nearer first one stays
    EXPECT_EQ(BackPixel(60, 30), 0xFF00FF00u);
    // Without z writes the second surface is not blocked by the first.
    device->Clear(DEVCLEAR_TARGET | DEVCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->SetRenderState(DEVRS_ZWRITEENABLE, 0);
    Quad(-1, -1, 1, 1, 0.25f, 0xFFFF0000);
    Quad(-1, -1, 1, 1, 0.75f, 0xFF00FF00);
    EXPECT_EQ(BackPixel(20, 30), 0xFF00FF00u);
}

TEST_F(GLBackEnd, BlendingAndAlphaTest)
{
    device->SetRenderState(DEVRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(DEVRS_SRCBLEND, DEVBLEND_SRCALPHA);
    device->SetRenderState(DEVRS_DESTBLEND, DEVBLEND_INVSRCALPHA);
    FullQuad(0.5f, 0x80FFFFFF);
    EXPECT_COLOUR_NEAR(BackPixel(5, 5) | 0xFF000000u, 0xFF808080u, 1);

    device->SetRenderState(DEVRS_ALPHABLENDENABLE, 0);
    device->SetRenderState(DEVRS_ALPHATESTENABLE, 1);
    device->SetRenderState(DEVRS_ALPHAFUNC, DEVCMP_GREATEREQUAL);
    device->SetRenderState(DEVRS_ALPHAREF, 200);
    device->Clear(DEVCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    Quad(-1, -1, 0, 1, 0.5f, 0xC7FF0000);  // alpha 199: rejected
    Quad(0, -1, 1, 1, 0.5f, 0xC800FF00);   // alpha 200: kept
    EXPECT_EQ(BackPixel(10, 10), 0xFF000000u);
    EXPECT_EQ(BackPixel(50, 10), 0xC800FF00u);
}

TEST_F(GLBackEnd, TableFogUnderAnOrthographicProjection)
{
    // z from 0 to 100 maps to depth 0..1: the fog range comes in depth units.
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 1};
    device->SetTransform(DEVTS_PROJECTION, projection);
    LinearTableFog(0xFF0000FF, 0.25f, 0.75f);
    struct Case {
        float z;
        uint32_t expected;
    } cases[] = {{10, 0xFFFF0000}, {50, 0xFF800080}, {90, 0xFF0000FF}};
    for (const Case& c : cases) {
        FullQuad(c.z, 0xFFFF0000);
        EXPECT_COLOUR_NEAR(BackPixel(30, 30), c.expected, 3) << "z " << c.z;
    }
}

TEST_F(GLBackEnd, TableFogUnderAPerspectiveProjectionUsesDistance)
{
    float projection[16];
    Perspective(projection);
    device->SetTransform(DEVTS_PROJECTION, projection);
    LinearTableFog(0xFFFFFFFF, 10.0f, 30.0f);
    VertexPC v[4] = {{-50, -50, 20, 0xFF000000}, {-50, 50, 20, 0xFF000000}, {50, -50, 20, 0xFF000000},
                     {50, 50, 20, 0xFF000000}};
    device->SetFVF(FVF_PC);
    device->DrawPrimitiveUP(DEVPRIM_TRIANGLESTRIP, 2, v, sizeof(VertexPC));
    EXPECT_COLOUR_NEAR(BackPixel(32, 32), 0xFF808080u, 3);
}

class GLLighting : public GLBackEnd {
protected:
    void SetUp() override
    {
        GLBackEnd::SetUp();
        if (!device) return;
        float projection[16];
        Perspective(projection);
        device->SetTransform(DEVTS_PROJECTION, projection);
        DeviceMaterial material{};
        material.diffuse = material.ambient = material.specular = {1, 1, 1, 1};
        material.power = 1;
        device->SetMaterial(material);
        device->SetRenderState(DEVRS_LIGHTING, 1);
        device->SetRenderState(DEVRS_AMBIENT, 0);
    }
    // A quad of half-size h at distance z facing the viewer, with normal (0, 0, nz).
    void LitQuad(float z, float nz, uint32_t colour, float h = 50)
    {
        VertexPNC v[4] = {{-h, -h, z, 0, 0, nz, colour}, {-h, h, z, 0, 0, nz, colour},
                          {h, -h, z, 0, 0, nz, colour}, {h, h, z, 0, 0, nz, colour}};
        device->SetFVF(FVF_PNC);
        device->DrawPrimitiveUP(DEVPRIM_TRIANGLESTRIP, 2, v, sizeof(VertexPNC));
    }
    // A white directional light travelling along z (+1 away from the viewer).
    static DeviceLight Directional(float dz)
    {
        DeviceLight light{};
        light.type = DEVLIGHT_DIRECTIONAL;
        light.diffuse = {1, 1, 1, 0};
        light.direction[2] = dz;
        return light;
    }
    // A white point light at the world origin, attenuated by 1 + 0.1 d.
    static DeviceLight Point()
    {
        DeviceLight light{};
        light.type = DEVLIGHT_POINT;
        light.diffuse = {1, 1, 1, 0};
        light.range = 1000;
        light.attenuation0 = 1;
        light.attenuation1 = 0.1f;
        return light;
    }
    void UseLight(const DeviceLight& light)
    {
        device->SetLight(0, light);
        device->LightEnable(0, true);
    }
};

TEST_F(GLLighting, DirectionalLightLightsTheFacingSideWithTheVertexColour)
{
    UseLight(Directional(1));
    LitQuad(20, -1, 0xFFFF8000);
    EXPECT_COLOUR_NEAR(BackPixel(32, 32), 0xFFFF8000u, 2);
    LitQuad(20, 1, 0xFFFF8000);
    EXPECT_COLOUR_NEAR(BackPixel(32, 32), 0xFF000000u, 2);
}

TEST_F(GLLighting, VerticesWithoutNormalsGetOnlyTheAmbientLight)
{
    UseLight(Directional(-1));
    device->SetRenderState(DEVRS_AMBIENT, 0x00404040);
    VertexPC v[4] = {{-50, -50, 20, 0xFFFFFFFF}, {-50, 50, 20, 0xFFFFFFFF}, {50, -50, 20, 0xFFFFFFFF},
                     {50, 50, 20, 0xFFFFFFFF}};
    device->SetFVF(FVF_PC);
    device->DrawPrimitiveUP(DEVPRIM_TRIANGLESTRIP, 2, v, sizeof(VertexPC));
    EXPECT_COLOUR_NEAR(BackPixel(32, 32), 0xFF404040u, 2);
}

TEST_F(GLLighting, PointLightIsPlacedInTheWorldUnderTheCurrentView)
{
    UseLight(Point());
    // The view changes after the light was given: the eye moves 5 back, so the
    // light is 10 from the quad (attenuation 1 / (1 + 1)), not 15. The quad is
    // small since lighting is worked out at the vertices.
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
    device->SetTransform(DEVTS_VIEW, view);
    LitQuad(10, -1, 0xFFFFFFFF, 0.5f);
    EXPECT_COLOUR_NEAR(BackPixel(32, 32), 0xFF7F7F7Fu, 2);
}

// Lights are sent under the view once; quads moved by the world matrix alone
// are still lit from where the light stands in the world: each draw matches
// the same quad drawn with the light and view given afresh.
TEST_F(GLLighting, LightsStayInTheWorldWhileOnlyTheWorldMatrixChanges)
{
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
    auto giveLightAndView = [&] {
        device->SetTransform(DEVTS_VIEW, Identity);
        UseLight(Point());
        device->SetTransform(DEVTS_VIEW, view);
    };
    auto world = [&](float tz) {
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, tz, 1};
        device->SetTransform(DEVTS_WORLD, m);
    };
    const float moves[3] = {0, 10, 3};
    uint32_t moved[3], fresh[3];
    giveLightAndView();
    for (int32_t i = 0; i < 3; ++i) {
        world(moves[i]);
        device->Clear(DEVCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        LitQuad(5, -1, 0xFFFFFFFF, 1);
        moved[i] = BackPixel(32, 32);
    }
    for (int32_t i = 0; i < 3; ++i) {
        world(moves[i]);
        giveLightAndView();
        device->Clear(DEVCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        LitQuad(5, -1, 0xFFFFFFFF, 1);
        fresh[i] = BackPixel(32, 32);
    }
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(moved[i], fresh[i]) << "move " << i;
    EXPECT_NE(moved[0], moved[1]);  // farther from the light: darker
    EXPECT_NE(moved[1], moved[2]);
}

// The device sends the lighting constants only when they change: a material,
// an ambient colour or a diffuse colour given while lighting was off (or
// while vertex colours stood in for the diffuse one) still shows when lit.
TEST_F(GLLighting, MaterialAndAmbientGivenBetweenLitDrawsAreSeen)
{
    struct VertexPN {
        float x, y, z, nx, ny, nz;
    };
    auto plainQuad = [&] {  // no vertex colour: the material's diffuse is lit
        const VertexPN v[4] = {{-50, -50, 20, 0, 0, -1}, {-50, 50, 20, 0, 0, -1}, {50, -50, 20, 0, 0, -1},
                               {50, 50, 20, 0, 0, -1}};
        device->SetFVF(DEVFVF_XYZ | DEVFVF_NORMAL);
        device->DrawPrimitiveUP(DEVPRIM_TRIANGLESTRIP, 2, v, sizeof(VertexPN));
    };
    UseLight(Directional(1));
    DeviceMaterial material{};
    material.diffuse = {1, 1, 1, 1};
    material.power = 1;
    device->SetMaterial(material);
    plainQuad();
    EXPECT_COLOUR_NEAR(BackPixel(32, 32), 0xFFFFFFFFu, 2);

    device->SetRenderState(DEVRS_LIGHTING, 0);
    material.diffuse = {1, 0, 0, 1};
    device->SetMaterial(material);
    device->SetRenderState(DEVRS_LIGHTING, 1);
    plainQuad();
    EXPECT_COLOUR_NEAR(BackPixel(32, 32), 0xFFFF0000u, 2) << "diffuse given while unlit";

    LitQuad(20, -1, 0xFF00FF00);
    EXPECT_COLOUR_NEAR(BackPixel(32, 32), 0xFF00FF00u, 2) << "vertex colours as diffuse";
    plainQuad();
    EXPECT_COLOUR_NEAR(BackPixel(32, 32), 0xFFFF0000u, 2) << "the material's diffuse again";

    device->SetRenderState(DEVRS_LIGHTING, 0);
    device->LightEnable(0, false);
    material.ambient = {0, 0, 1, 1};
    device->SetMaterial(material);
    device->SetRenderState(DEVRS_AMBIENT, 0x00808080);
    device->SetRenderState(DEVRS_LIGHTING, 1);
    plainQuad();
    EXPECT_COLOUR_NEAR(BackPixel(32, 32), 0xFF000080u, 2) << "ambient given while unlit";

    material.emissive = {0, 0.5f, 0, 1};
    device->SetMaterial(material);
    plainQuad();
    EXPECT_COLOUR_NEAR(BackPixel(32, 32), 0xFF008080u, 2) << "emissive";
}

// Locks go through a system copy made at the lock: what a whole-texture
// write left is read back, a partial write keeps the texels around it, and
// the texture samples what was written.
TEST_F(GLBackEnd, TextureLocksSeeWhatEarlierLocksWrote)
{
    DeviceTexture* texture = device->CreateTexture(4, 4, 1, 0, DEVFMT_A8R8G8B8, DEVPOOL_MANAGED);
    ASSERT_NE(texture, nullptr);
    DeviceLockedRect locked;
    ASSERT_TRUE(texture->Lock(0, &locked, nullptr, 0));
    for (uint32_t i = 0; i < 16; ++i) static_cast<uint32_t*>(locked.bits)[i] = 0xFF000000u | i * 0x100401u;
    texture->Unlock(0);
    DeviceRect one{2, 1, 3, 2};
    ASSERT_TRUE(texture->Lock(0, &locked, &one, 0));
    *static_cast<uint32_t*>(locked.bits) = 0xFFFFFFFFu;
    texture->Unlock(0);
    ASSERT_TRUE(texture->Lock(0, &locked, nullptr, DEVLOCK_READONLY));
    ASSERT_EQ(locked.pitch, 16);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<uint32_t*>(locked.bits)[i], i == 6 ? 0xFFFFFFFFu : 0xFF000000u | i * 0x100401u) << i;
    texture->Unlock(0);

    device->SetTexture(0, texture);
    device->SetSamplerState(0, DEVSAMP_MAGFILTER, DEVTEXF_POINT);
    VertexPCT v[4] = {{-1, -1, 0.5f, 0xFFFFFFFF, 0, 1}, {-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                      {1, -1, 0.5f, 0xFFFFFFFF, 1, 1}, {1, 1, 0.5f, 0xFFFFFFFF, 1, 0}};
    device->SetFVF(FVF_PCT);
    device->DrawPrimitiveUP(DEVPRIM_TRIANGLESTRIP, 2, v, sizeof(VertexPCT));
    const int32_t cell = Size / 4;
    EXPECT_EQ(BackPixel(2 * cell + 2, cell + 2), 0xFFFFFFFFu);
    EXPECT_EQ(BackPixel(cell + 2, cell + 2), 0xFF000000u | 5 * 0x100401u);
    EXPECT_EQ(BackPixel(3 * cell + 2, 3 * cell + 2), 0xFF000000u | 15 * 0x100401u);
    device->SetTexture(0, nullptr);
    delete texture;
}

// A compressed texture takes pixels in whole 4 x 4 blocks: a pixel written
// through a lock or as rows into part of a block lands, and the rest of the
// block keeps what it held (drawn, so what the renderer holds is seen).
TEST_F(GLBackEnd, CompressedTexturesTakeWritesIntoPartOfABlock)
{
    if (!device->OffersTextureFormat(DEVFMT_DXT5)) GTEST_SKIP() << "no DXT5 textures here";
    DeviceTexture* texture = device->CreateTexture(8, 8, 1, 0, DEVFMT_DXT5, DEVPOOL_MANAGED);
    ASSERT_NE(texture, nullptr);
    const std::vector<uint32_t> red(64, 0xFFFF0000u);
    ASSERT_TRUE(texture->Write(DeviceRect{0, 0, 8, 8}, red.data(), 32));
    DeviceLockedRect locked;
    const DeviceRect one{1, 1, 2, 2};
    ASSERT_TRUE(texture->Lock(0, &locked, &one, 0));
    *static_cast<uint32_t*>(locked.bits) = 0xFF0000FFu;
    texture->Unlock(0);
    const uint32_t green = 0xFF00FF00u;
    ASSERT_TRUE(texture->Write(DeviceRect{6, 5, 7, 6}, &green, 4));

    DrawTexturePixels(texture, 10, 20, 8, DEVTEXF_POINT);
    EXPECT_EQ(BackPixel(11, 21), 0xFF0000FFu);
    EXPECT_EQ(BackPixel(16, 25), green);
    for (const auto& [x, y] : {std::pair{10, 20}, std::pair{12, 22}, std::pair{17, 24}, std::pair{15, 27}})
        EXPECT_EQ(BackPixel(x, y), 0xFFFF0000u) << x << "," << y;
    device->SetTexture(0, nullptr);
    delete texture;
}

// A write goes from the caller's rows (any pitch) into the texture; a copy a
// lock left behind is kept in step, so a later partial lock reads it right.
// Writes outside the texture, with a pitch shorter than the rows or during a
// lock are refused. The recording device's write through a lock agrees.
TEST_F(GLBackEnd, TextureWritesTakeTheCallersRowsAndKeepALocksCopyInStep)
{
    NullDevice null(8, 8);
    for (GraphicsDevice* on : {static_cast<GraphicsDevice*>(device), static_cast<GraphicsDevice*>(&null)}) {
        SCOPED_TRACE(on == device ? "gl" : "null");
        DeviceTexture* texture = on->CreateTexture(4, 4, 1, 0, DEVFMT_A8R8G8B8, DEVPOOL_MANAGED);
        ASSERT_NE(texture, nullptr);
        const uint32_t zero[16] = {};
        ASSERT_TRUE(texture->Write(DeviceRect{0, 0, 4, 4}, zero, 16));
        // Rows three pixels apart: only the first two of each are taken.
        const uint32_t rows[6] = {0xFF0000FFu, 0xFF00FF00u, 0xDEADBEEFu, 0xFFFF0000u, 0xFFFFFFFFu, 0xDEADBEEFu};
        ASSERT_TRUE(texture->Write(DeviceRect{1, 2, 3, 4}, rows, 12));
        DeviceLockedRect locked;
        const DeviceRect corner{0, 0, 1, 1};
        ASSERT_TRUE(texture->Lock(0, &locked, &corner, DEVLOCK_READONLY));  // leaves a copy behind
        texture->Unlock(0);
        const uint32_t red = 0xFFFF0000u;
        ASSERT_TRUE(texture->Write(DeviceRect{3, 0, 4, 1}, &red, 4));
        if (on == device) {  // the recording device does not refuse a second lock
            ASSERT_TRUE(texture->Lock(0, &locked, &corner, 0));
            EXPECT_FALSE(texture->Write(DeviceRect{0, 0, 1, 1}, &red, 4));
            texture->Unlock(0);
        }
        EXPECT_FALSE(texture->Write(DeviceRect{3, 3, 5, 4}, rows, 12));
        EXPECT_FALSE(texture->Write(DeviceRect{0, 0, 2, 1}, rows, 4));
        ASSERT_TRUE(texture->Lock(0, &locked, nullptr, DEVLOCK_READONLY));
        const auto* texels = static_cast<const uint32_t*>(locked.bits);
        const std::vector<uint32_t> expected = {0, 0, 0, red, 0, 0, 0, 0, 0, 0xFF0000FFu, 0xFF00FF00u, 0, 0, 0xFFFF0000u, 0xFFFFFFFFu, 0};
        EXPECT_EQ(std::vector<uint32_t>(texels, texels + 16), expected);
        texture->Unlock(0);
        delete texture;
    }
}

// The recording device's clears read back as they fill: the viewport's part
// of each target, over what earlier clears and writes through a lock left,
// and what a stretch copies from a cleared surface (a clear of a whole
// surface is kept as its word until the pixels are read).
TEST(NullDeviceClears, ReadBackAsTheViewportWasFilled)
{
    NullDevice null(8, 4);
    const auto pixel = [](DeviceSurface* s, int32_t x, int32_t y) {
        DeviceLockedRect locked;
        EXPECT_TRUE(s->Lock(&locked, nullptr, DEVLOCK_READONLY));
        const uint32_t p = static_cast<const uint32_t*>(locked.bits)[y * locked.pitch / 4 + x];
        s->Unlock();
        return p;
    };
    DeviceSurface* back = null.BackBuffer();
    EXPECT_EQ(pixel(back, 7, 3), 0u) << "a new surface";
    null.Clear(DEVCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
    null.SetViewport(DeviceViewport{2, 1, 3, 2, 0.0f, 1.0f});
    null.Clear(DEVCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
    EXPECT_EQ(pixel(back, 2, 1), 0xFF00FF00u);
    EXPECT_EQ(pixel(back, 4, 2), 0xFF00FF00u);
    EXPECT_EQ(pixel(back, 5, 2), 0xFFFF0000u);
    EXPECT_EQ(pixel(back, 2, 3), 0xFFFF0000u);
    EXPECT_EQ(pixel(back, 0, 0), 0xFFFF0000u);
    // A write through a lock, then a clear of the whole surface over it.
    DeviceLockedRect locked;
    ASSERT_TRUE(back->Lock(&locked, nullptr, 0));
    static_cast<uint32_t*>(locked.bits)[1] = 0xFF123456u;
    back->Unlock();
    EXPECT_EQ(pixel(back, 1, 0), 0xFF123456u);
    null.SetViewport(DeviceViewport{0, 0, 8, 4, 0.0f, 1.0f});
    null.Clear(DEVCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    EXPECT_EQ(pixel(back, 1, 0), 0xFF0000FFu);
    // A clear of only the depth leaves the colours; a target of its own, cleared, is copied whole.
    null.Clear(DEVCLEAR_ZBUFFER, 0xFFFFFFFFu, 1.0f, 0);
    EXPECT_EQ(pixel(back, 6, 3), 0xFF0000FFu);
    DeviceSurface* target = null.CreateRenderTarget(4, 4, DEVFMT_A8R8G8B8, 0, false);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(null.SetRenderTarget(0, target));
    null.Clear(DEVCLEAR_TARGET, 0x80FFFF00u, 1.0f, 0);
    EXPECT_EQ(pixel(back, 0, 0), 0xFF0000FFu) << "the back buffer, no longer the target";
    ASSERT_TRUE(null.StretchRect(target, nullptr, back, nullptr, false));
    EXPECT_EQ(pixel(back, 7, 3), 0x80FFFF00u);
    EXPECT_EQ(pixel(target, 3, 3), 0x80FFFF00u);
    null.SetRenderTarget(0, back);
    delete target;
}

// The recording device's log keeps each draw's own vertices: an indexed draw
// the ones its indices pick, in their order, leaving out an index past the
// draw's vertices or past the buffer's end, and nothing for a stream without
// a stride; a draw after the log was cleared has only its own, never what an
// earlier, longer draw left in a buffer kept for it.
TEST(NullDeviceLog, DrawsRecordTheirOwnVerticesOverAClearedLog)
{
    NullDevice null(8, 4);
    DeviceVertexBuffer* buffer = null.CreateVertexBuffer(5 * sizeof(VertexPC), 0, DEVPOOL_DEFAULT);
    ASSERT_NE(buffer, nullptr);
    void* at = nullptr;
    ASSERT_TRUE(buffer->Lock(0, 0, &at, 0));
    VertexPC vertices[5];
    for (uint32_t n = 0; n < 5; ++n) vertices[n] = VertexPC{float(n), 0, 0, 0xFF000000u | n};
    std::memcpy(at, vertices, sizeof vertices);
    buffer->Unlock();
    const auto colours = [&](const NullCall& call) {
        std::vector<uint32_t> out;
        for (size_t from = 0; from + sizeof(VertexPC) <= call.data.size(); from += sizeof(VertexPC)) {
            VertexPC v;
            std::memcpy(&v, call.data.data() + from, sizeof v);
            out.push_back(v.colour & 0xFF);
        }
        EXPECT_EQ(call.data.size() % sizeof(VertexPC), 0u);
        return out;
    };
    const std::vector<uint32_t> none;
    for (int32_t round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        null.SetFVF(FVF_PC);
        null.SetStreamSource(buffer, 0, sizeof(VertexPC));
        const VertexPC up[3] = {{9, 0, 0, 0xFF000009u}, {8, 0, 0, 0xFF000008u}, {7, 0, 0, 0xFF000007u}};
        ASSERT_TRUE(null.DrawPrimitiveUP(DEVPRIM_TRIANGLELIST, 1, up, sizeof(VertexPC)));
        EXPECT_EQ(colours(*null.Last(NULLCALL_DRAW)), (std::vector<uint32_t>{9, 8, 7}));
        ASSERT_TRUE(null.DrawPrimitive(DEVPRIM_LINELIST, 1, 2));
        EXPECT_EQ(colours(*null.Last(NULLCALL_DRAW)), (std::vector<uint32_t>{1, 2, 3, 4}));
        // A line past the buffer's end: only the vertices the buffer holds.
        ASSERT_TRUE(null.DrawPrimitive(DEVPRIM_LINELIST, 3, 1));
        EXPECT_EQ(colours(*null.Last(NULLCALL_DRAW)), (std::vector<uint32_t>{3, 4}));
        const uint32_t picks[6] = {4, 0, 7, 2, 4, 1};
        ASSERT_TRUE(null.DrawIndexedPrimitive(DEVPRIM_TRIANGLELIST, 5, 2, picks));
        EXPECT_EQ(colours(*null.Last(NULLCALL_DRAW)), (std::vector<uint32_t>{4, 0, 2, 4, 1}));
        EXPECT_EQ(null.Last(NULLCALL_DRAW)->d, 5u);
        // An index inside the draw's vertices but past the buffer's end, from an offset.
        null.SetStreamSource(buffer, 2 * sizeof(VertexPC), sizeof(VertexPC));
        const uint32_t past[3] = {0, 3, 2};
        ASSERT_TRUE(null.DrawIndexedPrimitive(DEVPRIM_TRIANGLELIST, 5, 1, past));
        EXPECT_EQ(colours(*null.Last(NULLCALL_DRAW)), (std::vector<uint32_t>{2, 4}));
        null.SetStreamSource(buffer, 0, 0);
        ASSERT_TRUE(null.DrawIndexedPrimitive(DEVPRIM_TRIANGLELIST, 5, 1, past));
        EXPECT_TRUE(null.Last(NULLCALL_DRAW)->data.empty());
        ASSERT_TRUE(null.DrawPrimitive(DEVPRIM_TRIANGLELIST, 0, 1));
        EXPECT_TRUE(null.Last(NULLCALL_DRAW)->data.empty());
        null.SetStreamSource(nullptr, 0, 0);
        ASSERT_TRUE(null.DrawIndexedPrimitive(DEVPRIM_TRIANGLELIST, 5, 1, past));
        EXPECT_TRUE(null.Last(NULLCALL_DRAW)->data.empty());
        ASSERT_TRUE(null.DrawPrimitive(DEVPRIM_TRIANGLELIST, 0, 1));
        EXPECT_TRUE(null.Last(NULLCALL_DRAW)->data.empty());
        EXPECT_EQ(null.Count(NULLCALL_DRAW), 9);
        // The second and third rounds draw over the buffers the first kept.
        null.ClearLog();
        EXPECT_TRUE(null.calls.empty());
    }
    delete buffer;
}

TEST_F(GLBackEnd, RenderTargetTexturesSampleRightWayUp)
{
    DeviceTexture* target = device->CreateTexture(Size, Size, 1, DEVUSAGE_RENDERTARGET, DEVFMT_A8R8G8B8,
                                                  DEVPOOL_DEFAULT);
    ASSERT_NE(target, nullptr);
    device->SetRenderTarget(0, target->SurfaceLevel0());
    device->Clear(DEVCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    Quad(-1, 0, 1, 1, 0.5f, 0xFFFF0000);  // top half red
    EXPECT_EQ(Pixel(target->SurfaceLevel0(), 3, 3), 0xFFFF0000u);
    device->SetRenderTarget(0, device->BackBuffer());
    device->SetTexture(0, target);
    VertexPCT v[4] = {{-1, -1, 0.5f, 0xFFFFFFFF, 0, 1}, {-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                      {1, -1, 0.5f, 0xFFFFFFFF, 1, 1}, {1, 1, 0.5f, 0xFFFFFFFF, 1, 0}};
    device->SetFVF(FVF_PCT);
    device->DrawPrimitiveUP(DEVPRIM_TRIANGLESTRIP, 2, v, sizeof(VertexPCT));
    EXPECT_EQ(BackPixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(BackPixel(3, Size - 3), 0xFF0000FFu);
    device->SetTexture(0, nullptr);
    delete target;
}

TEST_F(GLBackEnd, DrawsFromADynamicVertexBuffer)
{
    DeviceVertexBuffer* buffer = device->CreateVertexBuffer(4096, DEVUSAGE_DYNAMIC | DEVUSAGE_WRITEONLY,
                                                            DEVPOOL_DEFAULT);
    ASSERT_NE(buffer, nullptr);
    void* p = nullptr;
    ASSERT_TRUE(buffer->Lock(0, 0, &p, DEVLOCK_DISCARD));
    VertexPC v[4] = {{-1, -1, 0.5f, 0xFF00FF00}, {-1, 1, 0.5f, 0xFF00FF00}, {1, -1, 0.5f, 0xFF00FF00},
                     {1, 1, 0.5f, 0xFF00FF00}};
    std::memcpy(static_cast<uint8_t*>(p) + 64, v, sizeof v);
    ASSERT_TRUE(buffer->Unlock());
    device->SetFVF(FVF_PC);
    device->SetStreamSource(buffer, 64, sizeof(VertexPC));
    device->DrawPrimitive(DEVPRIM_TRIANGLESTRIP, 0, 2);
    EXPECT_EQ(BackPixel(40, 40), 0xFF00FF00u);
    delete buffer;
}

// Vertices with colours and texture coordinates from the start of a buffer
// (stream offset 0) and a later start vertex: every attribute is found at its
// own offset from where the stream starts.
TEST_F(GLBackEnd, TexturedVerticesFromAVertexBufferFromAStartVertex)
{
    DeviceTexture* texture = device->CreateTexture(2, 1, 1, 0, DEVFMT_A8R8G8B8, DEVPOOL_MANAGED);
    ASSERT_NE(texture, nullptr);
    DeviceLockedRect locked;
    ASSERT_TRUE(texture->Lock(0, &locked, nullptr, 0));
    static_cast<uint32_t*>(locked.bits)[0] = 0xFFFF0000u;  // left texel red
    static_cast<uint32_t*>(locked.bits)[1] = 0xFF0000FFu;  // right texel blue
    texture->Unlock(0);

    DeviceVertexBuffer* buffer = device->CreateVertexBuffer(1024, DEVUSAGE_WRITEONLY, DEVPOOL_MANAGED);
    ASSERT_NE(buffer, nullptr);
    void* p = nullptr;
    ASSERT_TRUE(buffer->Lock(0, 0, &p, 0));
    // Four vertices the draw skips (a quad that would paint everything green),
    // then the textured quad; the vertex colour halves the texels.
    const uint32_t grey = 0xFF808080u;
    VertexPCT v[8] = {{-1, -1, 0.5f, 0xFF00FF00, 0, 0}, {-1, 1, 0.5f, 0xFF00FF00, 0, 0},
                      {1, -1, 0.5f, 0xFF00FF00, 0, 0},  {1, 1, 0.5f, 0xFF00FF00, 0, 0},
                      {-1, -1, 0.5f, grey, 0, 0},       {-1, 1, 0.5f, grey, 0, 0},
                      {1, -1, 0.5f, grey, 1, 0},        {1, 1, 0.5f, grey, 1, 0}};
    std::memcpy(p, v, sizeof v);
    ASSERT_TRUE(buffer->Unlock());

    device->SetTexture(0, texture);
    device->SetSamplerState(0, DEVSAMP_MAGFILTER, DEVTEXF_POINT);
    device->SetFVF(FVF_PCT);
    device->SetStreamSource(buffer, 0, sizeof(VertexPCT));
    ASSERT_TRUE(device->DrawPrimitive(DEVPRIM_TRIANGLESTRIP, 4, 2));
    EXPECT_COLOUR_NEAR(BackPixel(4, 32), 0xFF800000u, 2);
    EXPECT_COLOUR_NEAR(BackPixel(Size - 4, 32), 0xFF000080u, 2);
    device->SetTexture(0, nullptr);
    delete buffer;
    delete texture;
}

// A present leaves its wait owed so that the next frame's logic runs while
// the renderer draws; whatever draws, reads or replaces a surface next does
// that wait first, and the picture read back is the one presented.
TEST_F(GLBackEnd, APresentsWaitIsOwedUntilTheNextDrawReadOrReset)
{
    ASSERT_TRUE(GLPresentDefers);
    FullQuad(0.5f, 0xFFFF0000);
    ASSERT_TRUE(device->Present());
    EXPECT_EQ(BackPixel(5, 5), 0xFFFF0000u);  // the read waited for the presented frame
    EXPECT_FALSE(device->CompletePresent());

    DeviceTexture* texture = device->CreateTexture(4, 4, 1, 0, DEVFMT_A8R8G8B8, DEVPOOL_MANAGED);
    DeviceSurface* target = device->CreateRenderTarget(8, 8, DEVFMT_A8R8G8B8, 0, true);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(target, nullptr);
    DevicePresentParams params{};
    params.backBufferWidth = Size;
    params.backBufferHeight = Size;
    params.windowed = 1;
    params.presentationInterval = DEVPRESENT_INTERVAL_IMMEDIATE;
    struct Case {
        const char* what;
        std::function<void()> then;
        bool stillOwed;
    };
    const uint32_t texels[16] = {};
    const std::vector<Case> cases = {
        // What does not touch a picture leaves the wait where it is.
        {"state, targets and uploads", [&] {
             device->SetRenderState(DEVRS_ALPHABLENDENABLE, 1);
             device->SetRenderState(DEVRS_ALPHABLENDENABLE, 0);
             device->SetRenderTarget(0, target);
             device->SetRenderTarget(0, device->BackBuffer());
             device->SetViewport(DeviceViewport{0, 0, Size, Size, 0, 1});
             device->SetTexture(0, texture);
             device->SetTexture(0, nullptr);
             texture->Write(DeviceRect{0, 0, 4, 4}, texels, 16);
         }, true},
        {"clear", [&] { device->Clear(DEVCLEAR_TARGET, 0xFF00FF00, 1.0f, 0); }, false},
        {"draw", [&] { Quad(-1, -1, 0, 0, 0.5f, 0xFF0000FF); }, false},
        {"read-back", [&] { BackPixel(0, 0); }, false},
        {"copy between surfaces", [&] { device->StretchRect(device->BackBuffer(), nullptr, target, nullptr, false); },
         false},
        {"reset", [&] { ASSERT_TRUE(device->Reset(&params)); }, false},
        {"resize", [&] {
             params.backBufferWidth = Size / 2;
             ASSERT_TRUE(device->Reset(&params));
             params.backBufferWidth = Size;
             ASSERT_TRUE(device->Reset(&params));
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(device->Present());
        c.then();
        EXPECT_EQ(device->CompletePresent(), c.stillOwed);
        EXPECT_FALSE(device->CompletePresent());
    }
    delete target;
    delete texture;

    // The picture presented last is the one read back, frame after frame
    // (the resets took the states back to the device's defaults).
    device->SetRenderState(DEVRS_LIGHTING, 0);
    device->SetRenderState(DEVRS_CULLMODE, DEVCULL_NONE);
    device->SetRenderState(DEVRS_ZENABLE, 0);
    for (uint32_t colour : {0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu}) {
        FullQuad(0.5f, colour);
        ASSERT_TRUE(device->Present());
        EXPECT_EQ(BackPixel(Size - 1, Size - 1), colour);
    }

    // Waiting at once, nothing is owed.
    GLPresentDefers = false;
    ASSERT_TRUE(device->Present());
    EXPECT_FALSE(device->CompletePresent());
    GLPresentDefers = true;
}

// A device let go with a present still owed waits for it and goes; a texture
// the engine still holds (and the device last drew with) is deleted after it.
TEST_F(GLBackEnd, ADeviceReleasedWithAPresentOwedGoesCleanly)
{
    DeviceTexture* texture = device->CreateTexture(4, 4, 1, 0, DEVFMT_A8R8G8B8, DEVPOOL_MANAGED);
    ASSERT_NE(texture, nullptr);
    device->SetTexture(0, texture);
    FullQuad(0.5f, 0xFFFF0000);
    ASSERT_TRUE(device->Present());
    delete platform;  // takes its device with it
    platform = nullptr;
    device = nullptr;
    delete texture;
}

}  // namespace
