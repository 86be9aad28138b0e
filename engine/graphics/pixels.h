// Reading blocks of 32-bit pixels back from the screen, the current surface
// or any back-end texture; writing a block into a texture; copying
// rectangles between textures; grabbing a surface; and writing RGBA blocks
// as PNG files.
#pragma once

#include <cstdint>

#include "engine/graphics/display.h"

struct BackendTexture;
class TBitmap;

// A new block of the clipped size (width and height are reported back), or null.
uint32_t* Screen_ReadPixels(int32_t limitWidth, int32_t limitHeight, int32_t x, int32_t y, int32_t* width,
                            int32_t* height);
// A new block of exactly width x height, or null.
uint32_t* BackendTexture_ReadPixels(BackendTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height);
uint32_t* BackendTexture_ReadPixelsFwd(BackendTexture* texture, int32_t x, int32_t y, int32_t width,
                                       int32_t height);
void BackendTexture_WritePixels(const uint32_t* block, BackendTexture* texture, int32_t x, int32_t y, int32_t width,
                                int32_t height);
void BackendTexture_CopyRect(BackendTexture* dest, int32_t dx, int32_t dy, BackendTexture* source, int32_t sx,
                             int32_t sy, int32_t width, int32_t height);
// That rectangle of the surface as a new 32-bit bitmap the caller deletes;
// null without a device, for a missing surface or when nothing can be read.
TBitmap* Surface_GrabBitmap(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
// A new 32-bit bitmap with a copy of width x height pixels (rows packed); null for a bad size.
TBitmap* Bitmap_FromPixelBlock(const uint32_t* block, int32_t width, int32_t height);
// pixels: RGBA bytes, rows top first.
bool write_png_file(const char* name, const uint8_t* pixels, int32_t width, int32_t height);
