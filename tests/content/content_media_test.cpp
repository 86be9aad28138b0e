// The stand-in pictures and sounds say what they stand for: a prompt icon
// shows its button in the pad's colour, a sheet carries words, the TV frame
// leaves the screen it frames clear, and sounds of different events differ.
#include <gtest/gtest.h>

#include <algorithm>

#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tools/lib/content_manifest.h"
#include "tools/lib/content_pictures.h"
#include "tools/lib/content_sounds.h"

namespace {

const PictureText& Text()
{
    static const PictureText text(ManifestBuildOptions().fontFolder);
    return text;
}

ImageDescription Paint(const std::string& name, int32_t w, int32_t h, int32_t frame = 0)
{
    ImageDescription image;
    EXPECT_TRUE(ContentPictures_Sprite(Text(), name, w, h, frame, &image)) << name;
    return image;
}

// Pixels at least half opaque whose colour lies within 60 of the given one.
int CountNear(const ImageDescription& image, uint32_t rgb)
{
    int n = 0;
    for (uint32_t p : image.pixels) {
        if ((p >> 24) < 128) continue;
        int distance = 0;
        for (int shift = 0; shift < 24; shift += 8)
            distance += std::abs(int((p >> shift) & 0xFF) - int((rgb >> shift) & 0xFF));
        if (distance < 60) ++n;
    }
    return n;
}

TEST(ContentPicturesTest, PromptIconsShowTheirButtonInItsColour)
{
    ASSERT_TRUE(Text().HasFont());
    struct Case {
        const char* name;
        int32_t w, h;
        uint32_t mark;   // the button's letter or sign, or the key's text
    } cases[] = {
        {"spr_btn_a", 64, 64, 0x3CB043},          {"spr_btn_x", 64, 64, 0x2F74E0},
        {"spr_btn_ps_x", 64, 64, 0x7FA9E8},       {"spr_btn_ps_square", 64, 64, 0xE98AD0},
        {"spr_btn_space", 64, 64, 0x202020},      {"spr_btn_ekey", 77, 77, 0x202020},
        {"spr_btn_back", 180, 64, 0xD83A34},      {"spr_btn_shop_ps", 180, 64, 0xE98AD0},
        {"spr_btn_shop", 180, 64, 0x2F74E0},  // the shop opens with X, the square, or E
        {"spr_btn_dialouge_skip_2", 94, 64, 0x3CB043}, {"bg_btn_y", 64, 64, 0xF0C419},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageDescription image = Paint(c.name, c.w, c.h);
        ASSERT_EQ(image.width, c.w);
        ASSERT_EQ(image.height, c.h);
        EXPECT_GT(CountNear(image, c.mark), 25);
        // Not a blank square: see-through at a corner of the round and pill shapes.
        EXPECT_LT(image.pixels[0] >> 24, 128u);
    }
    // The prompts with words carry white text beside the button.
    EXPECT_GT(CountNear(Paint("spr_btn_back", 180, 64), 0xFFFFFF), 150);
}

TEST(ContentPicturesTest, TheSignsOverThePlayersSayWhoseTheyAreAndAreNoSquares)
{
    ASSERT_TRUE(Text().HasFont());
    // Drawn as walls standing over every figure: a flat square there hid the
    // figures in a crowd and told no one apart.
    struct Case {
        const char* name;
        uint32_t mark;  // the slot's colour, the heart's, the sign's
        int least;
    } cases[] = {
        {"bg_play_ind_1", 0xF0C419, 150}, {"bg_play_ind_2", 0x3CB043, 150}, {"bg_play_ind_3", 0x2F74E0, 150},
        {"bg_play_ind_4", 0xD83A34, 150}, {"bg_play_ind_bot", 0xB0B0B0, 150},
        {"bg_128_heart_outline", 0xFFFFFF, 300}, {"bg_128_heart_fill_white", 0xFFFFFF, 1200},
        {"bg_128_heart_fill_green", 0x3CD04A, 1200}, {"bg_128_heart_fill_red", 0xE02A2A, 1200},
        {"bg_128dead", 0xFFFFFF, 600}, {"bg_lowammo_ind", 0xF0C419, 600},
    };
    std::set<std::vector<uint32_t>> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageDescription image = Paint(c.name, 64, 64);
        EXPECT_GT(CountNear(image, c.mark), c.least);
        EXPECT_LT(image.pixels[0] >> 24, 128u);         // see-through at the corners
        EXPECT_LT(image.pixels[64 * 64 - 1] >> 24, 128u);
        EXPECT_TRUE(seen.insert(image.pixels).second) << "the same picture as another sign";
    }
    // The outline leaves the heart's middle clear for the fill drawn inside it.
    EXPECT_LT(Paint("bg_128_heart_outline", 64, 64).pixels[32 * 64 + 32] >> 24, 128u);
}

TEST(ContentPicturesTest, TheSplashLogoTheCreditsAndTheEnemyCardsShowWhatTheyAre)
{
    ASSERT_TRUE(Text().HasFont());
    // Pixels of a region that differ from the picture's colour at (x0, y0).
    auto marked = [](const ImageDescription& image, int x0, int y0, int x1, int y1) {
        const uint32_t ground = image.pixels[size_t(y0) * size_t(image.width) + size_t(x0)];
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += image.pixels[size_t(y) * size_t(image.width) + size_t(x)] != ground;
        return n;
    };
    // The splash logo: a badge on a clear ground, no slab.
    const ImageDescription logo = Paint("spr_quilllogo", 636, 771);
    EXPECT_LT(logo.pixels[0] >> 24, 128u);
    EXPECT_GT(marked(logo, 118, 185, 518, 585), 10000);  // the quill and the pot on the paper
    // The credits card: its top lies under the TV card's logo and its lower
    // left corner beside the back prompt: both clear of words.
    const ImageDescription credits = Paint("spr_credits", 752, 600);
    EXPECT_EQ(marked(credits, 20, 20, 732, 120), 0);
    EXPECT_EQ(marked(credits, 20, 450, 260, 580), 0);
    EXPECT_GT(marked(credits, 20, 130, 732, 450), 3000);
    // Each enemy card shows its enemy in its lower three quarters (its eyes,
    // in their models' colours, on it: the game data's table of the cards'
    // colours holds them). The figure reads against its near-black card:
    // its pixels along its outline (two in from where the card shows, past
    // the smoothed edge) differ from the card's luminance by an eighth of
    // the range or more, all round but for a few (a seam's end); what lies
    // within the outline (eyes, a black suit in its moonlit rim) reads
    // against the figure.
    const char* const cards[] = {"robots", "dodgeball", "ghost", "lunch lady", "dragon", "wizard", "abe",
                                 "snowman", "ninja", "foot", "the wizard boss", "the worm", "the alien",
                                 "the final fight"};
    for (int32_t frame = 0; frame < 14; ++frame) {
        SCOPED_TRACE(cards[frame]);
        const ImageDescription card = Paint("spr_enemintro", 800, 1080, frame);
        EXPECT_GT(marked(card, 40, 420, 760, 1000), 20000) << frame;
        auto at = [&](int x, int y) { return card.pixels[size_t(y) * 800 + size_t(x)]; };
        auto luminance = [](uint32_t p) {
            return 0.2126 * ((p >> 16) & 0xFF) + 0.7152 * ((p >> 8) & 0xFF) + 0.0722 * (p & 0xFF);
        };
        const uint32_t ground = at(40, 420);
        const auto isCard = [&](int x, int y) { return at(x, y) == ground; };
        int outline = 0, apart = 0;
        for (int y = 422; y < 1030; ++y)
            for (int x = 42; x < 758; ++x) {
                if (isCard(x, y) || isCard(x - 1, y) || isCard(x + 1, y) || isCard(x, y - 1) || isCard(x, y + 1))
                    continue;
                if (!isCard(x - 2, y) && !isCard(x + 2, y) && !isCard(x, y - 2) && !isCard(x, y + 2) &&
                    !isCard(x - 1, y - 1) && !isCard(x + 1, y - 1) && !isCard(x - 1, y + 1) && !isCard(x + 1, y + 1))
                    continue;
                ++outline;
                apart += std::fabs(luminance(at(x, y)) - luminance(ground)) >= 32;
            }
        ASSERT_GT(outline, 1000);
        EXPECT_GE(double(apart) / outline, 0.95) << "of the figure's outline, apart from the card";
    }
}

// The screen (the middle 480 x 270, from (96, 8)) is clear inside; its
// corners and rim are dark, and so is all that lies around it.
TEST(ContentPicturesTest, TheTvFrameIsClearInsideAndDarkAtItsCornersAndAroundIt)
{
    const ImageDescription tv = Paint("spr_tvoverlay", 672, 286);
    auto alpha = [&](int x, int y) { return tv.pixels[size_t(y) * 672 + size_t(x)] >> 24; };
    for (int y = 20; y < 250; y += 10)
        for (int x = 20; x < 460; x += 10) ASSERT_EQ(alpha(96 + x, 8 + y), 0u) << x << "," << y;
    EXPECT_EQ(alpha(96, 8), 255u);
    EXPECT_EQ(alpha(96 + 479, 8 + 269), 255u);
    EXPECT_EQ(alpha(96 + 240, 8 + 1), 255u);
    for (int y = 0; y < 286; y += 5) {
        EXPECT_EQ(alpha(0, y), 255u) << y;
        EXPECT_EQ(alpha(95, y), 255u) << y;
        EXPECT_EQ(alpha(576, y), 255u) << y;
        EXPECT_EQ(alpha(671, y), 255u) << y;
    }
    for (int x = 0; x < 672; x += 5) {
        EXPECT_EQ(alpha(x, 0), 255u) << x;
        EXPECT_EQ(alpha(x, 285), 255u) << x;
    }
}

TEST(ContentPicturesTest, FramesOfNamedSheetsDifferByName)
{
    // Each weapon sticker, superpower badge and introduction card is its own picture.
    struct Sheet {
        const char* name;
        int32_t w, h, frames;
    } sheets[] = {{"spr_weps", 704, 417, 42}, {"spr_dreams", 250, 251, 41}, {"spr_enemintro", 800, 1080, 14}};
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(s.name);
        const ImageDescription first = Paint(s.name, s.w, s.h, 1), second = Paint(s.name, s.w, s.h, 2);
        EXPECT_NE(first.pixels, second.pixels);
        EXPECT_NE(Paint(s.name, s.w, s.h, s.frames - 1).pixels, first.pixels);
    }
    // Sheets with words are more than their paper: dark ink on light paper.
    const ImageDescription howto = Paint("spr_howtopaper_kb", 801, 1080);
    EXPECT_GT(CountNear(howto, 0x2A2622), 3000);
    EXPECT_FALSE(ContentPictures_Sprite(Text(), "spr_unnamed89", 32, 32, 0, nullptr));
}

// Every model texture is painted in a colour of its own from the manifest (or
// by a painter): none is left to the muted colour its name's hash would give,
// which dulled the crown, the wearables and several weapons.
TEST(ContentPicturesTest, EveryModelTextureHasAColourOfItsOwn)
{
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(Manifest_Load(KW_CONTENT_MANIFEST, &manifest, &error)) << error;
    int textures = 0;
    for (const ManifestBackground& b : manifest.backgrounds) {
        std::string lower = b.name;
        for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        if (lower.find("tex") == std::string::npos) continue;
        ++textures;
        ImageDescription image;
        EXPECT_TRUE(b.coloured || ContentPictures_Sprite(Text(), b.name, b.width, b.height, 0, &image)) << b.name;
    }
    EXPECT_GT(textures, 100);
    // Painted in the colour given, with its weave.
    const ImageDescription gold = ContentPictures_Texture(0xFFC81E, 16, 16);
    EXPECT_EQ(gold.pixels[0], 0xFFFFC81Eu);
    EXPECT_EQ(CountNear(gold, 0xFFC81E), 16 * 16);
}

TEST(ContentSoundsTest, EventKindsSoundApart)
{
    struct Case {
        const char* name;
        const char* kind;
    } cases[] = {
        {"snd_crossbow_shoot", "shot"},   {"snd_bat_hit", "hit"},        {"snd_weapon_pickup", "chime"},
        {"snd_menublip1", "tick"},        {"snd_grenade_explode", "blast"}, {"snd_ghost_yell", "voice"},
        {"snd_player_dead", "fall"},      {"snd_player_revive", "rise"},  {"snd_paper_swoosh", "whoosh"},
        {"snd_footstep", "step"},         {"snd_ghostnoise", "moan"},
    };
    std::set<std::vector<int16_t>> distinct;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ContentSounds_Kind(c.name, false), c.kind);
        const std::vector<int16_t> samples = ContentSounds_Samples(c.name, false, 0.3, 22050);
        ASSERT_EQ(samples.size(), size_t(0.3 * 22050));
        int peak = 0;
        for (int16_t v : samples) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 3000);   // audible
        distinct.insert(samples);
        EXPECT_EQ(ContentSounds_Samples(c.name, false, 0.3, 22050), samples);   // the same every build
    }
    EXPECT_EQ(distinct.size(), std::size(cases));
    EXPECT_EQ(ContentSounds_Kind("snd_music_track1", true), "tune");
}

}  // namespace
