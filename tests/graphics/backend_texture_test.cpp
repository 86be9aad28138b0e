// Back-end textures on the null device: allocated sizes, raw texture pages and
// the render-target stack's depth.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/base/crc32.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/debug_overlay.h"
#include "engine/graphics/device_globals.h"
#include "engine/physics/particle_shapes.h"
#include "engine/runner/command_line.h"
#include "engine/world/archive.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/test_game.h"
#include "tools/lib/archive_writer.h"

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

// A PNG made on demand records its header's size through the header reader:
// divided by the texture scale at that time, format kind 6, 32 bits. A header
// the reader refuses (its checksum broken) prints "an error occured" and
// records -1. Its decoding at first use asks for the recorded size divided by
// the scale at that time, again after a flush: one recorded at scale 4 and
// used at scale 1 is decoded at its recorded size, not at its own.
TEST_F(BackendTextures, PngsMadeOnDemandRecordTheirHeaderSizeOverTheScale)
{
    const bool savedOnDemand = TexturesOnDemand;
    const int32_t savedScale = TextureScale;
    TexturesOnDemand = true;
    const ImageDescription image{100, 60, std::vector<uint32_t>(100 * 60, 0xFF336699u)};
    const std::vector<uint8_t> file = ArchiveAssets_EncodePng(image);
    std::vector<uint8_t> broken = file;
    broken[29] ^= 0xFF;  // the header chunk's checksum
    struct Case {
        const std::vector<uint8_t>* file;
        int32_t scaleAtCreation, width, height;
        const char* console;
        int32_t scaleAtUse, usedWidth, usedHeight;
    };
    const Case cases[] = {
        {&file, 1, 100, 60, "", 1, 100, 60},
        {&file, 4, 25, 15, "", 1, 25, 15},
        {&file, 1, 100, 60, "", 2, 50, 30},
        {&file, 2, 50, 30, "", 2, 25, 15},
        {&broken, 1, -1, -1, "ReadPNG :: a PNG error occured\nan error occured", 1, -1, -1},
    };
    for (const Case& c : cases) {
        TextureScale = c.scaleAtCreation;
        TextureImageInfo info{};
        ConsoleCapture console;
        BackendTexture* texture = BackendTexture_CreateFromImage(c.file->data(), int32_t(c.file->size()), &info, 0);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width, c.width) << c.scaleAtCreation;
        EXPECT_EQ(texture->height, c.height) << c.scaleAtCreation;
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.bitsPerPixel, 32);
        EXPECT_EQ(texture->formatKind, uint32_t(TEXKIND_ARGB));
        EXPECT_EQ(console.Runner(), c.console);
        TextureScale = c.scaleAtUse;
        for (int use = 0; use < 2 && c.width > 0; ++use) {
            BackendTexture_Ensure(texture);
            ASSERT_NE(texture->texture, nullptr);
            EXPECT_EQ(texture->width, c.usedWidth) << c.scaleAtCreation << " " << c.scaleAtUse << " use " << use;
            EXPECT_EQ(texture->height, c.usedHeight) << c.scaleAtCreation << " " << c.scaleAtUse << " use " << use;
            BackendTexture_Flush(texture);
        }
        BackendTexture_Free(texture);
    }
    TextureScale = savedScale;
    TexturesOnDemand = savedOnDemand;
}

// 16-bit pixels reach the system copy row by row at the texture's width, as
// 32-bit ones do: a 3 x 2 image on its 4 x 2 texture keeps its second row in
// the second row.
TEST_F(BackendTextures, SixteenBitRowsLandAtTheTexturesRowWidth)
{
    BackendTexture* texture = BackendTexture_Create(3, 2, 1, 0, TEXKIND_ARGB4444);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->width, 4);
    const uint16_t pixels[6] = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666};
    ASSERT_TRUE(BackendTexture_UpdatePixels(texture, 0, 3, 2, pixels));
    const auto* copy = reinterpret_cast<const uint16_t*>(texture->systemCopy);
    EXPECT_EQ(copy[0], 0x1111);
    EXPECT_EQ(copy[2], 0x3333);
    EXPECT_EQ(copy[4], 0x4444);
    EXPECT_EQ(copy[6], 0x6666);
    BackendTexture_Free(texture);
}

// An image wider than the device allows is no reason to go without a
// texture: the texture is capped at the limit, holds the part of the image
// that fits, and its texel size is that of the allocated texture; the record
// keeps the image's own size. A page records the image's size throughout.
TEST_F(BackendTextures, ImagesBeyondTheDeviceLimitAreCappedNotRefused)
{
    const DeviceCaps savedCaps = device->caps;
    device->caps.maxTextureWidth = device->caps.maxTextureHeight = 64;
    std::vector<uint32_t> pixels(100 * 10);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i);
    const int32_t id = Texture_CreateFromPixels(100, 10, pixels.data(), int32_t(pixels.size() * 4));
    BackendTexture* texture = Texture_GetHandle(id);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 64);
    EXPECT_EQ(texture->height, 16);
    const TextureRecord* r = Texture_Get(id);
    EXPECT_EQ(r->width, 100);
    EXPECT_EQ(r->height, 10);
    EXPECT_EQ(r->texelWidth, 1.0f / 64);
    EXPECT_EQ(r->texelHeight, 1.0f / 16);
    EXPECT_DOUBLE_EQ(Texture_GetWidthRatio(id), 100.0 / 64);
    EXPECT_EQ(texture->systemCopy[63], pixels[63]);
    EXPECT_EQ(texture->systemCopy[64 + 5], pixels[100 + 5]);
    Texture_Free(id);

    std::vector<uint8_t> page = {'R', 'A', 'W', ' ', 100, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    page.resize(page.size() + 100 * 4, 0xFF);
    const int32_t pageId = Texture_CreateFromPage(page.data(), int32_t(page.size()));
    ASSERT_NE(Texture_GetHandle(pageId), nullptr);
    EXPECT_EQ(Texture_GetHandle(pageId)->width, 64);
    EXPECT_EQ(Texture_Get(pageId)->width, 100);
    EXPECT_EQ(Texture_Get(pageId)->texelWidth, 1.0f / 100);
    Texture_Free(pageId);
    device->caps = savedCaps;
}

// The archive's pages through the texture module's own hook: the record keeps
// the page's flag bit, and in layers mode a page's mipmap count reaches its
// device texture with the flag that says the page gave it.
TEST_F(BackendTextures, ArchivePagesKeepTheirFlagBitAndInLayersModeTheirMipmapCount)
{
    std::vector<uint8_t> page = {'R', 'A', 'W', ' ', 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    page.resize(page.size() + 2 * 2 * 4, 0xFF);
    struct Case {
        uint32_t major;  // 2 and above: layers mode
        uint32_t flags, mipLevels;
        bool pageFlag;
        int32_t deviceMipLevels;
        bool mipFlag;
    } cases[] = {
        {2, 1, 3, true, 3, true},
        {2, 0, 0, false, 1, false},  // no count given: the texture's own
        {1, 1, 0, true, 1, false},   // without layers the record has no count
    };
    for (const Case& c : cases) {
        ArchiveDescription d = TestArchive_Basic();
        d.header.major = c.major;
        d.header.format = 13;
        d.texturePages = {{c.flags, c.mipLevels, page}};
        Archive_SetPageTextureCreator(Texture_CreatePageForArchive);
        const bool loaded = TestArchive_Load(d).walk;
        Archive_SetPageTextureCreator(nullptr);
        ASSERT_TRUE(loaded) << Archive_LastFault();
        ASSERT_EQ(PageTextureCount, 1);
        const int32_t id = PageTextureIds[0];
        ASSERT_NE(Texture_GetHandle(id), nullptr) << c.major << c.flags;
        EXPECT_EQ(Texture_Get(id)->pageFlag, c.pageFlag) << c.major << c.flags;
        EXPECT_EQ(Texture_GetHandle(id)->mipLevels, c.deviceMipLevels) << c.major << c.flags;
        EXPECT_EQ((Texture_GetHandle(id)->flags & BTEX_PAGE_MIP_LEVELS) != 0, c.mipFlag) << c.major << c.flags;
        Texture_Free(id);
        TestArchive_Unload();
    }
    // The bound an archive of more than 2 GiB gives a page past 31 bits still
    // lets the page be read.
    const int32_t far = Texture_CreatePageForArchive(page.data(), 0x80000000u, false, 0);
    EXPECT_NE(Texture_GetHandle(far), nullptr);
    Texture_Free(far);
}

// The PNG file with a gamma of 1.0 in place of the sRGB chunk the writer puts
// after the header: a kind of page the plain decoder leaves to the general one.
std::vector<uint8_t> WithLinearGamma(std::vector<uint8_t> png)
{
    if (png.size() > 46 && std::memcmp(&png[37], "sRGB", 4) == 0) png.erase(png.begin() + 33, png.begin() + 46);
    else ADD_FAILURE() << "the writer put no sRGB chunk after the header";
    std::vector<uint8_t> chunk = {0, 0, 0, 4, 'g', 'A', 'M', 'A', 0x00, 0x01, 0x86, 0xA0};
    const uint32_t crc = ~CRC32_Buffer(chunk.data() + 4, 8);
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(uint8_t(crc >> shift));
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    return png;
}

// With -compresstextures the pages decoded from image files are made in DXT5
// where the device keeps that format, at the file's own size whatever the
// texture scale; elsewhere, and for raw pages, the page is as without it. The
// page comes from the archive through the texture module and is made on its
// first bind, as a draw makes it.
TEST_F(BackendTextures, CompressedTexturesMakeDecodedPagesInDXT5WhereTheDeviceKeepsIt)
{
    auto png = [](int32_t w, int32_t h) {
        return ArchiveAssets_EncodePng(ImageDescription{w, h, std::vector<uint32_t>(size_t(w * h), 0xFF336699u)});
    };
    const std::vector<uint8_t> square = png(64, 32), odd = png(100, 60), linear = WithLinearGamma(square);
    std::vector<uint8_t> raw = {'R', 'A', 'W', ' ', 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    raw.resize(raw.size() + 2 * 2 * 4, 0xFF);
    struct Case {
        const char* what;
        const char* line;
        const std::vector<uint8_t>* page;
        bool offered, onDemand;
        int32_t scale;
        DeviceFormat format;
        int32_t width;
    } cases[] = {
        {"a page decoded at its first use", "-compresstextures", &square, true, false, 1, DEVFMT_DXT5, 64},
        {"a page of another kind decoded at its first use", "-compresstextures", &linear, true, false, 1,
         DEVFMT_DXT5, 64},
        {"a page decoded at load", "-compresstextures", &odd, true, false, 1, DEVFMT_DXT5, 128},
        {"a page made on demand, at its own size", "-compresstextures", &odd, true, true, 2, DEVFMT_DXT5, 100},
        {"a device without the format", "-compresstextures", &square, false, false, 1, DEVFMT_A8R8G8B8, 64},
        {"a raw page", "-compresstextures", &raw, true, false, 1, DEVFMT_A8R8G8B8, 2},
        {"without the option", "", &odd, true, false, 1, DEVFMT_A8R8G8B8, 128},
    };
    for (const Case& c : cases) {
        Runner_ParseCommandLine(c.line);
        device->offersCompressedFormats = c.offered;
        TexturesOnDemand = c.onDemand;
        TextureScale = c.scale;
        ArchiveDescription d = TestArchive_Basic();
        d.texturePages = {{0, 0, *c.page}};
        Archive_SetPageTextureCreator(Texture_CreatePageForArchive);
        const bool loaded = TestArchive_Load(d).walk;
        Archive_SetPageTextureCreator(nullptr);
        ASSERT_TRUE(loaded) << Archive_LastFault();
        BackendTexture* texture = Texture_GetHandle(PageTextureIds[0]);
        ASSERT_NE(texture, nullptr) << c.what;
        BackendTexture_Bind(0, texture);
        BackendTexture_Bind(0, nullptr);
        ASSERT_NE(texture->texture, nullptr) << c.what;
        EXPECT_EQ(texture->texture->Format(), c.format) << c.what;
        EXPECT_EQ(texture->width, c.width) << c.what;
        Texture_Free(PageTextureIds[0]);
        TestArchive_Unload();
        CompressTextures = TexturesOnDemand = false;
        TextureScale = 1;
        device->offersCompressedFormats = true;
        CommandLine_FreeAll();
    }
}

// The runner's own images (the particle shapes, the overlay's font) stand for
// images decoded from files: -compresstextures makes them DXT5 too, where the
// device keeps that format, made at once or on their first bind.
TEST_F(BackendTextures, CompressedTexturesMakeTheRunnersOwnImagesInDXT5)
{
    auto shape = [] {
        Particle_CreateShapeTextures();
        return Particle_ShapeTexture(7);
    };
    auto overlayFont = [] {
        DebugOverlay_Init();
        return BackendTextureList;  // the newest texture
    };
    auto release = [] {
        Particle_FreeShapeTextures();
        DebugOverlay_Free();
    };
    const struct Case {
        const char* what;
        const char* line;
        bool offered, onDemand;
        BackendTexture* (*make)();
        DeviceFormat format;
    } cases[] = {
        {"a particle shape", "-compresstextures", true, false, +shape, DEVFMT_DXT5},
        {"a particle shape made on demand", "-compresstextures", true, true, +shape, DEVFMT_DXT5},
        {"the overlay's font", "-compresstextures", true, false, +overlayFont, DEVFMT_DXT5},
        {"a device without the format", "-compresstextures", false, false, +shape, DEVFMT_A8R8G8B8},
        {"without the option", "", true, false, +shape, DEVFMT_A8R8G8B8},
        {"the overlay's font without the option", "", true, false, +overlayFont, DEVFMT_A8R8G8B8},
    };
    for (const Case& c : cases) {
        Runner_ParseCommandLine(c.line);
        device->offersCompressedFormats = c.offered;
        TexturesOnDemand = c.onDemand;
        BackendTexture* texture = c.make();
        ASSERT_NE(texture, nullptr) << c.what;
        BackendTexture_Bind(0, texture);
        BackendTexture_Bind(0, nullptr);
        ASSERT_NE(texture->texture, nullptr) << c.what;
        EXPECT_EQ(texture->texture->Format(), c.format) << c.what;
        release();
        CompressTextures = TexturesOnDemand = false;
        device->offersCompressedFormats = true;
        CommandLine_FreeAll();
    }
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
