// Back-end textures on the null device: allocated sizes, raw texture pages and
// the render-target stack's depth.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/graphics/backend_texture.h"
#include "engine/graphics/device_globals.h"
#include "tests/graphics/null_fixture.h"

namespace {

using BackendTextures = NullGraphicsTest;

TEST_F(BackendTextures, SidesRoundUpToPowersOfTwoUnderTheLimitUnlessCreatedOnDemand)
{
    struct Case {
        int32_t width, height, limit;
        bool onDemand;
        int32_t allocatedWidth, allocatedHeight;
    };
    const DeviceCaps savedCaps = device->caps;
    const bool savedOnDemand = TexturesOnDemand;
    for (const Case& c : {Case{200, 100, 0, false, 256, 128}, Case{5000, 1, 4096, false, 4096, 1},
                          Case{9000, 3, 0, false, 8192, 4}, Case{200, 100, 0, true, 200, 100}}) {
        device->caps.maxTextureWidth = device->caps.maxTextureHeight = c.limit;
        TexturesOnDemand = c.onDemand;
        BackendTexture* texture = BackendTexture_Create(c.width, c.height, 1, 0, TEXKIND_ARGB);
        ASSERT_NE(texture, nullptr) << c.width;
        EXPECT_EQ(texture->width, c.allocatedWidth) << c.width;
        EXPECT_EQ(texture->height, c.allocatedHeight) << c.width;
        BackendTexture_Free(texture);
    }
    device->caps = savedCaps;
    TexturesOnDemand = savedOnDemand;
}

std::vector<uint8_t> RawPage(uint32_t kind, std::vector<uint8_t> pixels)
{
    std::vector<uint8_t> page = {'R', 'A', 'W', ' ', 1, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 4; ++i) page.push_back(uint8_t(kind >> (8 * i)));
    page.insert(page.end(), pixels.begin(), pixels.end());
    return page;
}

// The page's pixels reach the texture converted: 32-bit R, G, B, A as B, G,
// R, A and 16-bit RGBA nibbles as ARGB (read from the kept page of a texture
// made on demand; the archive's own bytes stay as they are).
TEST_F(BackendTextures, RawPagesConvertTheirPixelsAndRefuseUnknownKinds)
{
    const bool savedOnDemand = TexturesOnDemand;
    TexturesOnDemand = true;
    TextureImageInfo info{};
    std::vector<uint8_t> sixteen = RawPage(1, {0x34, 0x12});
    BackendTexture* texture = BackendTexture_CreateFromImage(sixteen.data(), int32_t(sixteen.size()), &info, 0);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->sourceData, nullptr);
    uint16_t word;
    std::memcpy(&word, texture->sourceData + 16, 2);
    EXPECT_EQ(word, 0x4321);
    EXPECT_EQ(info.bitsPerPixel, 16);
    EXPECT_EQ(info.formatKind, 11);
    BackendTexture_Free(texture);

    std::vector<uint8_t> full = RawPage(0, {1, 2, 3, 4});
    texture = BackendTexture_CreateFromImage(full.data(), int32_t(full.size()), &info, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(texture->sourceData + 16, texture->sourceData + 20),
              (std::vector<uint8_t>{3, 2, 1, 4}));
    EXPECT_EQ(info.bitsPerPixel, 32);
    BackendTexture_Free(texture);
    TexturesOnDemand = savedOnDemand;

    std::vector<uint8_t> unknown = RawPage(2, {0, 0, 0, 0});
    EXPECT_EQ(BackendTexture_CreateFromImage(unknown.data(), int32_t(unknown.size()), &info, 0), nullptr);
}

TEST_F(BackendTextures, TheRenderTargetStackHoldsEightLevels)
{
    for (int32_t level = 0; level < RENDER_TARGET_LEVELS; ++level) EXPECT_TRUE(RenderTarget_Push()) << level;
    EXPECT_FALSE(RenderTarget_Push());
    EXPECT_EQ(RenderTargetDepth, RENDER_TARGET_LEVELS);
    for (int32_t level = 0; level < RENDER_TARGET_LEVELS; ++level) EXPECT_TRUE(RenderTarget_Pop()) << level;
    EXPECT_FALSE(RenderTarget_Pop());
    EXPECT_EQ(RenderTargetDepth, 0);
}

}  // namespace
