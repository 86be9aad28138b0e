// PNG, JPEG and GIF files in memory become 0xAARRGGBB pixels; bad files fail
// cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <zlib.h>

#include "engine/base/memory_manager.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/image_decoders.h"
#include "tests/support/image_files.h"
#include "tests/support/test_game.h"
#include "tools/lib/archive_writer.h"

namespace {

ImageDescription Solid(int32_t w, int32_t h, uint32_t argb)
{
    return ImageDescription{w, h, std::vector<uint32_t>(size_t(w) * size_t(h), argb)};
}

class ImageDecoders : public ::testing::Test {
protected:
    void TearDown() override
    {
        PNG_FreeCached();
        TextureScale = 1;
    }
};

TEST_F(ImageDecoders, PngPixelsComeBackAsArgbWords)
{
    ImageDescription image{2, 1, {0x80FF0000u, 0xFF00FF00u}};
    std::vector<uint8_t> file = ArchiveAssets_EncodePng(image);
    int32_t w = 0, h = 0;
    uint32_t* pixels = PNG_DecodeMemory(file.data(), int32_t(file.size()), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(pixels[0], 0x80FF0000u);
    EXPECT_EQ(pixels[1], 0xFF00FF00u);
    MemoryManager_FreeBlock(pixels);
}

TEST_F(ImageDecoders, PaletteAndGreyPngsGainAnAlphaChannel)
{
    // 2 x 2 palette image (red, blue) whose entry 0 is transparent.
    const uint8_t palette[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x03, 0x00, 0x00, 0x00, 0x45, 0x68, 0xFD, 0x16, 0x00, 0x00, 0x00, 0x06, 0x50, 0x4C, 0x54, 0x45, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x6C, 0xA1, 0xFD, 0x8E, 0x00, 0x00, 0x00, 0x01, 0x74, 0x52, 0x4E, 0x53, 0x00, 0x40, 0xE6, 0xD8, 0x66, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60, 0x60, 0x04, 0x42, 0x00, 0x00, 0x0C, 0x00, 0x03, 0x2B, 0x63, 0xCB, 0x50, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // 3 x 1 grey image 0, 128, 255 without alpha.
    const uint8_t grey[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x3E, 0x8B, 0x4B, 0x68, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x60, 0x68, 0xF8, 0x0F, 0x00, 0x02, 0x03, 0x01, 0x80, 0x24, 0x61, 0xF5, 0x97, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    int32_t w = 0, h = 0;
    uint32_t* pixels = PNG_DecodeMemory(palette, int32_t(sizeof palette), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0] >> 24, 0u);
    EXPECT_EQ(pixels[1], 0xFF0000FFu);
    MemoryManager_FreeBlock(pixels);
    pixels = PNG_DecodeMemory(grey, int32_t(sizeof grey), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 0xFF000000u);
    EXPECT_EQ(pixels[1], 0xFF808080u);
    EXPECT_EQ(pixels[2], 0xFFFFFFFFu);
    MemoryManager_FreeBlock(pixels);
}

TEST_F(ImageDecoders, ScaledPngsAreHalvedWhileTheTextureScaleAllows)
{
    struct Case {
        int32_t scale, w, h, outW, outH;
    } cases[] = {{2, 256, 256, 128, 128}, {4, 256, 256, 64, 64}, {2, 1, 300, 1, 300}, {1, 16, 8, 16, 8}};
    for (const Case& c : cases) {
        TextureScale = c.scale;
        std::vector<uint8_t> file = ArchiveAssets_EncodePng(Solid(c.w, c.h, 0xFF102030u));
        int32_t w = 0, h = 0;
        uint32_t* pixels = PNG_DecodeCached(file.data(), int32_t(file.size()), &w, &h, true);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(w, c.outW) << "scale " << c.scale;
        EXPECT_EQ(h, c.outH) << "scale " << c.scale;
        EXPECT_EQ(pixels[0], 0xFF102030u);
        PNG_FreeCached();
    }
    TextureScale = 4;
    std::vector<uint8_t> file = ArchiveAssets_EncodePng(Solid(100, 60, 0xFF000000u));
    int32_t w = 0, h = 0;
    EXPECT_TRUE(PNG_GetSize(file.data(), int32_t(file.size()), &w, &h, true));
    EXPECT_EQ(w, 25);
    EXPECT_EQ(h, 15);
}

TEST_F(ImageDecoders, GreyJpegAndTransparentGifIndex)
{
    std::vector<uint8_t> jpeg = GreyJpeg(8, 8, 0x80);
    int32_t w = 0, h = 0;
    uint32_t* pixels = JPEG_DecodeMemory(jpeg.data(), int32_t(jpeg.size()), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(pixels[0], 0xFF808080u);
    MemoryManager_FreeBlock(pixels);

    std::vector<uint8_t> gif = TwoPixelGif();
    pixels = Image_DecodeMemory(gif.data(), int32_t(gif.size()), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(pixels[0] >> 24, 0u);
    EXPECT_EQ(pixels[1], 0xFF00FF00u);
    MemoryManager_FreeBlock(pixels);
}

TEST_F(ImageDecoders, CorruptAndTruncatedFilesFailWithoutACrash)
{
    std::vector<std::vector<uint8_t>> files = {ArchiveAssets_EncodePng(Solid(32, 32, 0xFF123456u)), GreyJpeg(32, 32, 9),
                                               TwoPixelGif()};
    for (const std::vector<uint8_t>& file : files) {
        for (size_t cut : {size_t(3), size_t(12), file.size() / 2, file.size() - 1}) {
            std::vector<uint8_t> part(file.begin(), file.begin() + ptrdiff_t(cut));
            int32_t w = 0, h = 0;
            uint32_t* pixels = Image_DecodeMemory(part.data(), int32_t(part.size()), &w, &h);
            // A truncated JPEG may still decode (the library pads it); it must not crash.
            MemoryManager_FreeBlock(pixels);
        }
        std::vector<uint8_t> garbled = file;
        for (size_t i = 8; i < garbled.size(); i += 7) garbled[i] ^= 0x5A;
        int32_t w = 0, h = 0;
        MemoryManager_FreeBlock(Image_DecodeMemory(garbled.data(), int32_t(garbled.size()), &w, &h));
    }
    const uint8_t notAnImage[] = "plain text, not an image";
    int32_t w = 0, h = 0;
    EXPECT_EQ(Image_DecodeMemory(notAnImage, int32_t(sizeof notAnImage), &w, &h), nullptr);
    EXPECT_EQ(PNG_DecodeCached(notAnImage, int32_t(sizeof notAnImage), &w, &h, false), nullptr);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
}

// A small file of each kind whose header claims w x h.
std::vector<uint8_t> PngClaiming(uint32_t w, uint32_t h)
{
    std::vector<uint8_t> file = ArchiveAssets_EncodePng(Solid(4, 1, 0xFF000000u));
    for (int i = 0; i < 4; ++i) {
        file[size_t(16 + i)] = uint8_t(w >> (24 - 8 * i));
        file[size_t(20 + i)] = uint8_t(h >> (24 - 8 * i));
    }
    uint32_t crc = uint32_t(crc32(0, file.data() + 12, 17));
    for (int i = 0; i < 4; ++i) file[size_t(29 + i)] = uint8_t(crc >> (24 - 8 * i));
    return file;
}

std::vector<uint8_t> JpegClaiming(uint16_t w, uint16_t h)
{
    std::vector<uint8_t> file = GreyJpeg(8, 8, 128);
    for (size_t i = 0; i + 8 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] >= 0xC0 && file[i + 1] <= 0xC2) {  // start of frame
            file[i + 5] = uint8_t(h >> 8);
            file[i + 6] = uint8_t(h);
            file[i + 7] = uint8_t(w >> 8);
            file[i + 8] = uint8_t(w);
            break;
        }
    }
    return file;
}

std::vector<uint8_t> GifClaiming(uint16_t w, uint16_t h)
{
    std::vector<uint8_t> file = TwoPixelGif();
    file[6] = uint8_t(w);
    file[7] = uint8_t(w >> 8);
    file[8] = uint8_t(h);
    file[9] = uint8_t(h >> 8);
    return file;
}

// A grey PNG of one bit a pixel, all black: the tightest an honest PNG packs.
// With fewer rows of data than of picture it is cut short.
std::vector<uint8_t> OneBitBlackPng(uint32_t w, uint32_t h, uint32_t rows = 0)
{
    auto be32 = [](std::vector<uint8_t>& out, uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
    };
    auto chunk = [&](std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
        be32(out, uint32_t(body.size()));
        const size_t at = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), body.begin(), body.end());
        be32(out, uint32_t(crc32(0, out.data() + at, uInt(4 + body.size()))));
    };
    const std::vector<uint8_t> raw(size_t(rows ? rows : h) * (1 + (w + 7) / 8), 0);  // filter 0, black
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9);
    packed.resize(packedSize);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, header;
    be32(header, w);
    be32(header, h);
    header.insert(header.end(), {1, 0, 0, 0, 0});
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

// The file with bytes of no meaning put in after its header, so that it is
// long enough for the picture it claims: a private PNG chunk, JPEG comments,
// a GIF comment.
std::vector<uint8_t> Padded(std::vector<uint8_t> file, size_t bytes)
{
    std::vector<uint8_t> pad;
    size_t at = 0;
    if (file[0] == 0x89) {  // after IHDR
        at = 33;
        for (int shift = 24; shift >= 0; shift -= 8) pad.push_back(uint8_t(bytes >> shift));
        pad.insert(pad.end(), {'p', 'a', 'D', 'g'});
        pad.resize(pad.size() + bytes, 0x55);
        const uint32_t crc = uint32_t(crc32(0, pad.data() + 4, uInt(4 + bytes)));
        for (int shift = 24; shift >= 0; shift -= 8) pad.push_back(uint8_t(crc >> shift));
    } else if (file[0] == 0xFF) {  // after the start of image
        at = 2;
        for (size_t left = bytes; left > 0;) {
            const size_t n = std::min<size_t>(left, 65533);
            pad.insert(pad.end(), {0xFF, 0xFE, uint8_t((n + 2) >> 8), uint8_t(n + 2)});
            pad.resize(pad.size() + n, 0x55);
            left -= n;
        }
    } else {  // after the screen and its two colours
        at = 19;
        pad.insert(pad.end(), {0x21, 0xFE});
        for (size_t left = bytes; left > 0;) {
            const size_t n = std::min<size_t>(left, 255);
            pad.push_back(uint8_t(n));
            pad.resize(pad.size() + n, 0x55);
            left -= n;
        }
        pad.push_back(0);
    }
    file.insert(file.begin() + ptrdiff_t(at), pad.begin(), pad.end());
    return file;
}

// No side and no pixel count is refused as such: an honest file of any size
// decodes, a header whose data run short reads on where its decoder reads on,
// and only a picture out of proportion to the file's bytes is refused.
TEST_F(ImageDecoders, ImagesOfAnySizeDecodeAsFarAsTheirDataGo)
{
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        uint32_t* (*decode)(const uint8_t*, int32_t, int32_t*, int32_t*);
        int32_t w, h;  // 0: no image
        int64_t last;  // the last pixel; -1 not checked
    } cases[] = {
        {"png 16385 x 2", ArchiveAssets_EncodePng(Solid(16385, 2, 0xFF336699u)), PNG_DecodeMemory, 16385, 2,
         0xFF336699u},
        {"png 8192 x 8193, a bit a pixel", OneBitBlackPng(8192, 8193), PNG_DecodeMemory, 8192, 8193, 0xFF000000u},
        // The JPEG library pads what is missing; the screen beyond a GIF's frame is transparent.
        {"jpeg 20000 x 8 over data of 8 x 8", JpegClaiming(20000, 8), JPEG_DecodeMemory, 20000, 8, -1},
        {"gif 16385 x 1 over a frame of 2 x 1", GifClaiming(16385, 1), GIF_DecodeMemory, 16385, 1, 0x00000000u},
        // libpng fails a read past the end of the data.
        {"png 20000 x 1 over data of 4 x 1", PngClaiming(20000, 1), PNG_DecodeMemory, 0, 0, 0},
        {"png 9000 x 8000", PngClaiming(9000, 8000), PNG_DecodeMemory, 0, 0, 0},
        {"jpeg 12850 x 12850", JpegClaiming(12850, 12850), JPEG_DecodeMemory, 0, 0, 0},
        {"gif 9000 x 8000", GifClaiming(9000, 8000), GIF_DecodeMemory, 0, 0, 0},
        // In proportion to their bytes, but 4 GB of pixels or more: the memory
        // manager has no such block.
        {"png 65536 x 16385", Padded(OneBitBlackPng(65536, 16385, 2), 130000), PNG_DecodeMemory, 0, 0, 0},
        {"jpeg 65500 x 65500", Padded(JpegClaiming(65500, 65500), 4200000), JPEG_DecodeMemory, 0, 0, 0},
        {"gif 65535 x 16385", Padded(GifClaiming(65535, 16385), 270000), GIF_DecodeMemory, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto decode : {c.decode, Image_DecodeMemory}) {
            int32_t w = 0, h = 0;
            uint32_t* pixels = decode(c.file.data(), int32_t(c.file.size()), &w, &h);
            if (c.w == 0) {
                EXPECT_EQ(pixels, nullptr);
                continue;
            }
            if (!pixels) {
                ADD_FAILURE() << "no image from " << c.file.size() << " bytes";
                continue;
            }
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
            if (c.last >= 0) {
                EXPECT_EQ(pixels[size_t(w) * size_t(h) - 1], uint32_t(c.last));
            }
            MemoryManager_FreeBlock(pixels);
        }
    }
}

// A few hundred bytes claiming a picture far larger than their data can
// hold: refused from the header with a message, before
// any pixel memory is taken or a row decoded. Real pictures of the same
// sizes, whose data is in proportion, still load.
TEST_F(ImageDecoders, ASmallFileClaimingAHugePictureIsRefusedWithAMessage)
{
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        std::string said;
    } claims[] = {
        {"jpeg 8192 x 8192", JpegClaiming(8192, 8192), "JPEG image refused: 8192x8192 pixels claimed by "},
        {"gif 9000 x 6976", GifClaiming(9000, 6976), "GIF image refused: 9000x6976 pixels claimed by "},
        {"png 8000 x 8000", PngClaiming(8000, 8000), "PNG image refused: 8000x8000 pixels claimed by "},
    };
    for (const auto& c : claims) {
        SCOPED_TRACE(c.what);
        ASSERT_LT(c.file.size(), 1000u);
        ConsoleCapture console;
        int32_t w = 0, h = 0;
        EXPECT_EQ(Image_DecodeMemory(c.file.data(), int32_t(c.file.size()), &w, &h), nullptr);
        EXPECT_NE(console.Runner().find(c.said + std::to_string(c.file.size()) + " bytes of data\n"), std::string::npos)
            << console.Runner();
    }

    // Uniform pictures, which their formats pack tightest.
    const std::vector<uint8_t> gif = TwoColourGif(3000, 1000, {0, 0, 255}, {0, 255, 0}, std::vector<GifPixelType>(3000, 1), false);
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        int32_t w, h;
        uint32_t first;
    } real[] = {
        {"jpeg 2048 x 1024", GreyJpeg(2048, 1024, 0x40), 2048, 1024, 0xFF404040u},
        {"gif 3000 x 1000", gif, 3000, 1000, 0xFF00FF00u},
        {"png 2048 x 1024", ArchiveAssets_EncodePng(Solid(2048, 1024, 0xFF102030u)), 2048, 1024, 0xFF102030u},
    };
    for (const auto& c : real) {
        SCOPED_TRACE(c.what);
        int32_t w = 0, h = 0;
        uint32_t* pixels = Image_DecodeMemory(c.file.data(), int32_t(c.file.size()), &w, &h);
        ASSERT_NE(pixels, nullptr) << c.file.size() << " bytes";
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(pixels[size_t(w) * size_t(h) - 1], c.first);
        MemoryManager_FreeBlock(pixels);
    }
}

// Arithmetic coding packs a uniform picture far tighter than Huffman coding:
// 2048 x 2048 or 4096 x 1024 in about 130 bytes, a valid file that the
// decoders' proportion check must not take for one claiming a huge picture.
// Its pixels are held as they are decoded: every row comes back.
TEST_F(ImageDecoders, ArithmeticCodedJpegsOfAnySizeDecode)
{
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        int32_t w, h;
    } rows[] = {
        {"2048 x 2048", GreyJpeg(2048, 2048, 0x40, true), 2048, 2048},
        {"4096 x 1024", GreyJpeg(4096, 1024, 0x40, true), 4096, 1024},
        {"2048 x 2048, progressive", GreyJpeg(2048, 2048, 0x40, true, true), 2048, 2048},
    };
    for (const auto& c : rows) {
        SCOPED_TRACE(c.what);
        int32_t w = 0, h = 0;
        uint32_t* pixels = Image_DecodeMemory(c.file.data(), int32_t(c.file.size()), &w, &h);
        if (!pixels) {
            ADD_FAILURE() << "no image from " << c.file.size() << " bytes";
            continue;
        }
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        const size_t count = size_t(c.w) * size_t(c.h);
        EXPECT_EQ(size_t(std::count(pixels, pixels + count, 0xFF404040u)), count);
        MemoryManager_FreeBlock(pixels);
    }
}

}  // namespace

namespace {

// A PNG put together chunk by chunk, so that each row's filter, the split of
// the image data and the chunks beside it are the test's choice.
struct PngParts {
    int32_t width = 0, height = 0;
    int32_t channels = 4;                 // 3 RGB, 4 RGBA
    std::vector<uint32_t> pixels;         // 0xAARRGGBB (alpha dropped for RGB)
    std::vector<uint8_t> filters;         // per row, cycled
    int32_t idatChunks = 1;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> before;  // chunks between IHDR and IDAT
    bool extraChunkBetweenIdats = false;
};

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
{
    const uint32_t length = uint32_t(body.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(length >> shift));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    const uint32_t crc = uint32_t(crc32(0, out.data() + typeAt, uInt(4 + body.size())));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(crc >> shift));
}

uint8_t Paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

std::vector<uint8_t> BuildPng(const PngParts& p)
{
    const size_t bpp = size_t(p.channels), rowBytes = size_t(p.width) * bpp;
    std::vector<uint8_t> raw, previous(rowBytes, 0);
    for (int32_t y = 0; y < p.height; ++y) {
        std::vector<uint8_t> row(rowBytes);
        for (int32_t x = 0; x < p.width; ++x) {
            const uint32_t argb = p.pixels[size_t(y) * size_t(p.width) + size_t(x)];
            const uint8_t rgba[4] = {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
            std::memcpy(&row[size_t(x) * bpp], rgba, bpp);
        }
        const uint8_t filter = p.filters[size_t(y) % p.filters.size()];
        raw.push_back(filter);
        for (size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0, b = y > 0 ? previous[i] : 0;
            const int c = i >= bpp && y > 0 ? previous[i - bpp] : 0;
            const int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? Paeth(a, b, c) : 0;
            raw.push_back(uint8_t(row[i] - predicted));
        }
        previous = row;
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9);
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    for (uint32_t side : {uint32_t(p.width), uint32_t(p.height)})
        for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(uint8_t(side >> shift));
    ihdr.insert(ihdr.end(), {8, uint8_t(p.channels == 4 ? 6 : 2), 0, 0, 0});
    PutChunk(out, "IHDR", ihdr);
    for (const auto& [type, body] : p.before) PutChunk(out, type.c_str(), body);
    const size_t piece = (packed.size() + size_t(p.idatChunks) - 1) / size_t(p.idatChunks);
    for (size_t at = 0; at < packed.size(); at += piece) {
        if (at > 0 && p.extraChunkBetweenIdats) PutChunk(out, "tEXt", {'a', 0, 'b'});
        PutChunk(out, "IDAT", std::vector<uint8_t>(packed.begin() + ptrdiff_t(at),
                                                   packed.begin() + ptrdiff_t(std::min(packed.size(), at + piece))));
    }
    PutChunk(out, "IEND", {});
    return out;
}

std::vector<uint32_t> Gradient(int32_t w, int32_t h, bool opaque)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t alpha = opaque ? 0xFFu : uint32_t((x * 37 + y * 11) & 0xFF);
            pixels.push_back(alpha << 24 | uint32_t((x * 29 + y * 3) & 0xFF) << 16 |
                             uint32_t((x * 7 ^ y * 13) & 0xFF) << 8 | uint32_t((x + y * 91) & 0xFF));
        }
    return pixels;
}

// Collects the bands of a banded read into the whole image.
struct CollectBands final : PngBandSink {
    bool Start(int32_t w, int32_t h) override
    {
        width = w;
        pixels.assign(size_t(w) * size_t(h), 0u);
        ++starts;
        return true;
    }
    bool Band(int32_t top, int32_t rows, const uint8_t* band) override
    {
        std::memcpy(pixels.data() + size_t(top) * size_t(width), band, size_t(rows) * size_t(width) * 4);
        return true;
    }
    int32_t width = 0, starts = 0;
    std::vector<uint32_t> pixels;
};

// Plain pages are read without libpng where the reader is sure of the file:
// every filter, RGB and RGBA, odd widths, the image data split over chunks.
// A file it leaves to libpng gives what libpng gives; a damaged one fails
// either way, and a banded read starts its sink once at most.
TEST_F(ImageDecoders, PlainPagesReadDirectlyGiveLibpngsPixels)
{
    const std::vector<uint8_t> gammaOfSrgb = {0, 0, 0xB1, 0x8F}, otherGamma = {0, 1, 0x86, 0xA0};
    struct Case {
        const char* name;
        PngParts parts;
        bool direct;    // read without libpng
        bool plain;     // a plain page at all
        bool readable = true;  // libpng reads it
    };
    auto parts = [](int32_t w, int32_t h, int32_t channels, std::vector<uint8_t> filters) {
        PngParts p;
        p.width = w;
        p.height = h;
        p.channels = channels;
        p.pixels = Gradient(w, h, channels == 3);
        p.filters = std::move(filters);
        return p;
    };
    std::vector<Case> cases = {
        {"rgba, each filter", parts(33, 9, 4, {0, 1, 2, 3, 4}), true, true},
        {"rgb, each filter", parts(7, 6, 3, {4, 3, 2, 1, 0}), true, true},
        {"one pixel", parts(1, 1, 4, {4}), true, true},
        {"a wide page in bands", parts(300, 260, 4, {2, 2, 4, 1, 3, 0}), true, true},
    };
    Case split{"data over five chunks", parts(16, 16, 4, {4, 2}), true, true};
    split.parts.idatChunks = 5;
    cases.push_back(split);
    Case srgb{"sRGB and its gamma", parts(8, 4, 4, {1}), true, true};
    srgb.parts.before = {{"sRGB", {0}}, {"gAMA", gammaOfSrgb}, {"pHYs", std::vector<uint8_t>(9, 1)}};
    cases.push_back(srgb);
    Case gamma{"another gamma", parts(8, 4, 4, {1}), false, false};
    gamma.parts.before = {{"gAMA", otherGamma}};
    cases.push_back(gamma);
    Case key{"a transparency key", parts(8, 4, 3, {1}), false, false};
    key.parts.before = {{"tRNS", {0, 1, 0, 2, 0, 3}}};
    cases.push_back(key);
    Case interrupted{"a chunk between the data chunks", parts(16, 16, 4, {2}), false, true, false};
    interrupted.parts.idatChunks = 3;
    interrupted.parts.extraChunkBetweenIdats = true;
    cases.push_back(interrupted);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = BuildPng(c.parts);
        const int32_t size = int32_t(file.size());
        EXPECT_EQ(PNG_PlainReadsDirectly(file.data(), size), c.direct);
        int32_t w = 0, h = 0, lw = 0, lh = 0;
        bool handled = false;
        uint32_t* plain = PNG_DecodePlain(file.data(), size, &w, &h, &handled);
        uint32_t* reference = PNG_DecodeMemory(file.data(), size, &lw, &lh);
        ASSERT_EQ(reference != nullptr, c.readable);
        const std::vector<uint32_t> expected(reference, reference + (reference ? size_t(lw) * size_t(lh) : 0));
        MemoryManager_FreeBlock(reference);
        if (c.readable) {
            EXPECT_EQ(expected, c.parts.pixels);
        }
        EXPECT_EQ(handled, c.plain);
        if (!c.plain || !c.readable) {
            EXPECT_EQ(plain, nullptr);
            continue;
        }
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(w, c.parts.width);
        EXPECT_EQ(h, c.parts.height);
        EXPECT_EQ(std::vector<uint32_t>(plain, plain + expected.size()), expected);
        MemoryManager_FreeBlock(plain);
        CollectBands bands;
        EXPECT_TRUE(PNG_DecodePlainBands(file.data(), size, &bands, &handled));
        EXPECT_EQ(bands.pixels, expected);
    }

    // Damage: a filter of no kind, a stream cut short, one that runs past the image.
    const PngParts base = parts(12, 8, 4, {2, 4});
    std::vector<uint8_t> badFilter = BuildPng([&] {
        PngParts p = base;
        p.filters = {2, 2, 2, 9};
        return p;
    }());
    std::vector<uint8_t> cut = BuildPng(base);
    std::vector<uint8_t> longer = BuildPng([&] {
        PngParts p = base;
        p.height = 9;
        p.pixels = Gradient(12, 9, false);
        return p;
    }());
    cut.erase(cut.end() - 12 - 20, cut.end() - 12);  // the data chunk's tail; its length now overstates it
    longer[16 + 7] = 8;                               // the header claims 8 rows of 9
    for (const std::vector<uint8_t>* file : {&badFilter, &cut}) {
        int32_t w = 0, h = 0;
        bool handled = false;
        EXPECT_EQ(PNG_DecodePlain(file->data(), int32_t(file->size()), &w, &h, &handled), nullptr);
        CollectBands bands;
        EXPECT_FALSE(PNG_DecodePlainBands(file->data(), int32_t(file->size()), &bands, &handled));
        EXPECT_LE(bands.starts, 1);
    }
    EXPECT_FALSE(PNG_PlainReadsDirectly(longer.data(), int32_t(longer.size())));
    int32_t w = 0, h = 0;
    bool handled = false;
    uint32_t* eight = PNG_DecodePlain(longer.data(), int32_t(longer.size()), &w, &h, &handled);
    ASSERT_NE(eight, nullptr);  // libpng takes the rows it needs and leaves the rest
    const std::vector<uint32_t> nine = Gradient(12, 9, false);
    EXPECT_EQ(std::vector<uint32_t>(eight, eight + 12 * 8), std::vector<uint32_t>(nine.begin(), nine.begin() + 12 * 8));
    MemoryManager_FreeBlock(eight);
}

}  // namespace
