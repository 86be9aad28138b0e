#include "engine/graphics/pixels.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/neighbours.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/tbitmap.h"

namespace {

// The common preamble of every read, write and copy.
bool Ready()
{
    Batch_Submit();
    DeviceDisplayMode mode;
    return GfxDevice && GfxDevice->GetDisplayMode(&mode);
}

uint32_t* NewBlock(int32_t width, int32_t height, bool clear)
{
    return static_cast<uint32_t*>(
        MemoryManager_AllocBlock(static_cast<size_t>(width) * height * 4, __FILE__, __LINE__, clear));
}

// Copies a rectangle of a surface through a temporary lockable target into a new block.
uint32_t* ReadThroughTemporary(DeviceSurface* source, int32_t x, int32_t y, int32_t width, int32_t height,
                               int32_t tempWidth, int32_t tempHeight, bool clear)
{
    DeviceSurface* temp = GfxDevice->CreateRenderTarget(tempWidth, tempHeight, DEVFMT_A8R8G8B8, 0, true);
    if (!temp) return nullptr;
    DeviceRect from{x, y, x + width, y + height}, to{0, 0, width, height};
    uint32_t* block = nullptr;
    DeviceLockedRect locked;
    if (GfxDevice->StretchRect(source, &from, temp, &to, true) && temp->Lock(&locked, nullptr, DEVLOCK_READONLY)) {
        block = NewBlock(width, height, clear);
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(block + static_cast<size_t>(row) * width,
                        static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(row) * locked.pitch,
                        static_cast<size_t>(width) * 4);
        temp->Unlock();
    }
    delete temp;
    return block;
}

int32_t RoundUp8(int32_t v)
{
    return (v + 7) & ~7;
}

// The bytes libpng makes, kept until the file is written whole.
struct PngFile {
    std::vector<uint8_t> bytes;
};

void WriteData(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<PngFile*>(png_get_io_ptr(png));
    out->bytes.insert(out->bytes.end(), data, data + length);
}

void FlushData(png_structp)
{
}

}  // namespace

uint32_t* Screen_ReadPixels(int32_t limitWidth, int32_t limitHeight, int32_t x, int32_t y, int32_t* width,
                            int32_t* height)
{
    if (!Ready()) return nullptr;
    auto clip = [&](int32_t limitW, int32_t limitH) {
        if (x < 0) x = 0;
        if (x + *width > limitW) *width = limitW - x;
        if (y < 0) y = 0;
        if (y + *height > limitH) *height = limitH - y;
    };
    clip(limitWidth, limitHeight);
    if (*width <= 0 || *height <= 0) return nullptr;
    DeviceSurface* source = nullptr;
    if (SurfaceTargetIds[0] == -1) {
        source = GfxDevice->BackBuffer();
    } else if (SurfaceRecord* record = Surface_Find(SurfaceTargetIds[0])) {
        BackendTexture* texture = Texture_GetHandle(record->textureId);
        if (texture) BackendTexture_Ensure(texture);
        source = texture ? texture->surface : nullptr;
    }
    if (!source) return nullptr;
    clip(source->Width(), source->Height());
    if (*width <= 0 || *height <= 0) return nullptr;
    return ReadThroughTemporary(source, x, y, *width, *height, RoundUp8(*width), RoundUp8(*height), false);
}

uint32_t* BackendTexture_ReadPixels(BackendTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!texture || width <= 0 || height <= 0 || !Ready()) return nullptr;
    BackendTexture_Ensure(texture);
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    int32_t cw = width < texture->width - x ? width : texture->width - x;
    int32_t ch = height < texture->height - y ? height : texture->height - y;
    if (cw <= 0 || ch <= 0 || !texture->texture) return nullptr;
    if (texture->flags & BTEX_POOL_MANAGED) {
        DeviceLockedRect locked;
        DeviceRect rect{x, y, x + cw, y + ch};
        if (!texture->texture->Lock(0, &locked, &rect, DEVLOCK_READONLY)) return nullptr;
        uint32_t* block = NewBlock(width, height, true);
        for (int32_t row = 0; row < ch; ++row)
            std::memcpy(block + static_cast<size_t>(row) * width,
                        static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(row) * locked.pitch,
                        static_cast<size_t>(cw) * 4);
        texture->texture->Unlock(0);
        return block;
    }
    if (texture->flags & BTEX_CHANGED) BackendTexture_ResolveTarget(texture);
    // Only the part inside the texture is copied; the rest of the block stays 0.
    DeviceSurface* temp = GfxDevice->CreateRenderTarget(width, height, DEVFMT_A8R8G8B8, 0, true);
    if (!temp) return nullptr;
    DeviceRect from{x, y, x + cw, y + ch}, to{0, 0, cw, ch};
    uint32_t* block = nullptr;
    DeviceLockedRect locked;
    if (GfxDevice->StretchRect(texture->surface, &from, temp, &to, true) &&
        temp->Lock(&locked, nullptr, DEVLOCK_READONLY)) {
        block = NewBlock(width, height, true);
        for (int32_t row = 0; row < ch; ++row)
            std::memcpy(block + static_cast<size_t>(row) * width,
                        static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(row) * locked.pitch,
                        static_cast<size_t>(cw) * 4);
        temp->Unlock();
    }
    delete temp;
    return block;
}

uint32_t* BackendTexture_ReadPixelsFwd(BackendTexture* texture, int32_t x, int32_t y, int32_t width,
                                       int32_t height)
{
    return BackendTexture_ReadPixels(texture, x, y, width, height);
}

void BackendTexture_WritePixels(const uint32_t* block, BackendTexture* texture, int32_t x, int32_t y, int32_t width,
                                int32_t height)
{
    if (!texture || !block || width < 1 || height < 1 || !Ready()) return;
    BackendTexture_Ensure(texture);
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    int32_t cw = width < texture->width - x ? width : texture->width - x;
    int32_t ch = height < texture->height - y ? height : texture->height - y;
    if (cw <= 0 || ch <= 0 || !texture->texture) return;
    if (texture->flags & BTEX_POOL_MANAGED) {
        DeviceLockedRect locked;
        DeviceRect rect{x, y, x + cw, y + ch};
        if (!texture->texture->Lock(0, &locked, &rect, 0)) return;
        for (int32_t row = 0; row < ch; ++row)
            std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(row) * locked.pitch,
                        block + static_cast<size_t>(row) * width, static_cast<size_t>(cw) * 4);
        texture->texture->Unlock(0);
        return;
    }
    DeviceSurface* temp = GfxDevice->CreateRenderTarget(width, height, DEVFMT_A8R8G8B8, 0, true);
    if (!temp) return;
    DeviceLockedRect locked;
    if (temp->Lock(&locked, nullptr, DEVLOCK_DISCARD)) {
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(row) * locked.pitch,
                        block + static_cast<size_t>(row) * width, static_cast<size_t>(width) * 4);
        temp->Unlock();
        DeviceRect from{0, 0, cw, ch}, to{x, y, x + cw, y + ch};
        GfxDevice->StretchRect(temp, &from, texture->surface, &to, true);
        texture->flags |= BTEX_CHANGED;
    }
    delete temp;
}

void BackendTexture_CopyRect(BackendTexture* dest, int32_t dx, int32_t dy, BackendTexture* source, int32_t sx,
                             int32_t sy, int32_t width, int32_t height)
{
    if (!dest || !source || !Ready()) return;
    BackendTexture_Ensure(dest);
    BackendTexture_Ensure(source);
    if (sx < 0) width += sx, dx -= sx, sx = 0;
    if (sy < 0) height += sy, dy -= sy, sy = 0;
    if (dx < 0) width += dx, sx -= dx, dx = 0;
    if (dy < 0) height += dy, sy -= dy, dy = 0;
    if (dx + width > dest->width) width = dest->width - dx;
    if (dy + height > dest->height) height = dest->height - dy;
    if (sx + width > source->width) width = source->width - sx;
    if (sy + height > source->height) height = source->height - sy;
    if (width <= 0 || height <= 0 || !source->surface || !dest->surface) return;
    DeviceRect from{sx, sy, sx + width, sy + height}, to{dx, dy, dx + width, dy + height};
    if (source == dest && from.left < to.right && to.left < from.right && from.top < to.bottom &&
        to.top < from.bottom) {
        // Within one surface onto pixels the rectangle itself covers, the
        // device's copy reads pixels it has already written and smears the
        // picture: the rectangle goes through a temporary target, so what
        // lands is the rectangle as it was.
        DeviceSurface* temp = GfxDevice->CreateRenderTarget(width, height, DEVFMT_A8R8G8B8, 0, false);
        const DeviceRect whole{0, 0, width, height};
        if (temp && GfxDevice->StretchRect(source->surface, &from, temp, &whole, true))
            GfxDevice->StretchRect(temp, &whole, dest->surface, &to, true);
        delete temp;
    } else {
        GfxDevice->StretchRect(source->surface, &from, dest->surface, &to, true);
    }
    dest->flags |= BTEX_CHANGED;
}

TBitmap* Bitmap_FromPixelBlock(const uint32_t* block, int32_t width, int32_t height)
{
    if (!block || width < 1 || height < 1) return nullptr;
    TBitmap* bitmap = TBitmap_Create();
    bitmap->SetPixelFormat(BITMAP_FORMAT_32);
    bitmap->SetWidth(width);
    bitmap->SetHeight(height);
    uint8_t* row = nullptr;
    int32_t stride = 0;
    if (!bitmap->GetScanLine(0, &row, &stride)) {
        delete bitmap;
        return nullptr;
    }
    for (int32_t y = 0; y < height; ++y) {
        bitmap->GetScanLine(y, &row, &stride);
        std::memcpy(row, block + size_t(y) * size_t(width), size_t(width) * 4);
    }
    bitmap->ReleaseScanLine();
    return bitmap;
}

TBitmap* Surface_GrabBitmap(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height)
{
    SurfaceRecord* record = GfxDevice ? Surface_Find(id) : nullptr;
    BackendTexture* texture = record ? Texture_GetHandle(record->textureId) : nullptr;
    if (!texture) return nullptr;
    Batch_Submit();
    uint32_t* block = BackendTexture_ReadPixels(texture, x, y, width, height);
    if (!block) return nullptr;
    TBitmap* bitmap = Bitmap_FromPixelBlock(block, width, height);
    MemoryManager_FreeBlock(block);
    return bitmap;
}

bool write_png_file(const char* name, const uint8_t* pixels, int32_t width, int32_t height)
{
    char path[2048];
    Path_MapToSaveArea(path, sizeof path, name);
    // The picture is made in memory and written whole at the end, as a file
    // handle opened for writing is, through the writer of every whole-file
    // save: written into the file as it was made, a save cut short (a full
    // disk, the game ended) left a cut picture in place of the old one.
    PngFile out;
    // libpng checks the version it was built with; this is the one it is asked for.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        RunnerConsole->Print("[write_png_file] png_create_write_struct failed\n");
        File_WriteWholeAt(path, nullptr, 0);
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        RunnerConsole->Print("[write_png_file] png_create_info_struct failed\n");
        png_destroy_write_struct(&png, nullptr);
        File_WriteWholeAt(path, nullptr, 0);
        return false;
    }
    auto** rows = static_cast<png_bytep*>(
        MemoryManager_AllocBlock(sizeof(png_bytep) * static_cast<size_t>(height > 0 ? height : 1), __FILE__, __LINE__,
                                 true));
    const char* volatile stage = "[write_png_file] Error during init_io\n";
    volatile bool ok = false;  // set past the error jump
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &out, WriteData, FlushData);
        stage = "[write_png_file] Error during writing header\n";
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        stage = "[write_png_file] Error during writing bytes";
        for (int32_t i = 0; i < height; ++i)
            rows[i] = const_cast<png_bytep>(pixels + static_cast<size_t>(i) * width * 4);
        png_write_image(png, rows);
        stage = "[write_png_file] Error during end of write";
        png_write_end(png, nullptr);
        ok = true;
    } else {
        RunnerConsole->Print("%s", stage);
    }
    MemoryManager_FreeBlock(rows);
    png_destroy_write_struct(&png, &info);
    // What was made is written, as the open file got it (its folders made).
    if (!File_WriteWholeAt(path, out.bytes.data(), uint32_t(out.bytes.size()))) ok = false;
    return ok;
}
