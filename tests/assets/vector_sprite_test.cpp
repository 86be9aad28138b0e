// Vector and skeletal sprites as the archive writer lays them out in SPRT:
// the vector data's versions, bounds and masks, gradient colours and
// textures, mask runs, bad data refused cleanly, and skeletal sprites kept
// as records whose skeleton does not load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <climits>
#include <string>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/skeleton_sprite.h"
#include "engine/assets/sprite.h"
#include "engine/assets/vector_sprite.h"
#include "engine/world/archive.h"
#include "tests/support/image_files.h"
#include "tests/support/run_game_fixture.h"
#include "tests/support/text_console.h"
#include "tests/support/vector_square.h"
#include "tools/lib/archive_vector.h"
#include "tools/lib/archive_writer.h"

namespace {

// A square of side 20 pixels (400 twentieths) in one solid colour, in two frames.
VectorDataDescription Square(int32_t version, uint32_t argb)
{
    VectorDataDescription d = VectorSquare(400, argb);
    d.version = version;
    VectorFrameDescription f = d.frames[0];
    f.bounds[1] = f.bounds[3] = 400;
    d.frames = {f, f};
    return d;
}

VectorFill Gradient(std::vector<VectorGradientStop> stops, int32_t kind = 0)
{
    VectorFill g;
    g.kind = 2;
    g.gradientKind = kind;
    g.stops = std::move(stops);
    return g;
}

TEST(VectorSpriteData, GradientColoursAndTextures)
{
    VectorFill one = Gradient({{100, 0xFF336699u}});
    std::vector<uint32_t> texels;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(VectorGradient_Texels(one, &texels, &w, &h));
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 1);
    for (uint32_t t : texels) ASSERT_EQ(t, 0xFF336699u);

    VectorFill ramp = Gradient({{0, 0x00000000u}, {255, 0xFFFFFFFFu}});
    const struct {
        int32_t ratio;
        uint32_t colour;
    } cases[] = {{-5, 0x00000000u}, {0, 0x00000000u}, {128, 0x7F7F7F7Fu}, {255, 0xFFFFFFFFu}, {300, 0xFFFFFFFFu}};
    for (const auto& c : cases) EXPECT_EQ(VectorGradient_Colour(ramp, c.ratio), c.colour) << c.ratio;
    EXPECT_EQ(VectorGradient_Colour(Gradient({}), 10), 0u);
    // Equal ratios take the earlier colour.
    EXPECT_EQ(VectorGradient_Colour(Gradient({{50, 0xFF0000FFu}, {50, 0xFFFF0000u}}), 50), 0xFF0000FFu);

    // Radial: the centre texel has ratio 0, one 31 texels away ratio 255.
    VectorFill radial = Gradient({{0, 0xFF000000u}, {255, 0xFFFFFFFFu}}, 1);
    ASSERT_TRUE(VectorGradient_Texels(radial, &texels, &w, &h));
    ASSERT_EQ(w, 64);
    EXPECT_EQ(texels[31 * 64 + 31], 0xFF000000u);
    EXPECT_EQ(texels[31 * 64 + 0], 0xFFFFFFFFu);
    EXPECT_FALSE(VectorGradient_Texels(Gradient({}, 7), &texels, &w, &h));
}

TEST(VectorSpriteData, MaskRuns)
{
    // 0x85: six set bytes; 0x00: one clear byte; runs past the end are dropped.
    std::vector<uint8_t> mask = VectorMask_Decode({0x85, 0x00, 0xFF}, 3, 3);
    EXPECT_EQ(mask, (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 0, 1, 1}));
}

TEST(VectorSpriteData, VersionsReadTheirSubshapeCounts)
{
    for (int32_t version : {4, 5, 6}) {
        VectorDataDescription d = Square(version, 0xFFFF0000u);
        auto& s = d.objects[0].groups[0].subshapes[0];
        if (version >= 5) {
            s.fringeEdges = {0, 1};
            s.fringeNormals = {0, -1, 0, -1};
        }
        if (version >= 6) s.lineFringeEdges = {2, 3};
        std::vector<uint8_t> bytes = ArchiveVector_Encode(d);
        const char* error = nullptr;
        VectorSpriteData* v = VectorData_Parse(bytes.data(), uint32_t(bytes.size()), &error);
        ASSERT_NE(v, nullptr) << version << ": " << error;
        EXPECT_EQ(v->version, version);
        const VectorSubshape& read = v->objects[0].groups[0].subshapes[0];
        EXPECT_EQ(read.triangles, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
        EXPECT_EQ(read.fringeEdges.size(), version >= 5 ? 2u : 0u);
        EXPECT_EQ(read.lineFringeEdges.size(), version >= 6 ? 2u : 0u);
        EXPECT_FLOAT_EQ(v->maxX, 20.0f);  // twentieths of a pixel
        EXPECT_EQ(v->frames.size(), 2u);
        VectorData_Free(v);
    }
}

// Every decoded bitmap keeps its own data and size: a 2 x 1 PNG and a 3 x 4
// one after it (a decoder that kept the first image cached would answer the
// second with it), and a complete JPEG and a GIF, whose sizes the decoders
// write as they return (read before, they were 0 and the pixels lost).
TEST(VectorSpriteData, EveryDecodedBitmapKeepsItsOwnData)
{
    VectorDataDescription d = Square(6, 0xFFFF0000u);
    struct Bitmap {
        int32_t kind, width, height;
        std::vector<uint8_t> file;
    };
    const Bitmap bitmaps[] = {
        {3, 2, 1, ArchiveAssets_EncodePng(ImageDescription{2, 1, std::vector<uint32_t>(2, 0xFF00FF00u)})},
        {3, 3, 4, ArchiveAssets_EncodePng(ImageDescription{3, 4, std::vector<uint32_t>(12, 0xFF0000FFu)})},
        {1, 8, 8, GreyJpeg(8, 8, 0x80)},
        {4, 2, 1, TwoPixelGif()},
    };
    for (const Bitmap& b : bitmaps) {
        VectorObjectDescription bitmap;
        bitmap.type = 2;
        bitmap.id = int32_t(d.objects.size());
        bitmap.bitmapKind = b.kind;
        bitmap.width = b.width;
        bitmap.height = b.height;
        bitmap.data = b.file;
        d.objects.push_back(bitmap);
    }
    std::vector<uint8_t> bytes = ArchiveVector_Encode(d);
    const char* error = nullptr;
    VectorSpriteData* v = VectorData_Parse(bytes.data(), uint32_t(bytes.size()), &error);
    ASSERT_NE(v, nullptr) << error;
    ASSERT_EQ(v->objects.size(), 1u + std::size(bitmaps));
    for (size_t i = 0; i < std::size(bitmaps); ++i) {
        const VectorObject& o = v->objects[i + 1];
        EXPECT_EQ(o.width, bitmaps[i].width) << "bitmap kind " << bitmaps[i].kind << ", object " << i + 1;
        EXPECT_EQ(o.height, bitmaps[i].height) << "bitmap kind " << bitmaps[i].kind << ", object " << i + 1;
    }
    VectorData_Free(v);
}

TEST(VectorSpriteData, DataCutShortOrWithHugeCountsIsRefused)
{
    std::vector<uint8_t> bytes = ArchiveVector_Encode(Square(6, 0xFFFF0000u));
    const char* error = nullptr;
    for (size_t cut : {size_t(0), size_t(3), size_t(20), bytes.size() / 2, bytes.size() - 1}) {
        EXPECT_EQ(VectorData_Parse(bytes.data(), uint32_t(cut), &error), nullptr) << cut;
        EXPECT_NE(error, nullptr);
    }
    // The object count made absurd.
    std::vector<uint8_t> huge = bytes;
    huge[8] = huge[9] = huge[10] = 0xFF;
    EXPECT_EQ(VectorData_Parse(huge.data(), uint32_t(huge.size()), &error), nullptr);
}

class SpecialSprites : public RunGameFixture<> {
protected:
    void SetUp() override
    {
        RunGameFixture::SetUp();
        Assets_Install();
        keep = RunnerConsole;
        RunnerConsole = &console;
    }
    void TearDown() override
    {
        RunnerConsole = keep;
        RunGameFixture::TearDown();
    }
    static SpriteDescription Vector(const std::string& name, const VectorDataDescription& d)
    {
        SpriteDescription s;
        s.name = name;
        s.kind = 1;
        s.vectorData = ArchiveVector_Encode(d);
        return s;
    }
    TextConsole console;
    tagIConsole* keep = nullptr;
};

TEST_F(SpecialSprites, VectorSpritesLoadFromTheArchive)
{
    ArchiveDescription game = RunGame::Game({}, {RunGame::Room("room0")});
    // Without masks: the size comes from the bounds' maxima.
    game.sprites.emplace_back(Vector("spr_plain", Square(4, 0xFFFF0000u)));
    // With masks on a precise sprite: the mask size, the masks decoded.
    VectorDataDescription masked = Square(6, 0xFF00FF00u);
    masked.maskWidth = 4;
    masked.maskHeight = 2;
    masked.maskRuns = {{0x83, 0x03}};
    SpriteDescription precise = Vector("spr_masked", masked);
    precise.precise = true;
    precise.originX = 3;
    game.sprites.emplace_back(precise);
    ASSERT_TRUE(RunGame::Load(game)) << Archive_LastFault();

    CSprite* plain = Sprite_FromIndex(Sprite_IndexOfName("spr_plain"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->kind, SPRITE_KIND_VECTOR);
    EXPECT_EQ(plain->frameCount, 2);
    EXPECT_EQ(plain->width, 20);
    EXPECT_EQ(plain->height, 20);
    EXPECT_EQ(plain->GetFrameTexture(0), -1);

    CSprite* m = Sprite_FromIndex(Sprite_IndexOfName("spr_masked"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->width, 4);
    EXPECT_EQ(m->height, 2);
    EXPECT_EQ(m->xorigin, 3);
    EXPECT_EQ(m->bboxRight, 20);
    ASSERT_EQ(m->maskCount, 1);
    const uint8_t expected[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m->masks[0][i] != 0, expected[i] != 0) << i;
    // Radius from the box (0, 0)-(20, 20) about the origin (3, 0), truncated.
    EXPECT_EQ(m->radius, 26);
    // The vector bounds are the box in every mode that is not manual: the
    // full-image mode does not box the sprite's 4 x 2 size.
    for (int32_t mode : {1, 0}) {
        m->SetBBoxMode(mode);
        EXPECT_EQ((std::vector<int32_t>{m->bboxLeft, m->bboxTop, m->bboxRight, m->bboxBottom}),
                  (std::vector<int32_t>{0, 0, 20, 20}))
            << mode;
    }
}

TEST_F(SpecialSprites, CutVectorDataFailsTheLoadWithAFault)
{
    ArchiveDescription game = RunGame::Game({}, {RunGame::Room("room0")});
    SpriteDescription s = Vector("spr_cut", Square(6, 0xFF00FF00u));
    s.vectorData.resize(s.vectorData.size() / 2);
    game.sprites.emplace_back(s);
    EXPECT_FALSE(RunGame::Load(game));
    EXPECT_NE(std::string(Archive_LastFault()).find("malformed"), std::string::npos);
    EXPECT_NE(console.text.find("Vector sprite spr_cut cannot be read"), std::string::npos);
}

// A skeletal sprite with a small rig: its texts and a page image.
SpriteDescription RigSprite()
{
    SpriteDescription s;
    s.name = "spr_rig";
    s.kind = 2;
    s.skeleton.json = "{\"skeleton\":{},\"bones\":[{\"name\":\"root\"}]}";
    s.skeleton.atlas = "rig.png\nsize: 64,32\n";
    s.skeleton.pageImage = {0x89, 'P', 'N', 'G'};
    s.skeleton.pageWidth = 64;
    s.skeleton.pageHeight = 32;
    return s;
}

TEST_F(SpecialSprites, SkeletalSpritesKeepTheirRecordsWithoutLoading)
{
    ArchiveDescription game = RunGame::Game({}, {RunGame::Room("room0")});
    game.header.major = 2;  // layers mode: speed words before the payload
    const SpriteDescription s = RigSprite();
    game.sprites.emplace_back(s);
    ASSERT_TRUE(RunGame::Load(game)) << Archive_LastFault();

    CSprite* rig = Sprite_FromIndex(Sprite_IndexOfName("spr_rig"));
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->kind, SPRITE_KIND_SKELETAL);
    EXPECT_EQ(rig->frameCount, INT_MAX);
    ASSERT_NE(rig->skeleton, nullptr);
    EXPECT_FALSE(rig->skeleton->IsLoaded());
    EXPECT_EQ(rig->skeleton->json, s.skeleton.json);
    EXPECT_EQ(rig->skeleton->atlas, s.skeleton.atlas);
    EXPECT_EQ(rig->skeleton->pageImageLength, 4u);
    EXPECT_EQ(rig->skeleton->pageWidth, 64);
    EXPECT_NE(console.text.find("Skeletal sprite spr_rig cannot be loaded: "), std::string::npos);
    // Drawing a skeleton that did not load draws nothing and does not fail.
    rig->DrawAt(0, 10, 10);
    rig->DrawTransformed(3, 10, 10, 2, 2, 45, 0xFFFFFF, 1);
}

// Payload lengths that run past the archive's end: the sprite keeps what the
// archive holds (the texts and image cut there) and the archive loads.
TEST_F(SpecialSprites, SkeletalLengthsPastTheArchiveKeepWhatItHolds)
{
    const SpriteDescription s = RigSprite();
    for (const int word : {0, 2}) {  // the JSON text's length, the page image's
        SCOPED_TRACE(word);
        ArchiveDescription game = RunGame::Game({}, {RunGame::Room("room0")});
        game.sprites.emplace_back(s);
        const uint32_t header[5] = {uint32_t(s.skeleton.json.size()), uint32_t(s.skeleton.atlas.size()), 4, 64, 32};
        const auto longer = [&](std::vector<uint8_t>& bytes) {
            auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(header),
                                  reinterpret_cast<const uint8_t*>(header) + sizeof header);
            ASSERT_NE(at, bytes.end());
            const uint32_t huge = 0x7FFFFFF0;
            std::memcpy(&*at + 4 * word, &huge, 4);
        };
        ASSERT_TRUE(RunGame::Load(game, longer)) << Archive_LastFault();
        CSprite* rig = Sprite_FromIndex(Sprite_IndexOfName("spr_rig"));
        ASSERT_NE(rig, nullptr);
        ASSERT_NE(rig->skeleton, nullptr);
        EXPECT_FALSE(rig->skeleton->IsLoaded());
        if (word == 0) {
            EXPECT_EQ(rig->skeleton->json.substr(0, s.skeleton.json.size()), s.skeleton.json);
            EXPECT_EQ(rig->skeleton->atlas, "");
            EXPECT_EQ(rig->skeleton->pageImageLength, 0u);
        } else {
            EXPECT_EQ(rig->skeleton->json, s.skeleton.json);
            EXPECT_EQ(rig->skeleton->atlas, s.skeleton.atlas);
            EXPECT_GE(rig->skeleton->pageImageLength, 4u);
            EXPECT_LT(rig->skeleton->pageImageLength, 0x10000u);
        }
    }
}

TEST(SkeletonText, StoredTextIsNotPlainAndComesBack)
{
    std::string text = "{\"bones\":[]}";
    std::string stored = text;
    SkeletonText_Scramble(reinterpret_cast<uint8_t*>(stored.data()), stored.size());
    EXPECT_NE(stored, text);
    EXPECT_EQ(stored.find("bones"), std::string::npos);
    SkeletonText_Unscramble(reinterpret_cast<uint8_t*>(stored.data()), stored.size());
    EXPECT_EQ(stored, text);
}

}  // namespace
