// Sprites and backgrounds changed at run time from grabbed images, merged,
// given alpha from each other and saved; address loads finishing; the
// embedded-image list. On the recording null device.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/background.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/graphics/bitmap32.h"
#include "engine/graphics/image_decoders.h"
#include "engine/graphics/pixels.h"
#include "engine/graphics/tbitmap.h"
#include "engine/runtime/value.h"
#include "engine/services/async_requests.h"
#include "engine/services/ds_map.h"
#include "engine/services/file_io.h"
#include "engine/world/archive.h"
#include "tests/graphics/null_fixture.h"
#include "tests/support/error_capture.h"
#include "tools/lib/archive_writer.h"

namespace {

std::unique_ptr<TBitmap> Image(int32_t w, int32_t h, uint32_t argb)
{
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), argb);
    return std::unique_ptr<TBitmap>(Bitmap_FromPixelBlock(pixels.data(), w, h));
}

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class RuntimeImages : public NullGraphicsTest {
protected:
    void SetUp() override
    {
        NullGraphicsTest::SetUp();
        // Temporary image files are read only when listed, as a picked file would be.
        Path_AddToWhitelist(&ReadWhitelist, testing::TempDir().c_str(), true);
    }
    void TearDown() override
    {
        Path_ClearWhitelists();
        Sprite_ResetAll();
        Background_ResetAll();
        NullGraphicsTest::TearDown();
    }
};

TEST_F(RuntimeImages, FramesGrabbedIntoAnEmptySpriteTakeTheFirstCapturesSize)
{
    int32_t index = Sprite_CreateBlank();
    CSprite* s = Sprite_FromIndex(index);
    // Opaque capture kept with its alpha; the second is stretched to 4 x 2.
    std::unique_ptr<TBitmap> first = Image(4, 2, 0xFF112233u), second = Image(2, 1, 0x80445566u);
    ASSERT_TRUE(s->AppendBitmapFrame(first.get(), false, false, true));
    ASSERT_TRUE(s->AppendBitmapFrame(second.get(), false, false, true));
    EXPECT_EQ(s->frameCount, 2);
    EXPECT_EQ(s->bitmapCount, 2);
    EXPECT_EQ(s->width, 4);
    EXPECT_EQ(s->height, 2);
    EXPECT_EQ(s->bitmaps[1]->width, 4);
    EXPECT_EQ(s->bitmaps[1]->pixels[7], 0x80445566u);
    EXPECT_TRUE(Texture_IsValid(int32_t(s->GetFrameTexture(1))));
    EXPECT_STREQ(s->name, Sprite_GetName(index));

    // Keyed: opaque, the bottom-left colour removed.
    std::unique_ptr<TBitmap> keyed = Image(3, 3, 0xFF00FF00u);
    s->SetFromBitmap(keyed.get(), true, true, false, true, 1, 2, false);
    EXPECT_EQ(s->frameCount, 1);
    EXPECT_EQ(s->xorigin, 1);
    EXPECT_EQ(s->bitmaps[0]->pixels[4] >> 24, 0u);
    EXPECT_EQ(s->index, index);
    // A grab that gave nothing leaves the sprite without frames.
    s->SetFromBitmap(nullptr, true, false, false, true, 0, 0, false);
    EXPECT_EQ(s->frameCount, 0);
}

TEST_F(RuntimeImages, MergeAndAlphaNeedFramesOfTheirOwn)
{
    int32_t a = Sprite_CreateBlank(), b = Sprite_CreateBlank();
    CSprite* sa = Sprite_FromIndex(a);
    CSprite* sb = Sprite_FromIndex(b);
    std::unique_ptr<TBitmap> red = Image(4, 4, 0xFFFF0000u), grey = Image(2, 2, 0xFF303030u);
    for (int i = 0; i < 4; ++i) sa->AppendBitmapFrame(red.get(), false, false, true);
    sb->AppendBitmapFrame(grey.get(), false, false, true);

    // A one-frame source applies to all four frames.
    sa->SetAlphaFrom(*sb);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sa->bitmaps[i]->pixels[0], 0x30FF0000u) << i;
        EXPECT_EQ(sa->bitmaps[i]->pixels[15], 0xFFFF0000u) << i;  // outside the source's 2 x 2
    }
    // Merging stretches the source's frames to this size; merging with itself doubles it.
    sa->MergeFrom(*sb);
    EXPECT_EQ(sa->frameCount, 5);
    EXPECT_EQ(sa->bitmaps[4]->width, 4);
    sb->MergeFrom(*sb);
    EXPECT_EQ(sb->frameCount, 2);

    // A sprite whose frames are page regions has nothing to merge or change.
    CSprite* archive = new CSprite();
    archive->frameCount = 1;
    static TPageEntry entry{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0};
    static TPageEntry* list[1] = {&entry};
    archive->entries = list;
    int32_t c = Sprite_Append(archive);
    ErrorCapture errors;
    sa->MergeFrom(*archive);
    EXPECT_EQ(errors.Last(), "sprite_merge() requires the source sprite to have been duplicated");
    archive->MergeFrom(*sa);
    EXPECT_EQ(errors.Last(), "sprite_merge() requires the destination sprite to have been duplicated");
    archive->SetAlphaFrom(*sa);
    EXPECT_EQ(errors.Last(), "sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated");
    sa->SetAlphaFrom(*archive);
    EXPECT_EQ(errors.Last(), "sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated");
    EXPECT_EQ(errors.Count(), 4u);
    EXPECT_EQ(sa->frameCount, 5);
    EXPECT_FALSE(archive->AppendBitmapFrame(red.get(), false, false, true));
    EXPECT_EQ(archive->FrameToBitmap(0), nullptr);
    archive->entries = nullptr;  // borrowed: not the sprite's to free
    archive->frameCount = 0;
    Sprite_Remove(c);
}

TEST_F(RuntimeImages, SavedFramesAndStripsReadBackAsPng)
{
    int32_t index = Sprite_CreateBlank();
    CSprite* s = Sprite_FromIndex(index);
    std::unique_ptr<TBitmap> red = Image(3, 2, 0xFFFF0000u), blue = Image(3, 2, 0x800000FFu);
    s->AppendBitmapFrame(red.get(), false, false, true);
    s->AppendBitmapFrame(blue.get(), false, false, true);

    std::string frame = testing::TempDir() + "frame1.png", strip = testing::TempDir() + "strip.png";
    Path_AddToWhitelist(&WriteWhitelist, frame.c_str(), false);
    Path_AddToWhitelist(&WriteWhitelist, strip.c_str(), false);
    ASSERT_TRUE(Sprite_SaveFrame(index, 1, frame.c_str()));
    ASSERT_TRUE(Sprite_SaveStrip(index, strip.c_str()));
    EXPECT_FALSE(Sprite_SaveFrame(index, 2, frame.c_str()));
    EXPECT_FALSE(Sprite_SaveFrame(index, -1, frame.c_str()));

    int32_t w = 0, h = 0;
    std::vector<uint8_t> bytes = ReadAll(frame);
    uint32_t* pixels = PNG_DecodeMemory(bytes.data(), int32_t(bytes.size()), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(pixels[0], 0x800000FFu);
    MemoryManager_FreeBlock(pixels);
    bytes = ReadAll(strip);
    pixels = PNG_DecodeMemory(bytes.data(), int32_t(bytes.size()), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[5], 0x800000FFu);
    MemoryManager_FreeBlock(pixels);
}

std::string MapText(int32_t map, const char* key)
{
    RValue k;
    Value_MakeString(&k, key);
    CDS_MapElement* e = DsMap_Get(map)->Find(&k);
    Value_Free(&k);
    if (!e) return "<missing>";
    if (e->value.kind == VALUE_REAL) return std::to_string(int(e->value.real));
    return Value_StringText(&e->value);
}

TEST_F(RuntimeImages, AddressLoadsFillTheSlotAndAlwaysDeliverTheirMap)
{
    ImageDescription png{5, 2, std::vector<uint32_t>(10, 0xFF00FF00u)};
    std::vector<uint8_t> data = ArchiveAssets_EncodePng(png);
    struct Case {
        int32_t status;
        bool withData;
        const char* statusText;
        int32_t width;  // of the sprite afterwards
    };
    const Case cases[] = {{200, true, "0", 5}, {404, true, "0", 1}, {200, false, "-1", 1}};
    for (const Case& c : cases) {
        // What the sprite registry hands the web service for an address.
        int32_t index = Sprite_CreateBlank();
        struct Record {
            int32_t index, frames, originX, originY, options;
        };
        auto* record = static_cast<Record*>(MemoryManager_AllocBlock(sizeof(Record), __FILE__, __LINE__, true));
        *record = Record{index, 1, 0, 0, 1};
        HTTP_REQ_CONTEXT request;
        request.url = "https://example.invalid/a.png";
        request.httpStatus = c.status;
        if (c.withData) {
            request.body = static_cast<uint8_t*>(MemoryManager_AllocBlock(data.size(), __FILE__, __LINE__, false));
            std::memcpy(request.body, data.data(), data.size());
            request.bodySize = int32_t(data.size());
            request.received = int64_t(data.size());
        }
        int32_t map = -1;
        EXPECT_EQ(Sprite_Add(&request, record, &map), ASYNC_EVENT_IMAGE_LOADED);
        ASSERT_NE(DsMap_Get(map), nullptr);
        EXPECT_EQ(MapText(map, "filename"), "https://example.invalid/a.png");
        EXPECT_EQ(MapText(map, "id"), std::to_string(index));
        EXPECT_EQ(MapText(map, "http_status"), std::to_string(c.status));
        EXPECT_EQ(MapText(map, "status"), c.statusText);
        EXPECT_EQ(Sprite_FromIndex(index)->width, c.width);
        DsMap_Destroy(map);
        // The request's clean-up frees the record it carries.
        request.data = record;
        Sprite_FreeAsyncRequest(&request);
        EXPECT_EQ(request.data, nullptr);

        // The same for a background.
        int32_t bg = Background_CreateBlank();
        auto* bgRecord = static_cast<int32_t*>(MemoryManager_AllocBlock(8, __FILE__, __LINE__, true));
        bgRecord[0] = bg;
        EXPECT_EQ(Background_AddAsyncDone(&request, bgRecord, &map), ASYNC_EVENT_IMAGE_LOADED);
        EXPECT_EQ(MapText(map, "id"), std::to_string(bg));
        EXPECT_EQ(Background_GetWidth(bg), c.width == 5 ? 5 : 0);
        DsMap_Destroy(map);
        request.data = bgRecord;
        Background_FreeAsyncRequest(&request);
        EXPECT_EQ(request.data, nullptr);
        request.url = nullptr;
    }
}

TEST_F(RuntimeImages, BackgroundsFromColoursGradientsAndCopies)
{
    int32_t colour = Background_CreateBlank();
    Background_FromIndex(colour)->FillColour(0, 3, 0x0000FF, true);
    EXPECT_EQ(Background_GetWidth(colour), 1);
    EXPECT_EQ(Background_FromIndex(colour)->bitmap->pixels[0], 0xFFFF0000u);
    EXPECT_TRUE(Texture_IsValid(Background_FromIndex(colour)->textureId));

    int32_t gradient = Background_CreateBlank();
    Background_FromIndex(gradient)->FillGradient(4, 1, 0x000000, 0xFFFFFF, 0, false);
    EXPECT_EQ(Background_FromIndex(gradient)->bitmap->pixels[3], 0xFFBFBFBFu);

    // A copy of a run-time background has pixels and a texture of its own.
    ASSERT_TRUE(Background_CopyInto(colour, gradient));
    EXPECT_NE(Background_FromIndex(colour)->bitmap, Background_FromIndex(gradient)->bitmap);
    EXPECT_NE(Background_FromIndex(colour)->textureId, Background_FromIndex(gradient)->textureId);
    EXPECT_FALSE(Background_CopyInto(Background_GetCount(), gradient));
    EXPECT_FALSE(Background_CopyInto(colour, -1));

    // Alpha from another background's brightness; an image without pixels refuses.
    Background_FromIndex(colour)->SetAlphaFrom(*Background_FromIndex(gradient));
    EXPECT_EQ(Background_FromIndex(colour)->bitmap->pixels[3] >> 24, 0xBFu);
    int32_t empty = Background_CreateBlank();
    Background_FromIndex(colour)->SetAlphaFrom(*Background_FromIndex(empty));
    EXPECT_EQ(Background_FromIndex(colour)->bitmap->pixels[3] >> 24, 0xBFu);

    // Replacing from a file keeps the slot; a missing file or an address is false.
    std::string file = testing::TempDir() + "bg_replace.png";
    std::vector<uint8_t> png = ArchiveAssets_EncodePng(ImageDescription{2, 3, std::vector<uint32_t>(6, 0x80FFFFFFu)});
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    EXPECT_TRUE(Background_ReplaceFromFile(empty, file.c_str(), false, false, true));
    EXPECT_EQ(Background_GetWidth(empty), 2);
    EXPECT_EQ(Background_FromIndex(empty)->bitmap->pixels[0] >> 24, 0x80u);
    EXPECT_FALSE(Background_ReplaceFromFile(empty, (file + ".missing").c_str(), false, false, true));
    EXPECT_FALSE(Background_ReplaceFromFile(-1, file.c_str(), false, false, true));
    int32_t alpha = Background_CreateFromAlphaFile(file.c_str(), false);
    ASSERT_GE(alpha, 0);
    EXPECT_EQ(Background_FromIndex(alpha)->transparent, 1);
}

TEST_F(RuntimeImages, EmbeddedImagesAreFoundByWholeOrPartialName)
{
    // A small archive image: names, two page entries, then the chunk.
    std::vector<uint8_t> image(256, 0);
    std::memcpy(&image[16], "pt_shape_disk", 14);
    std::memcpy(&image[40], "xx_pt_shape_disk_big", 21);
    uint32_t chunk[8] = {1, 3, 16, 64, 0, 96, 40, 96};
    std::memcpy(&image[128], chunk, sizeof chunk);
    uint8_t* savedBase = ArchiveBase;
    uint32_t savedLength = ArchiveLength;
    ArchiveBase = image.data();
    ArchiveLength = uint32_t(image.size());
    ASSERT_TRUE(EmbeddedImage_LoadChunk(&image[128], 32, image.data()));
    const EmbeddedImage* exact = EmbeddedImage_Find("pt_shape_disk", false);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->entry, reinterpret_cast<TPageEntry*>(&image[64]));
    const EmbeddedImage* partial = EmbeddedImage_Find("shape_disk_b", true);
    ASSERT_NE(partial, nullptr);
    EXPECT_STREQ(partial->name, "xx_pt_shape_disk_big");
    EXPECT_EQ(EmbeddedImage_Find("shape_disk_b", false), nullptr);
    EXPECT_EQ(EmbeddedImage_Find(nullptr, true), nullptr);
    // A second version, or more entries than the chunk holds, is refused.
    chunk[0] = 2;
    std::memcpy(&image[128], chunk, sizeof chunk);
    EXPECT_FALSE(EmbeddedImage_LoadChunk(&image[128], 32, image.data()));
    EXPECT_EQ(EmbeddedImage_Find("pt_shape_disk", true), nullptr);
    chunk[0] = 1;
    chunk[1] = 9;
    std::memcpy(&image[128], chunk, sizeof chunk);
    EXPECT_FALSE(EmbeddedImage_LoadChunk(&image[128], 32, image.data()));
    EmbeddedImage_Reset();
    ArchiveBase = savedBase;
    ArchiveLength = savedLength;
}

TEST_F(RuntimeImages, TileSetFieldsAreReadOnlyForNewerRecordsInLayersMode)
{
    // name, transparent, smooth, preload, entry, version 2, nine tile-set words, then 2 x 3 frames.
    uint32_t record[22] = {0, 1, 0, 1, 0, 2, 16, 8, 2, 1, 4, 3, 2, 0, 77, 88, 5, 6, 7, 8, 9, 10};
    bool savedMode = LayersMode;
    LayersMode = true;
    CBackgroundImage b;
    ASSERT_TRUE(b.LoadFromArchive(reinterpret_cast<const uint8_t*>(record), sizeof record));
    EXPECT_EQ(b.tiles.tileWidth, 16);
    EXPECT_EQ(b.tiles.tileHeight, 8);
    EXPECT_EQ(b.tiles.columns, 4);
    EXPECT_EQ(b.tiles.framesPerTile, 3);
    EXPECT_EQ(b.tiles.tileCount, 2);
    EXPECT_EQ(b.tiles.extra2, 88);
    ASSERT_NE(b.tiles.frames, nullptr);
    EXPECT_EQ(b.tiles.frames[1 * 3 + 2], 10u);
    // A frame table longer than the record is refused.
    EXPECT_FALSE(b.LoadFromArchive(reinterpret_cast<const uint8_t*>(record), sizeof record - 4));
    LayersMode = false;
    ASSERT_TRUE(b.LoadFromArchive(reinterpret_cast<const uint8_t*>(record), 20));
    EXPECT_EQ(b.tiles.tileCount, 0);
    EXPECT_EQ(b.tiles.frames, nullptr);
    LayersMode = savedMode;
}

}  // namespace
