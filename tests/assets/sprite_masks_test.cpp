// Sprite records without a device: the name map, bounds, frame choice and
// the collision masks against the precise tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/background.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/assets/vector_sprite.h"
#include "engine/graphics/bitmap32.h"
#include "engine/services/file_io.h"

namespace {

// A width x height sprite of opaque frames whose bitmaps exist without textures.
CSprite* OpaqueSprite(int32_t w, int32_t h, int32_t frames = 1)
{
    auto* s = new CSprite();
    s->width = w;
    s->height = h;
    s->frameCount = frames;
    s->bitmapCount = frames;
    s->bitmaps = static_cast<CBitmap32**>(MemoryManager_AllocBlock(sizeof(CBitmap32*) * size_t(frames), __FILE__, __LINE__, true));
    for (int32_t i = 0; i < frames; ++i) s->bitmaps[i] = CBitmap32::ConstructFilled(w, h, 0xFFFFFF);
    s->bboxRight = w - 1;
    s->bboxBottom = h - 1;
    return s;
}

SpritePose At(int32_t x, int32_t y, int32_t w, int32_t h)
{
    return SpritePose{0, InstanceBox{x, y, x + w - 1, y + h - 1}, double(x), double(y), 1.0f, 1.0f, 0.0f};
}

TEST(SpriteNames, TheMapGrowsAndFindsEveryNameByHash)
{
    CNameIndexMap map(128);
    std::vector<std::string> names;
    for (int i = 0; i < 103; ++i) names.push_back("spr_" + std::to_string(i));
    for (int i = 0; i < 103; ++i) map.Insert(names[size_t(i)].c_str(), i);
    EXPECT_EQ(map.Capacity(), 128);
    names.push_back("spr_103");
    map.Insert(names.back().c_str(), 103);
    EXPECT_EQ(map.Capacity(), 256);
    for (int i = 0; i < 104; ++i) EXPECT_EQ(map.Find(names[size_t(i)].c_str()), i) << names[size_t(i)];
    EXPECT_EQ(map.Find("spr_missing"), -1);
    for (int i = 0; i < 104; i += 2) map.Remove(names[size_t(i)].c_str());
    for (int i = 0; i < 104; ++i) EXPECT_EQ(map.Find(names[size_t(i)].c_str()), i % 2 ? i : -1) << names[size_t(i)];
    // The low 31 bits of this name's hash are 0, the mark of an empty slot:
    // the mend files it as 1, so it is found and removed like any other.
    ASSERT_EQ(Hash_MurmurString("spr_7f8ef55e") & 0x7FFFFFFFu, 0u);
    map.Insert("spr_7f8ef55e", 200);
    EXPECT_EQ(map.Find("spr_7f8ef55e"), 200);
    map.Remove("spr_7f8ef55e");
    EXPECT_EQ(map.Find("spr_7f8ef55e"), -1);
    EXPECT_EQ(map.Find(names[1].c_str()), 1);
}

TEST(SpriteNames, RegistryNamesRunTimeSpritesAndForgetsDeletedOnes)
{
    Sprite_ResetAll();
    int32_t a = Sprite_CreateBlank();
    EXPECT_STREQ(Sprite_GetName(a), "__newsprite0");
    EXPECT_EQ(Sprite_IndexOfName("__newsprite0"), a);
    EXPECT_TRUE(Sprite_Remove(a));
    EXPECT_FALSE(Sprite_Remove(a));
    EXPECT_EQ(Sprite_IndexOfName("__newsprite0"), -1);
    EXPECT_STREQ(Sprite_GetName(a), "<undefined>");
    EXPECT_EQ(Sprite_CreateFromFile("no/such/file.png", 1, false, false, false, false, 0, 0), -1);
    EXPECT_EQ(Sprite_CreateFromFile("HTTP://example.invalid/x.png", 1, false, false, false, false, 0, 0), -1);
    EXPECT_EQ(Sprite_GetCount(), 1);
    EXPECT_FALSE(Sprite_CopyInto(5, 0));
    // A file that is there but is no image: the slot is given back and its
    // name is not left behind naming it.
    const std::string junk = testing::TempDir() + "sprite_names_junk.png";
    if (std::FILE* f = std::fopen(junk.c_str(), "wb")) {
        std::fputs("not an image", f);
        std::fclose(f);
    }
    Path_AddToWhitelist(&ReadWhitelist, junk.c_str(), false);
    EXPECT_EQ(Sprite_CreateFromAlphaFile(junk.c_str(), 1, false, false, 0, 0), -1);
    EXPECT_EQ(Sprite_GetCount(), 1);
    EXPECT_EQ(Sprite_IndexOfName("__newsprite1"), -1);
    Path_ClearWhitelists();
    std::remove(junk.c_str());
    Sprite_ResetAll();
}

TEST(AssetFiles, OutsideTheSaveAreaAndProgramFolderOnlyWhenListed)
{
    // A background keeps the slot of a file it read but could not decode, so
    // its index tells whether the file was read at all.
    const std::string junk = testing::TempDir() + "asset_files_junk.png";
    if (std::FILE* f = std::fopen(junk.c_str(), "wb")) {
        std::fputs("not an image", f);
        std::fclose(f);
    }
    Background_ResetAll();
    EXPECT_EQ(Background_CreateFromFile(junk.c_str(), false, false, false), -1);
    Path_AddToWhitelist(&ReadWhitelist, junk.c_str(), false);   // as a file the player picked
    EXPECT_GE(Background_CreateFromFile(junk.c_str(), false, false, false), 0);
    Path_ClearWhitelists();
    Background_ResetAll();
    std::remove(junk.c_str());
}

TEST(SpriteRecord, RadiusAndFrameChoice)
{
    CSprite s;
    s.width = s.height = 32;
    s.xorigin = s.yorigin = 16;
    s.ComputeBounds();
    EXPECT_EQ(s.radius, 23);
    s.xorigin = s.yorigin = 0;
    s.ComputeBounds();
    EXPECT_EQ(s.radius, 46);
    s.SetBBoxMode(3);
    EXPECT_EQ(s.bboxMode, 0);
    s.SetManualBBox(1, 2, 3, 4);
    EXPECT_EQ(s.bboxRight, 0);
}

TEST(SpriteRecord, FullImageModeScansRunTimeFramesToo)
{
    // The top row and left column are clear: the scan of the frames leaves
    // them out in the automatic and the full-image mode alike, for an opaque
    // sprite too; the manual mode keeps the box it finds.
    CSprite* s = OpaqueSprite(10, 10);
    for (int32_t i = 0; i < 10; ++i) s->bitmaps[0]->pixels[i] = s->bitmaps[0]->pixels[i * 10] = 0;
    struct Case {
        int32_t mode;
        uint8_t transparent;
        int32_t left, top, right, bottom;
    };
    for (Case c : {Case{0, 1, 1, 1, 9, 9}, Case{1, 1, 1, 1, 9, 9}, Case{1, 0, 1, 1, 9, 9}, Case{0, 0, 1, 1, 9, 9},
                   Case{2, 1, 1, 1, 9, 9}}) {
        s->transparent = c.transparent;
        s->SetBBoxMode(c.mode);
        s->ComputeBounds();
        EXPECT_EQ((std::vector<int32_t>{s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom}),
                  (std::vector<int32_t>{c.left, c.top, c.right, c.bottom}))
            << c.mode << " " << int(c.transparent);
    }
    delete s;
}

// The automatic box crops a run-time frame's own entry to its pixels; asked
// again, the crop stays where it is rather than moving by the crop once more.
TEST(SpriteRecord, AutomaticBoxCropsOwnEntriesOnceHoweverOftenAsked)
{
    CSprite* s = OpaqueSprite(10, 8);
    CBitmap32* b = s->bitmaps[0];
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 10; ++x)
            if (x < 2 || y < 3 || x > 6) b->pixels[size_t(y) * 10 + size_t(x)] = 0;
    s->entries = static_cast<TPageEntry**>(MemoryManager_AllocBlock(sizeof(TPageEntry*), __FILE__, __LINE__, true));
    s->entries[0] = static_cast<TPageEntry*>(MemoryManager_AllocBlock(sizeof(TPageEntry), __FILE__, __LINE__, true));
    *s->entries[0] = TPageEntry{0, 0, 10, 8, 0, 0, 10, 8, 10, 8, -1};
    s->ownsEntries = 1;
    s->ownedEntryCount = 1;
    for (int call = 1; call <= 2; ++call) {
        s->SetCollisionMask(true, 0, InstanceBox{}, 1, 0);
        const TPageEntry& e = *s->entries[0];
        EXPECT_EQ(e.sourceX, 2) << call;
        EXPECT_EQ(e.sourceY, 3) << call;
        EXPECT_EQ(e.targetX, 2) << call;
        EXPECT_EQ(e.targetY, 3) << call;
        EXPECT_EQ(e.sourceWidth, 5) << call;
        EXPECT_EQ(e.targetHeight, 5) << call;
        EXPECT_EQ(s->bboxLeft, 2) << call;
        EXPECT_EQ(s->bboxRight, 6) << call;
    }
    delete s;
}

TEST(SpriteRecord, BoundsWithoutRunTimeFramesScanNothing)
{
    // Archive frames have no bitmaps to scan. A scan of nothing would leave
    // the box inverted (19, 9, 0, 0), holding no pixel: the mend gives such a
    // sprite its whole frame in the automatic and the full-image mode, also
    // when it is transparent, and the empty box when it has no frames; the
    // manual mode keeps its box.
    struct Case {
        uint8_t transparent;
        int32_t mode;
        int32_t left, top, right, bottom;
        int32_t frames = 2;
    } cases[] = {{1, 0, 0, 0, 19, 9},   {0, 0, 0, 0, 19, 9},   {1, 1, 0, 0, 19, 9},   {0, 1, 0, 0, 19, 9},
                 {1, 2, 5, 6, 7, 8},    {1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0},
                 {1, 2, 5, 6, 7, 8, 0}};
    for (const Case& c : cases) {
        CSprite s;
        s.width = 20;
        s.height = 10;
        s.frameCount = c.frames;
        s.transparent = c.transparent;
        s.bboxMode = c.mode;
        s.bboxLeft = 5, s.bboxTop = 6, s.bboxRight = 7, s.bboxBottom = 8;
        s.ComputeBounds();
        EXPECT_EQ((std::vector<int32_t>{s.bboxLeft, s.bboxTop, s.bboxRight, s.bboxBottom}),
                  (std::vector<int32_t>{c.left, c.top, c.right, c.bottom}))
            << int(c.transparent) << " " << c.mode << " " << c.frames;
    }
}

std::vector<int32_t> Rect(const SpriteFrameRect& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST(SpriteRecord, FrameRectsOfEntriesBitmapsAndVectorFrames)
{
    // A page entry: its offsets and source size.
    TPageEntry entry{};
    entry.targetX = 3;
    entry.targetY = 4;
    entry.sourceWidth = 10;
    entry.sourceHeight = 12;
    CSprite paged;
    paged.frameCount = 1;
    paged.entries = static_cast<TPageEntry**>(MemoryManager_AllocBlock(sizeof(TPageEntry*), __FILE__, __LINE__, true));
    paged.entries[0] = &entry;
    EXPECT_EQ(Rect(paged.GetFrameRect(0)), (std::vector<int32_t>{3, 4, 13, 16}));
    EXPECT_EQ(Rect(paged.GetFrameRect(1)), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(Rect(paged.GetFrameRect(-1)), (std::vector<int32_t>{0, 0, 0, 0}));

    // A run-time frame: where its opaque pixels are.
    CSprite* bitmap = OpaqueSprite(6, 5, 2);
    for (int32_t i = 0; i < 30; ++i) bitmap->bitmaps[1]->pixels[i] = 0;
    bitmap->bitmaps[1]->pixels[2 * 6 + 1] = 0xFF000000u;   // (1, 2)
    bitmap->bitmaps[1]->pixels[3 * 6 + 4] = 0xFF000000u;   // (4, 3)
    EXPECT_EQ(Rect(bitmap->GetFrameRect(1)), (std::vector<int32_t>{1, 2, 4, 3}));
    EXPECT_EQ(Rect(bitmap->GetFrameRect(0)), (std::vector<int32_t>{0, 0, 5, 4}));
    delete bitmap;

    // A vector frame: its bounds, truncated.
    CSprite vector;
    vector.kind = SPRITE_KIND_VECTOR;
    vector.frameCount = 1;
    vector.vectorData = new VectorSpriteData();
    vector.vectorData->frames.resize(1);
    vector.vectorData->frames[0].minX = -2.7f;
    vector.vectorData->frames[0].minY = 1.9f;
    vector.vectorData->frames[0].maxX = 8.6f;
    vector.vectorData->frames[0].maxY = 9.99f;
    EXPECT_EQ(Rect(vector.GetFrameRect(0)), (std::vector<int32_t>{-2, 1, 8, 9}));
}

TEST(SpriteMasks, EachShapeAgainstEachTest)
{
    struct Case {
        const char* what;
        int32_t kind;
        int32_t x, y;   // a frame pixel
        bool solid;
    } cases[] = {
        {"rectangle corner", 1, 0, 0, true},  {"ellipse corner", 2, 0, 0, false},  {"diamond corner", 3, 0, 0, false},
        {"rectangle centre", 1, 4, 4, true},  {"ellipse centre", 2, 4, 4, true},   {"diamond centre", 3, 4, 4, true},
        {"ellipse edge", 2, 0, 4, true},      {"diamond edge", 3, 0, 4, true},     {"ellipse inner", 2, 1, 1, true},
        {"diamond inner", 3, 1, 1, false},    {"ellipse far corner", 2, 9, 9, false},
    };
    for (const Case& c : cases) {
        CSprite* s = OpaqueSprite(10, 10);
        s->SetCollisionMask(true, 1, InstanceBox{}, c.kind, 0);
        SpritePose pose = At(100, 200, 10, 10);
        int32_t X = 100 + c.x, Y = 200 + c.y;
        EXPECT_EQ(s->MaskHitsPoint(pose, X, Y), c.solid) << c.what << " point";
        EXPECT_EQ(s->MaskHitsRect(pose, X, Y, X, Y), c.solid) << c.what << " rectangle";
        EXPECT_EQ(s->MaskHitsEllipse(pose, X, Y, X, Y), c.solid) << c.what << " ellipse";
        EXPECT_EQ(s->MaskHitsLine(pose, X, Y, X, Y), c.solid) << c.what << " line";
        // A one-pixel sprite of the other instance on that pixel.
        CSprite* dot = OpaqueSprite(1, 1);
        EXPECT_EQ(s->MasksOverlap(pose, dot, At(X, Y, 1, 1)), c.solid) << c.what << " overlap";
        delete dot;
        delete s;
    }
}

TEST(SpriteMasks, EllipseCentreAndRadiiFollowTheBox)
{
    CSprite* s = OpaqueSprite(10, 10);
    s->SetCollisionMask(true, 1, InstanceBox{}, 2, 0);
    ASSERT_EQ(s->maskCount, 1);
    // Centre (4, 4), radii 4.5: row 4 runs from column 0 to 8; column 9 lies outside.
    const uint8_t* row4 = s->masks[0] + 40;
    EXPECT_EQ(row4[0], 1);
    EXPECT_EQ(row4[8], 1);
    EXPECT_EQ(row4[9], 0);
    delete s;
}

TEST(SpriteMasks, WithoutMasksTheBoxDecidesAndOneMaskServesEveryFrame)
{
    CSprite plain;
    plain.width = plain.height = 4;
    plain.frameCount = 1;
    SpritePose pose = At(0, 0, 4, 4);
    EXPECT_TRUE(plain.MaskHitsPoint(pose, 3, 3));
    EXPECT_TRUE(plain.MaskHitsRect(pose, 0, 0, 3, 3));
    EXPECT_TRUE(plain.MaskHitsEllipse(pose, 0, 0, 3, 3));
    EXPECT_TRUE(plain.MaskHitsLine(pose, 0, 0, 3, 2));

    CSprite two;
    two.width = two.height = 4;
    two.frameCount = 2;
    std::vector<uint8_t> mask(16, 0);
    mask[0] = 1;
    const uint8_t* data = mask.data();
    two.SetMasks(1, &data);
    SpritePose frame1 = pose;
    frame1.frame = 1;
    EXPECT_TRUE(two.MaskHitsPoint(frame1, 0, 0));
    EXPECT_FALSE(two.MaskHitsPoint(frame1, 1, 1));
}

TEST(SpriteMasks, LinesHitTheSamePixelsInEitherDirection)
{
    CSprite s;
    s.width = s.height = 8;
    s.frameCount = 1;
    std::vector<uint8_t> mask(64, 0);
    mask[3 * 8 + 5] = 1;  // (5, 3)
    const uint8_t* data = mask.data();
    s.SetMasks(1, &data);
    SpritePose pose = At(0, 0, 8, 8);
    EXPECT_TRUE(s.MaskHitsLine(pose, 0, 3, 7, 3));
    EXPECT_TRUE(s.MaskHitsLine(pose, 7, 3, 0, 3));
    EXPECT_FALSE(s.MaskHitsLine(pose, 7, 4, 0, 4));
    // A diagonal through (5, 3) from either end.
    EXPECT_TRUE(s.MaskHitsLine(pose, 2, 0, 8, 6));
    EXPECT_TRUE(s.MaskHitsLine(pose, 8, 6, 2, 0));
    EXPECT_FALSE(s.MaskHitsLine(pose, 0, 2, 6, 8));
}

// The overlap test walks only the rows of each column that both masks' hulls
// can reach: over masks full, partly set, empty and absent, at turns,
// scales, mirrorings and a zero scale, it answers as the walk over every
// pixel of the boxes' overlap, hit or miss.
TEST(SpriteMasks, TheOverlapAnswersAsTheWalkOverEveryPixel)
{
    const auto custom = [](int32_t w, int32_t h, int32_t frames, auto set) {
        auto* s = new CSprite();
        s->width = w;
        s->height = h;
        s->frameCount = frames;
        std::vector<std::vector<uint8_t>> masks(size_t(frames), std::vector<uint8_t>(size_t(w * h), 0));
        std::vector<const uint8_t*> data;
        for (int32_t f = 0; f < frames; ++f) {
            for (int32_t v = 0; v < h; ++v)
                for (int32_t u = 0; u < w; ++u) masks[size_t(f)][size_t(v * w + u)] = set(f, u, v) ? 1 : 0;
            data.push_back(masks[size_t(f)].data());
        }
        s->SetMasks(frames, data.data());
        return s;
    };
    const auto shaped = [](int32_t w, int32_t h, int32_t kind, int32_t mode, InstanceBox manual) {
        CSprite* s = OpaqueSprite(w, h);
        s->SetCollisionMask(true, mode, manual, kind, 0);
        s->xorigin = w / 2;  // the origin off the corner too
        s->yorigin = h / 3;
        return s;
    };
    auto* none = new CSprite();  // no masks: every pixel of the frame counts
    none->width = 7;
    none->height = 5;
    none->frameCount = 1;
    const struct {
        const char* what;
        CSprite* sprite;
    } sprites[] = {
        {"full", shaped(12, 9, 1, 1, {})},
        {"disc", shaped(20, 20, 2, 1, {})},
        {"diamond", shaped(15, 11, 3, 1, {})},
        {"box inside the frame", shaped(16, 16, 1, 2, {3, 5, 9, 12})},
        {"ring and a far pixel, a second frame a bar",
         custom(13, 13, 2,
                [](int32_t f, int32_t u, int32_t v) {
                    if (f == 1) return v == 6;
                    const int32_t d = (u - 6) * (u - 6) + (v - 6) * (v - 6);
                    return (d >= 16 && d <= 30) || (u == 12 && v == 0);
                })},
        {"one pixel", custom(9, 6, 1, [](int32_t, int32_t u, int32_t v) { return u == 8 && v == 5; })},
        {"empty", custom(6, 6, 1, [](int32_t, int32_t, int32_t) { return false; })},
        {"no masks", none},
    };
    const struct {
        float xscale, yscale, angle;
        int32_t frame;
    } poses[] = {{1, 1, 0, 0},      {1, 1, 30, 0},       {1, 1, -46.6f, 1},  {1, 1, 90, 0},    {2, 2, 0, 0},
                 {0.5f, 1.5f, 137, -1}, {-1, 1, 0, 0},   {1, -2, 200, 1},    {1.3f, 0.7f, 0.001f, 0}, {0, 1, 0, 0}};
    const int32_t poseCount = int32_t(std::size(poses));
    // A pose's box: about the frame's corners turned either way, as an
    // instance's box lies about its frame, a pixel to spare.
    const auto place = [](const CSprite& s, double x, double y, float xs, float ys, float angle, int32_t frame) {
        const double r = angle * M_PI / 180, c = std::cos(r), n = std::sin(r);
        double x0 = x, x1 = x, y0 = y, y1 = y;
        for (const int32_t u : {0, s.width})
            for (const int32_t v : {0, s.height})
                for (const double turn : {n, -n}) {
                    const double du = (u - s.xorigin) * xs, dv = (v - s.yorigin) * ys;
                    const double px = x + du * c + dv * turn, py = y - du * turn + dv * c;
                    x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
                }
        return SpritePose{frame, InstanceBox{int32_t(x0) - 2, int32_t(y0) - 2, int32_t(x1) + 2, int32_t(y1) + 2}, x, y,
                          xs, ys, angle};
    };
    int32_t hits = 0, misses = 0, wrong = 0;
    for (const auto& a : sprites)
        for (const auto& b : sprites)
            for (int32_t p = 0; p < poseCount; ++p) {
                const auto& pa = poses[p];
                const auto& pb = poses[(p * 3 + 1) % poseCount];
                const SpritePose first = place(*a.sprite, 100.25, 80.5, pa.xscale, pa.yscale, pa.angle, pa.frame);
                for (int32_t dy = -24; dy <= 24; dy += 8)
                    for (int32_t dx = -24; dx <= 24; dx += 8) {
                        const SpritePose second = place(*b.sprite, 100.25 + dx + 0.5 * (dy % 4 != 0), 80.5 + dy,
                                                        pb.xscale, pb.yscale, pb.angle, pb.frame);
                        const bool walked = a.sprite->MasksOverlapEveryPixel(first, b.sprite, second);
                        (walked ? hits : misses)++;
                        if (a.sprite->MasksOverlap(first, b.sprite, second) != walked && ++wrong <= 5)
                            ADD_FAILURE() << a.what << " at pose " << p << " against " << b.what << " offset (" << dx
                                          << ", " << dy << "): the walk over every pixel says " << walked;
                    }
            }
    // A set pixel on the frame's edge answers for a point up to a pixel
    // outside it (truncation toward zero): the corner pixels, met by half a
    // pixel at a time at every pose.
    CSprite* corners[] = {custom(5, 4, 1, [](int32_t, int32_t u, int32_t v) { return u == 0 && v == 0; }),
                          custom(5, 4, 1, [](int32_t, int32_t u, int32_t v) { return u == 4 && v == 3; }),
                          custom(5, 4, 1, [](int32_t, int32_t u, int32_t v) { return u == 0 && v == 3; })};
    for (CSprite* a : corners)
        for (CSprite* b : corners)
            for (int32_t p = 0; p + 1 < poseCount; ++p) {
                const auto& pa = poses[p];
                const auto& pb = poses[(p * 7 + 3) % (poseCount - 1)];
                const SpritePose first = place(*a, 50.35, 40.8, pa.xscale, pa.yscale, pa.angle, 0);
                for (double dy = -5; dy <= 5; dy += 0.5)
                    for (double dx = -5; dx <= 5; dx += 0.5) {
                        const SpritePose second = place(*b, 50 + dx, 40 + dy, pb.xscale, pb.yscale, pb.angle, 0);
                        const bool walked = a->MasksOverlapEveryPixel(first, b, second);
                        (walked ? hits : misses)++;
                        if (a->MasksOverlap(first, b, second) != walked && ++wrong <= 5)
                            ADD_FAILURE() << "corner pixels at pose " << p << " offset (" << dx << ", " << dy
                                          << "): the walk over every pixel says " << walked;
                    }
            }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 1000);
    for (const auto& s : sprites) delete s.sprite;
    for (CSprite* s : corners) delete s;
}

// The hulls are kept with the masks: masks made again after a test (a new
// collision mask, precise masks turned off and on, new masks of the same
// size) are tested by their own set pixels, not by the hull of the old ones
// (one pixel in the top-left corner, which misses the far corner).
TEST(SpriteMasks, TheOverlapTestsMasksMadeAgainByTheirOwnPixels)
{
    const std::vector<uint8_t> full(64, 1);
    const struct {
        const char* what;
        void (*change)(CSprite*, const uint8_t*);
    } cases[] = {
        {"a collision mask of the whole frame",
         [](CSprite* s, const uint8_t*) { s->SetCollisionMask(true, 1, InstanceBox{}, 1, 0); }},
        {"precise masks off and on again",
         [](CSprite* s, const uint8_t*) {
             s->SetPreciseMasks(false);
             s->SetPreciseMasks(true);
         }},
        {"new masks of the same size, a second one after",
         [](CSprite* s, const uint8_t* set) {
             const std::vector<uint8_t> old(s->masks[0], s->masks[0] + 64);
             const uint8_t* frames[2] = {set, old.data()};
             s->SetMasks(2, frames);
         }},
    };
    CSprite* dot = OpaqueSprite(1, 1);
    const SpritePose far = At(7, 7, 1, 1);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CSprite* s = OpaqueSprite(8, 8);
        s->SetCollisionMask(true, 2, InstanceBox{0, 0, 0, 0}, 1, 0);
        const SpritePose pose = At(0, 0, 8, 8);
        ASSERT_FALSE(s->MasksOverlap(pose, dot, far));
        k.change(s, full.data());
        EXPECT_TRUE(s->MasksOverlapEveryPixel(pose, dot, far));
        EXPECT_TRUE(s->MasksOverlap(pose, dot, far));
        delete s;
    }
    delete dot;
}

TEST(SpriteMasks, ToleranceComparesWithTheAlphaByteShiftedUp)
{
    for (uint32_t tolerance : {0u, 200u}) {
        CSprite* s = OpaqueSprite(2, 1);
        s->bitmaps[0]->pixels[1] = 0x01FFFFFFu;  // barely visible
        s->SetCollisionMask(true, 1, InstanceBox{}, 0, tolerance);
        EXPECT_EQ(s->masks[0][1], 1) << tolerance;
        delete s;
    }
}

}  // namespace
