// In-memory bitmaps: BMP blocks, the loader of decoded pixels, and the
// 32-bit image operations run-time sprites and backgrounds are made with.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphics/bitmap32.h"
#include "engine/graphics/tbitmap.h"
#include "tests/support/address_space.h"
#include "tests/support/fresh_death_test_child.h"

namespace {

// A BMP file: 14-byte file header, 40-byte information header, an optional
// palette, then rows bottom-up of width * bytes (no padding needed for the
// widths used here).
std::vector<uint8_t> Bmp(int32_t width, int32_t height, uint16_t bits, const std::vector<uint8_t>& palette,
                         const std::vector<uint8_t>& rowsBottomUp)
{
    std::vector<uint8_t> f(54 + palette.size() + rowsBottomUp.size(), 0);
    auto put32 = [&](size_t at, int32_t v) { std::memcpy(&f[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&f[at], &v, 2); };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, int32_t(f.size()));
    put32(10, int32_t(54 + palette.size()));
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, bits);
    if (!palette.empty()) std::memcpy(&f[54], palette.data(), palette.size());
    std::memcpy(&f[54 + palette.size()], rowsBottomUp.data(), rowsBottomUp.size());
    return f;
}

uint32_t Pixel(TBitmap& b, int32_t x, int32_t y)
{
    uint8_t* row = nullptr;
    int32_t stride = 0;
    b.GetScanLine(y, &row, &stride);
    uint32_t p;
    std::memcpy(&p, row + x * 4, 4);
    return p;
}

TEST(Bitmaps, BmpFilesAreReadTopRowFirstAndPalettesBecome32Bits)
{
    // 24-bit, 2 x 2: bottom row blue, white; top row red, green (bytes blue, green, red).
    std::vector<uint8_t> rows = {255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0};
    TBitmap b;
    std::vector<uint8_t> file = Bmp(2, 2, 24, {}, rows);
    b.LoadFromStream(file.data(), file.size());
    ASSERT_EQ(b.GetPixelFormat(), BITMAP_FORMAT_24);
    std::unique_ptr<CBitmap32> opaque(CBitmap32::ConstructFromTBitmapKeyed(&b, false, false));
    ASSERT_TRUE(opaque->valid);
    EXPECT_EQ(opaque->pixels[0], 0xFFFF0000u);
    EXPECT_EQ(opaque->pixels[1], 0xFF00FF00u);
    EXPECT_EQ(opaque->pixels[2], 0xFF0000FFu);
    EXPECT_EQ(opaque->pixels[3], 0xFFFFFFFFu);
    // A 24-bit image is not a 32-bit one: the alpha-keeping conversion refuses it.
    EXPECT_FALSE(std::unique_ptr<CBitmap32>(CBitmap32::ConstructFromTBitmap(&b, false, false))->valid);

    // 8-bit palette, 3 x 1, with an index past the two palette entries.
    std::vector<uint8_t> palette = {0x10, 0x20, 0x30, 0, 0xAA, 0xBB, 0xCC, 0};
    std::vector<uint8_t> file8 = Bmp(3, 1, 8, palette, {1, 0, 9});
    TBitmap p;
    p.LoadFromStream(file8.data(), file8.size());
    ASSERT_EQ(p.GetPixelFormat(), BITMAP_FORMAT_32);
    EXPECT_EQ(Pixel(p, 0, 0), 0xFFCCBBAAu);
    EXPECT_EQ(Pixel(p, 1, 0), 0xFF302010u);
    EXPECT_EQ(Pixel(p, 2, 0), 0xFF000000u);

    // A copy keeps the pixels where they are, whether the block came from a file or was made here.
    TBitmap copy;
    copy.Assign(&p);
    EXPECT_EQ(Pixel(copy, 0, 0), 0xFFCCBBAAu);
}

TEST(Bitmaps, DamagedOrForeignStreamsLoadNothing)
{
    std::vector<uint8_t> good = Bmp(4, 4, 32, {}, std::vector<uint8_t>(64, 0x7F));
    std::vector<std::vector<uint8_t>> cases;
    cases.push_back({});                                       // empty
    cases.push_back({'P', 'K', 3, 4});                         // not a BMP
    cases.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 60));  // rows cut short
    std::vector<uint8_t> huge = good;
    int32_t big = 1 << 20;
    std::memcpy(&huge[18], &big, 4);                           // width far beyond the bytes
    cases.push_back(huge);
    std::vector<uint8_t> offset = good;
    int32_t far = 1 << 30;
    std::memcpy(&offset[10], &far, 4);                         // pixels beyond the end
    cases.push_back(offset);
    for (const auto& c : cases) {
        TBitmap b;
        b.LoadFromStream(c.data(), c.size());
        EXPECT_EQ(b.GetBlock(), nullptr);
        EXPECT_FALSE(std::unique_ptr<CBitmap32>(CBitmap32::ConstructFromTBitmapKeyed(&b, false, false))->valid);
    }
    TBitmap ok;
    ok.LoadFromStream(good.data(), good.size());
    EXPECT_NE(ok.GetBlock(), nullptr);
    EXPECT_EQ(ok.GetWidth(), 4);

    // An attached block whose header claims rows it does not hold is an empty image.
    auto* block = static_cast<uint8_t*>(MemoryManager_AllocBlock(BITMAP_BLOCK_HEADER, __FILE__, __LINE__, true));
    const int32_t at = BITMAP_BLOCK_HEADER, four = 4;
    std::memcpy(block + 8, &at, 4);
    std::memcpy(block + 16, &four, 4);
    std::memcpy(block + 20, &four, 4);
    TBitmap attached;
    attached.AttachBlock(block, BITMAP_BLOCK_HEADER);
    EXPECT_EQ(attached.GetBlock(), nullptr);
    EXPECT_EQ(attached.GetWidth(), 0);
    // Negative sides give no rows (they would lie before the block).
    TBitmap negative;
    negative.SetWidth(-4);
    negative.SetHeight(-5);
    uint8_t* row = nullptr;
    int32_t stride = 1;
    EXPECT_EQ(negative.GetScanLine(0, &row, &stride), nullptr);
    EXPECT_EQ(row, nullptr);
    EXPECT_EQ(negative.GetBlock(), nullptr);
}

#ifndef KW_TEST_UNDER_ASAN
// In a child: loads an 8-bit BMP of 32768 x 16384 pixels (its rows, 512 MiB,
// are untouched zero pages) and ends with 0 when nothing was loaded. As 32
// bits its pixels would take 2 GiB, more than a block's 32-bit size holds.
void LoadAPaletteImageTooLargeFor32Bits()
{
    const int32_t width = 32768, height = 16384;
    const size_t size = 54 + size_t(width) * size_t(height);
    auto* file = static_cast<uint8_t*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (file == MAP_FAILED) std::_Exit(3);
    const std::vector<uint8_t> header = Bmp(width, height, 8, {}, {});
    std::memcpy(file, header.data(), header.size());
    LimitAddressSpaceToOneGiBMore();
    TBitmap b;
    b.LoadFromStream(file, size);
    std::_Exit(b.GetBlock() == nullptr && b.GetWidth() == 0 ? 0 : 1);
}
#endif

// A palette image whose 32-bit form a block cannot hold is not loaded: its
// size would wrap around in the block's 32-bit size field. The row needs half
// a gigabyte of memory for the copy of the file's rows.
TEST(Bitmaps, APaletteImageTooLargeFor32BitsLoadsNothing)
{
#ifndef KW_TEST_UNDER_ASAN  // no address-space limit holds under AddressSanitizer
    FreshDeathTestChild fresh;
    EXPECT_EXIT(LoadAPaletteImageTooLargeFor32Bits(), testing::ExitedWithCode(0), "");
#endif
}

TEST(Bitmaps, LoaderHandsOutOneImageWithItsAlpha)
{
    uint32_t pixels[6] = {0x80112233u, 0xFF445566u, 0x00000000u, 1, 2, 3};
    std::unique_ptr<BitmapLoader> loader(BitmapLoader_Create(pixels, 3, 2));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetCount(), 1);
    EXPECT_EQ(loader->CreateBitmap(1), nullptr);
    // Only an index at or past the count gives none: below it is the one image.
    EXPECT_NE(std::unique_ptr<TBitmap>(loader->CreateBitmap(-1)), nullptr);
    std::unique_ptr<TBitmap> image(loader->CreateBitmap(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 2);
    EXPECT_EQ(image->GetStride(), 12);
    std::unique_ptr<CBitmap32> kept(CBitmap32::ConstructFromTBitmapOptions(image.get(), false, false, true));
    EXPECT_EQ(std::memcmp(kept->pixels, pixels, sizeof pixels), 0);
    std::unique_ptr<CBitmap32> opaque(CBitmap32::ConstructFromTBitmapOptions(image.get(), false, false, false));
    EXPECT_EQ(opaque->pixels[0], 0xFF112233u);
    EXPECT_EQ(opaque->pixels[2], 0xFF000000u);
    EXPECT_EQ(BitmapLoader_Create(pixels, 0, 2), nullptr);

    // Out to the PNG writer's byte order: red, green, blue, alpha.
    std::unique_ptr<TBitmap> out(kept->ToTBitmap());
    uint8_t* row = nullptr;
    int32_t stride = 0;
    out->GetScanLine(0, &row, &stride);
    EXPECT_EQ(row[0], 0x11);
    EXPECT_EQ(row[1], 0x22);
    EXPECT_EQ(row[2], 0x33);
    EXPECT_EQ(row[3], 0x80);
}

TEST(Bitmaps, ImageOperationsOfThe32BitBitmap)
{
    std::unique_ptr<CBitmap32> filled(CBitmap32::ConstructFilled(0, -5, 0x0000FF));
    EXPECT_EQ(filled->width, 1);
    EXPECT_EQ(filled->height, 1);
    EXPECT_EQ(filled->pixels[0], 0xFFFF0000u);

    std::unique_ptr<CBitmap32> ten(CBitmap32::ConstructFilled(10, 10, 0));
    EXPECT_FALSE(std::unique_ptr<CBitmap32>(CBitmap32::ConstructPart(*ten, 5, 5, 6, 1))->valid);
    for (int i = 0; i < 100; ++i) ten->pixels[i] = 0;
    ten->pixels[3 * 10 + 2] = 0xFF000000u;
    ten->pixels[5 * 10 + 7] = 0x01000000u;
    BitmapBounds b = ten->OpaqueBounds();
    EXPECT_EQ(b.left, 2);
    EXPECT_EQ(b.top, 3);
    EXPECT_EQ(b.right, 7);
    EXPECT_EQ(b.bottom, 5);

    std::unique_ptr<CBitmap32> four(CBitmap32::ConstructFilled(4, 4, 0xFFFFFF));
    four->pixels[1 * 4 + 1] = 0x00FFFFFFu;
    four->SmoothEdges();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1) continue;
            EXPECT_EQ(four->pixels[y * 4 + x] >> 24, 223u) << x << "," << y;
        }
    EXPECT_EQ(four->pixels[3 * 4 + 3] >> 24, 255u);

    // Alpha from another image's brightness, never raised; over the common area only.
    std::unique_ptr<CBitmap32> target(CBitmap32::ConstructFilled(3, 1, 0x302010));
    target->pixels[2] = 0x40102030u;
    std::unique_ptr<CBitmap32> mask(CBitmap32::ConstructFilled(2, 1, 0));
    mask->pixels[0] = 0xFF3060F0u;  // (0x30 + 0x60 + 0xF0) / 3 = 0x80
    target->SetAlphaFromBrightness(*mask);
    EXPECT_EQ(target->pixels[0], 0x80102030u);
    EXPECT_EQ(target->pixels[1], 0x00102030u);
    EXPECT_EQ(target->pixels[2], 0x40102030u);

    CBitmap32 empty;
    empty.Assign(target.get());
    EXPECT_TRUE(empty.valid);
    empty.Assign(nullptr);
    EXPECT_FALSE(empty.valid);
    EXPECT_EQ(empty.pixels, nullptr);
}

TEST(Bitmaps, GradientsMixPerChannelWithoutReachingTheEndColour)
{
    struct Case {
        int32_t kind, w, h;
        std::vector<uint32_t> blues;  // the blue byte of each pixel, rows top first
    };
    // From black to white; every channel carries the same mix.
    const Case cases[] = {
        {0, 4, 1, {0, 64, 128, 191}},
        {1, 1, 4, {0, 64, 128, 191}},
        {4, 4, 1, {0, 128, 128, 0}},
        {5, 1, 4, {0, 128, 128, 0}},
        {2, 4, 4, {0, 0, 0, 0, 0, 128, 128, 0, 0, 128, 128, 0, 0, 0, 0, 0}},
        {9, 2, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CBitmap32> g(CBitmap32::ConstructGradient(c.w, c.h, 0x000000, 0xFFFFFF, c.kind));
        ASSERT_TRUE(g->valid);
        for (size_t i = 0; i < c.blues.size(); ++i) {
            EXPECT_EQ(g->pixels[i] & 0xFF, c.blues[i]) << "kind " << c.kind << " pixel " << i;
            EXPECT_EQ(g->pixels[i] >> 24, 0xFFu);
        }
    }
    // Red in the engine colour's low byte comes out as the device's red.
    std::unique_ptr<CBitmap32> red(CBitmap32::ConstructGradient(2, 1, 0x0000FF, 0x0000FF, 0));
    EXPECT_EQ(red->pixels[0], 0xFFFF0000u);
    // The ellipse: the corners keep the first colour, the centre is painted
    // last. A pixel is inside a ring when its centre is, so the rings are
    // symmetric: (3, 3) mirrors (4, 4), and (6, 6) is outside the first ring
    // as (1, 1) is (by their top-left corners, 128 and 64).
    std::unique_ptr<CBitmap32> e(CBitmap32::ConstructGradient(8, 8, 0x000000, 0xFFFFFF, 3));
    const struct {
        int32_t x, y;
        uint32_t blue;
    } ellipse[] = {{0, 0, 0}, {4, 4, 191}, {3, 3, 191}, {1, 1, 0}, {6, 6, 0}};
    for (const auto& p : ellipse) EXPECT_EQ(e->pixels[p.y * 8 + p.x] & 0xFF, p.blue) << p.x << "," << p.y;
}

}  // namespace
