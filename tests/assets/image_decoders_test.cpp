// PNG, JPEG and GIF files in memory become 0xAARRGGBB pixels; bad files fail
// cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <zlib.h>

#include "engine/base/memory_manager.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/image_decoders.h"
#include "tools/lib/archive_writer.h"

namespace {

ImageDescription Solid(int32_t w, int32_t h, uint32_t argb)
{
    return ImageDescription{w, h, std::vector<uint32_t>(size_t(w) * size_t(h), argb)};
}

std::vector<uint8_t> GreyJpeg(int32_t w, int32_t h, uint8_t grey)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(w);
    info.image_height = JDIMENSION(h);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(w), grey);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> file(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return file;
}

int GifWrite(GifFileType* file, const GifByteType* data, int n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(file->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// 2 x 1: index 0 (red, transparent by the control extension), index 1 (green).
std::vector<uint8_t> TwoPixelGif()
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* file = EGifOpen(&out, GifWrite, &error);
    GifColorType colours[2] = {{255, 0, 0}, {0, 255, 0}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EGifPutScreenDesc(file, 2, 1, 1, 0, map);
    GraphicsControlBlock gcb{0, false, 0, 0};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    ext[0] |= 1;  // transparency flag
    ext[3] = 0;   // transparent index
    EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    EGifPutImageDesc(file, 0, 0, 2, 1, false, nullptr);
    GifPixelType line[2] = {0, 1};
    EGifPutLine(file, line, 2);
    EGifCloseFile(file, &error);
    GifFreeMapObject(map);
    return out;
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

TEST_F(ImageDecoders, AnImageBeyondTheSizeLimitIsRefused)
{
    // Refused from the header, before any pixel memory is taken: a side over
    // 16384, or more than 64 M pixels on sides that are each allowed.
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        uint32_t* (*decode)(const uint8_t*, int32_t, int32_t*, int32_t*);
    } cases[] = {
        {"png 20000 x 1", PngClaiming(20000, 1), PNG_DecodeMemory},
        {"png 9000 x 8000", PngClaiming(9000, 8000), PNG_DecodeMemory},
        {"jpeg 12850 x 12850", JpegClaiming(12850, 12850), JPEG_DecodeMemory},
        {"jpeg 20000 x 8", JpegClaiming(20000, 8), JPEG_DecodeMemory},
        {"gif 9000 x 8000", GifClaiming(9000, 8000), GIF_DecodeMemory},
        {"gif 16385 x 1", GifClaiming(16385, 1), GIF_DecodeMemory},
    };
    for (const auto& c : cases) {
        int32_t w = 0, h = 0;
        EXPECT_EQ(c.decode(c.file.data(), int32_t(c.file.size()), &w, &h), nullptr) << c.what;
        EXPECT_EQ(Image_DecodeMemory(c.file.data(), int32_t(c.file.size()), &w, &h), nullptr) << c.what;
    }
}

}  // namespace
