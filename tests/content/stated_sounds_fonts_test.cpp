// The sounds and fonts of the built data.win against the values the game is
// written for, read back through the engine's own loaders: each row names the
// asset and its fact, so an edit of the manifest that moves a sound, changes a
// gain or a font's cells fails here. The game plays sounds and picks fonts by
// index, and its menus are mixed at these gains.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_groups.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/image_decoders.h"
#include "engine/world/archive.h"
#include "tests/content/built_game_data.h"

namespace {

class StatedSoundsFontsTest : public ::testing::Test {
protected:
    // A failure here is kept and fails every test: gtest would only skip them.
    static void SetUpTestSuite() { loadError = BuiltGameData_Load(bytes); }
    void SetUp() override { ASSERT_EQ(loadError, ""); }
    static void TearDownTestSuite() { BuiltGameData_Unload(bytes); }

    // The body of the archive's chunk with the tag (offsets in it count from
    // the archive's start), or null.
    static const uint8_t* Chunk(const char* tag)
    {
        for (size_t at = 8; at + 8 <= bytes.size();) {
            uint32_t size = 0;
            std::memcpy(&size, &bytes[at + 4], 4);
            if (std::memcmp(&bytes[at], tag, 4) == 0) return &bytes[at + 8];
            at += 8 + size;
        }
        return nullptr;
    }
    static uint32_t Word(const uint8_t* p)
    {
        uint32_t v = 0;
        std::memcpy(&v, p, 4);
        return v;
    }
    static float Float(const uint8_t* p)
    {
        float v = 0;
        std::memcpy(&v, p, 4);
        return v;
    }
    // The loaded sound of that name, or null.
    static const CAudioSound* NamedSound(const char* name)
    {
        const int32_t index = Audio_FindSoundByName(name);
        return index < 0 ? nullptr : AudioSounds[size_t(index)];
    }
    // The sound's record as written in the SOND chunk.
    static const uint8_t* SoundRecord(int32_t index)
    {
        const uint8_t* sond = Chunk("SOND");
        if (!sond || index < 0 || uint32_t(index) >= Word(sond)) return nullptr;
        const uint32_t offset = Word(sond + 4 + 4 * uint32_t(index));
        return offset ? &bytes[offset] : nullptr;
    }

    static std::vector<uint8_t> bytes;
    static std::string loadError;
};

std::vector<uint8_t> StatedSoundsFontsTest::bytes;
std::string StatedSoundsFontsTest::loadError;

// Every index the game's code plays a sound by.
TEST_F(StatedSoundsFontsTest, EverySoundSitsAtItsStatedIndex)
{
    const struct {
        const char* name;
        int32_t index;
    } stated[] = {
        {"snd_crossbow_shoot", 0}, {"snd_grenade_explode", 1}, {"snd_grenade_explode2", 2},
        {"snd_shotgun_shoot_old", 5}, {"snd_fist_swing", 7}, {"snd_monster_hurt", 8}, {"snd_monster_die_sword", 9},
        {"snd_Ak_shoot", 11}, {"snd_player_hurt", 13}, {"snd_player_revive", 15}, {"snd_player_revive_final", 16},
        {"snd_weapon_pickup", 18}, {"snd_boomboxmusic", 24}, {"snd_PortalClose2", 35}, {"snd_photoflash_shoot", 37},
        {"snd_dodgeballhit", 38}, {"snd_menublip1", 41}, {"snd_menublip2", 42}, {"snd_confetti_shoot", 43},
        {"snd_bubbleblow", 44}, {"snd_ghostnoise", 51}, {"snd_ghost_bite", 52}, {"snd_waterballoon", 60},
        {"snd_bowlingball_roll", 61}, {"snd_alien_shoot", 64}, {"snd_mortar_shoot", 66}, {"snd_ting", 69},
        {"snd_tut_ding", 70}, {"snd_cymbal_crash", 74}, {"snd_toastershoot", 77}, {"snd_slotmachine_ding", 79},
        {"snd_boop", 80}, {"snd_pinwheelspin", 81}, {"snd_footstomp", 82}, {"snd_revivefinal2", 83},
        {"snd_paper_swoosh_quiet", 84}, {"snd_paper_swoosh", 85}, {"snd_slingshot_shoot", 86},
        {"snd_dragon_roar", 87}, {"snd_staticwoosh", 90}, {"snd_ninja_chop", 91}, {"snd_robo_yell", 92},
        {"snd_dodgeball_yell", 93}, {"snd_ghost_yell", 94}, {"snd_dragon_yell", 95}, {"snd_ninja_yell", 96},
        {"snd_wizard_yell", 97}, {"snd_abe_yell", 98}, {"snd_lunchlady_yell", 99}, {"snd_foot_yell", 100},
        {"snd_snowman_yell", 101}, {"snd_hairdryer_shoot", 102}, {"snd_snowman_dash", 103},
        {"snd_megasoaker_shoot", 104}, {"snd_tvintro", 106}, {"snd_mmwoosh", 107}, {"snd_lunchlady_throw", 109},
        {"snd_abe_axesmash", 111}, {"snd_magshoot", 112}, {"snd_merrysqueak", 115}, {"snd_sodaspray", 117},
        {"snd_trumpet", 118}, {"snd_boomeranging", 119}, {"snd_kite_lightning", 120}, {"snd_potatoshoot", 121},
        {"snd_elec_note", 122}, {"snd_lawnsiege", 123}, {"snd_victory", 124}, {"snd_gameover", 125},
        {"snd_challengecomplete", 126}, {"snd_menu_error", 127}, {"snd_tetherhit", 131}, {"snd_dogdoo", 132},
    };
    ASSERT_EQ(AudioSounds.size(), 134u);
    for (const auto& s : stated) {
        SCOPED_TRACE(std::string(s.name) + " index " + std::to_string(s.index));
        EXPECT_EQ(Audio_FindSoundByName(s.name), s.index);
        ASSERT_NE(AudioSounds[size_t(s.index)], nullptr);
    }
}

// The records of the sounds whose gain, file and data are given: the menu's
// blips and wooshes and the fists' swing. Each is a WAV held in the archive
// (kind 101), in the always-loaded group 0, at pitch 1.
TEST_F(StatedSoundsFontsTest, StatedSoundRecordsCarryTheirGainFileAndData)
{
    const struct {
        const char* name;
        float gain;
        const char* file;   // nullptr: not given
        int32_t audo;       // -1: not given
        int32_t rate, channels;   // 0: not given
    } stated[] = {
        {"snd_fist_swing", 0.3f, "snd_fist_swing.wav", -1, 0, 0},
        {"snd_menublip1", 0.19f, "snd_menublip1.wav", 36, 44100, 2},
        {"snd_menublip2", 0.19f, nullptr, -1, 0, 0},
        {"snd_staticwoosh", 0.15f, nullptr, -1, 0, 0},
        {"snd_mmwoosh", 0.41f, nullptr, -1, 0, 0},
    };
    for (const auto& s : stated) {
        SCOPED_TRACE(s.name);
        const CAudioSound* sound = NamedSound(s.name);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->gain, s.gain) << "gain";
        EXPECT_EQ(sound->pitch, 1.0f) << "pitch";
        EXPECT_EQ(sound->group, 0) << "group";
        EXPECT_FALSE(sound->streamed || sound->compressed || sound->decodeOnLoad) << "kind";
        if (s.file) { EXPECT_STREQ(sound->name, s.file) << "file"; }
        if (s.audo >= 0) { EXPECT_EQ(sound->audoIndex, s.audo) << "AUDO entry"; }
        // The record as written: kind 101, the type and the volume.
        const uint8_t* record = SoundRecord(Audio_FindSoundByName(s.name));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(Word(record + 4), 101u) << "kind";
        EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[Word(record + 8)]), ".wav") << "type";
        EXPECT_EQ(Float(record + 20), s.gain) << "volume";
        // The entry: a RIFF WAVE image of 16-bit PCM.
        ASSERT_NE(sound->entry, nullptr) << "AUDO entry bound";
        const uint8_t* wav = sound->entry + 4;
        ASSERT_EQ(std::memcmp(wav, "RIFF", 4), 0);
        ASSERT_EQ(std::memcmp(wav + 8, "WAVEfmt ", 8), 0);
        uint16_t format = 0, channels = 0, bits = 0;
        std::memcpy(&format, wav + 20, 2);
        std::memcpy(&channels, wav + 22, 2);
        std::memcpy(&bits, wav + 34, 2);
        EXPECT_EQ(format, 1) << "PCM";
        EXPECT_EQ(bits, 16) << "bits";
        if (s.rate) { EXPECT_EQ(Word(wav + 24), uint32_t(s.rate)) << "rate"; }
        if (s.channels) { EXPECT_EQ(channels, s.channels) << "channels"; }
    }
}

// The game defines no audio groups: its AGRP chunk is empty (length 0, not a
// count of 0), so the loader never acts on it, every sound is in group 0, the
// archive's own, and no group table exists.
TEST_F(StatedSoundsFontsTest, TheArchiveDefinesNoAudioGroups)
{
    const uint8_t* agrp = Chunk("AGRP");
    ASSERT_NE(agrp, nullptr);
    EXPECT_EQ(Word(agrp - 4), 0u) << "the chunk's length";
    EXPECT_FALSE(AudioGroups.HasGroups());
    for (const CAudioSound* sound : AudioSounds) EXPECT_EQ(sound ? sound->group : -1, 0);
}

// Every record names its file: the sound's name and its type, the form the
// streamed music is found beside the game by.
TEST_F(StatedSoundsFontsTest, EverySoundRecordNamesItsFile)
{
    for (size_t i = 0; i < AudioSounds.size(); ++i) {
        ASSERT_NE(AudioSounds[i], nullptr) << i;
        const uint8_t* record = SoundRecord(int32_t(i));
        ASSERT_NE(record, nullptr) << i;
        const std::string type = reinterpret_cast<const char*>(&bytes[Word(record + 8)]);
        EXPECT_EQ(std::string(AudioSounds[i]->name ? AudioSounds[i]->name : ""), AudioSoundNames[i] + type) << i;
    }
}

// The seconds an Ogg Vorbis image plays: the sample position of its last page
// over the rate its identification header gives; -1 when it is no Ogg Vorbis.
double OggSeconds(const uint8_t* ogg, uint32_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(ogg), size);
    const size_t id = bytes.find("\x01vorbis");
    const size_t last = bytes.rfind("OggS");
    if (bytes.compare(0, 4, "OggS") != 0 || id == std::string::npos || last == std::string::npos ||
        id + 16 > size || last + 14 > size)
        return -1;
    uint32_t rate = 0;
    int64_t samples = 0;
    std::memcpy(&rate, ogg + id + 12, 4);
    std::memcpy(&samples, ogg + last + 6, 8);
    return rate ? double(samples) / rate : -1;
}

// Sounds the game plays for a stated time last at least that long: the
// boombox plays its music for up to 360 steps (6 s); a shorter tune left the
// decoy silent for its last seconds while enemies still came to it.
TEST_F(StatedSoundsFontsTest, SoundsLastAsLongAsTheGamePlaysThem)
{
    const struct {
        const char* name;
        double seconds;
    } stated[] = {{"snd_boomboxmusic", 6.0}};
    for (const auto& s : stated) {
        SCOPED_TRACE(s.name);
        const CAudioSound* sound = NamedSound(s.name);
        ASSERT_NE(sound, nullptr);
        ASSERT_NE(sound->entry, nullptr) << "kept in the archive";
        EXPECT_GE(OggSeconds(sound->entry + 4, Word(sound->entry)), s.seconds);
    }
}

// The alphas of an archive font's glyphs, read from its texture page.
std::vector<std::vector<uint32_t>> GlyphAlphas(const CFontKW* font)
{
    std::vector<std::vector<uint32_t>> out;
    const BackendTexture* page = Texture_GetHandle(font->entry->textureId);
    if (!page || !page->sourceData) return out;
    int32_t w = 0, h = 0;
    uint32_t* pixels = PNG_DecodeMemory(page->sourceData, page->sourceSize, &w, &h);
    if (!pixels) return out;
    for (int32_t i = 0; i < font->glyphCount; ++i) {
        const FontGlyph* g = font->glyphs[i];
        std::vector<uint32_t>& alphas = out.emplace_back();
        for (int32_t y = 0; y < g->height; ++y)
            for (int32_t x = 0; x < g->width; ++x) {
                const int32_t px = font->entry->sourceX + g->x + x, py = font->entry->sourceY + g->y + y;
                if (px < w && py < h) alphas.push_back(pixels[size_t(py) * size_t(w) + size_t(px)] >> 24);
            }
    }
    MemoryManager_FreeBlock(pixels);
    return out;
}

// Each font by index: its size, bold flag, character range, glyph count and
// glyph cells (the tallest is the line height), and the debug font's hard
// edges. A code the face has no drawing for still has its glyph.
TEST_F(StatedSoundsFontsTest, FontsKeepTheirStatedSizesRangesAndCells)
{
    const struct {
        const char* name;
        int32_t index;           // -1: not given
        int32_t size;
        bool bold;
        int32_t first, last;     // the record's range
        int32_t glyphs;
        int32_t cell;            // every glyph cell's height; 0: not given
        bool antialiased;
    } stated[] = {
        {"fnt_upg", 0, 36, false, 32, 127, 96, 43, true},
        {"fnt_upheaval", 1, 96, false, 32, 127, 96, 115, true},
        {"fnt_dialouge", 2, 36, false, 32, 127, 96, 48, false},
        {"fnt_unicode", -1, 12, true, 1, 9647, 262, 0, true},
    };
    ASSERT_EQ(Font_GetCount(), 5);
    EXPECT_GE(Font_IndexOfName("fnt_essay_80"), 0);
    for (const auto& s : stated) {
        SCOPED_TRACE(s.name);
        const int32_t index = Font_IndexOfName(s.name);
        if (s.index >= 0) { EXPECT_EQ(index, s.index) << "index"; }
        const CFontKW* font = Font_FromIndex(index);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->size, s.size) << "size";
        EXPECT_EQ(font->bold != 0, s.bold) << "bold";
        EXPECT_EQ(font->first, s.first) << "first";
        EXPECT_EQ(font->last, s.last) << "last";
        ASSERT_EQ(font->glyphCount, s.glyphs) << "glyphs";
        EXPECT_GE(font->glyphs[0]->character, s.first) << "lowest code";
        EXPECT_LE(font->glyphs[font->glyphCount - 1]->character, s.last) << "highest code";
        if (s.cell) {
            EXPECT_EQ(font->GetLineHeight(), s.cell) << "line height";
            for (int32_t i = 0; i < font->glyphCount; ++i)
                ASSERT_LE(font->glyphs[i]->height, s.cell) << "cell of " << font->glyphs[i]->character;
        }
        if (!s.antialiased) {
            EXPECT_EQ(font->antialias, 0) << "antialias";
            const std::vector<std::vector<uint32_t>> alphas = GlyphAlphas(font);
            ASSERT_EQ(alphas.size(), size_t(font->glyphCount));
            for (int32_t i = 0; i < font->glyphCount; ++i) {
                const FontGlyph* g = font->glyphs[i];
                ASSERT_EQ(alphas[size_t(i)].size(), size_t(g->width) * size_t(g->height)) << g->character;
                for (uint32_t a : alphas[size_t(i)]) ASSERT_TRUE(a == 0 || a == 255) << g->character;
            }
        }
    }
    // Codes the faces have no drawing for keep glyphs of their own (127, and
    // 127 to 159 of the display name font), and a character outside the
    // display name font draws as its box.
    const auto holds = [](const CFontKW* font, uint16_t code) {
        for (int32_t i = 0; i < font->glyphCount; ++i)
            if (font->glyphs[i]->character == code) return true;
        return false;
    };
    for (int32_t index : {0, 1, 2}) EXPECT_TRUE(holds(Font_FromIndex(index), 127)) << index;
    const CFontKW* unicode = Font_FromIndex(Font_IndexOfName("fnt_unicode"));
    for (uint16_t code = 127; code <= 159; ++code) EXPECT_TRUE(holds(unicode, code)) << code;
    ASSERT_TRUE(holds(unicode, FONT_MISSING_GLYPH));
    EXPECT_EQ(unicode->FindGlyph(0x4E00), unicode->FindGlyph(FONT_MISSING_GLYPH));
    // The debug font is monospaced: every advance alike.
    const CFontKW* dialogue = Font_FromIndex(2);
    for (int32_t i = 1; i < dialogue->glyphCount; ++i)
        EXPECT_EQ(dialogue->glyphs[i]->shift, dialogue->glyphs[0]->shift) << dialogue->glyphs[i]->character;
}

}  // namespace
