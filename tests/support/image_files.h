// Small JPEG and GIF files made in memory through the encoders of the
// decoders' own libraries, for the tests of what decodes them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>

inline std::vector<uint8_t> GreyJpeg(int32_t w, int32_t h, uint8_t grey, bool arithmetic = false, bool progressive = false)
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
    info.arith_code = arithmetic ? TRUE : FALSE;
    if (progressive) jpeg_simple_progression(&info);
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

inline int GifWrite(GifFileType* file, const GifByteType* data, int n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(file->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// w x h in two colours: every row is `row` (indices 0 and 1); index 0 is
// transparent by the control extension where asked.
inline std::vector<uint8_t> TwoColourGif(int32_t w, int32_t h, GifColorType first, GifColorType second,
                                         std::vector<GifPixelType> row, bool firstTransparent)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* file = EGifOpen(&out, GifWrite, &error);
    GifColorType colours[2] = {first, second};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EGifPutScreenDesc(file, w, h, 1, 0, map);
    if (firstTransparent) {
        GraphicsControlBlock gcb{0, false, 0, 0};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        ext[0] |= 1;  // transparency flag
        ext[3] = 0;   // transparent index
        EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    EGifPutImageDesc(file, 0, 0, w, h, false, nullptr);
    for (int32_t y = 0; y < h; ++y) EGifPutLine(file, row.data(), w);
    EGifCloseFile(file, &error);
    GifFreeMapObject(map);
    return out;
}

// 2 x 1: index 0 (red, transparent by the control extension), index 1 (green).
inline std::vector<uint8_t> TwoPixelGif() { return TwoColourGif(2, 1, {255, 0, 0}, {0, 255, 0}, {0, 1}, true); }
