// What the game's own code asks of its pictures and looped sounds, taken
// from its calls rather than from a list of names: a tour of the menu's
// pages and of a match on each map (the tutorial, every weapon fired once,
// a ghost, both choice screens and the end screen) records every sprite and
// background the draw and texture built-ins are given, by name or by number,
// and every sound played looping. Each picture must be one painted for what
// it shows, not the builder's placeholder; each looped sound must be long
// and steady enough that its loop is heard as one sound, not as a pulse.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/texture.h"
#include "engine/assets/sprite.h"
#include "engine/audio/audio.h"
#include "engine/audio/ogg_audio.h"
#include "engine/runtime/builtin_registry.h"
#include "tests/support/builtin_recorder.h"
#include "engine/world/instance.h"
#include "tests/support/match_runner.h"
#include "tests/support/page_pixels.h"

using namespace kwl;

namespace {

// The built-ins that take a sprite or a background, its index first.
const std::vector<std::string>& PictureCalls()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> found;
        for (const char* name :
             {"sprite_get_texture", "background_get_texture", "draw_sprite", "draw_sprite_ext", "draw_sprite_part",
              "draw_sprite_part_ext", "draw_sprite_stretched", "draw_sprite_stretched_ext", "draw_sprite_tiled",
              "draw_sprite_tiled_ext", "draw_sprite_general", "draw_sprite_pos", "draw_background",
              "draw_background_ext", "draw_background_part", "draw_background_part_ext", "draw_background_stretched",
              "draw_background_stretched_ext", "draw_background_tiled", "draw_background_tiled_ext",
              "draw_background_general"})
            if (Code_Function_Find(name) >= 0) found.push_back(name);
        return found;
    }();
    return names;
}

// The play calls and where their loop switch stands.
const std::map<std::string, size_t> LoopArgument = {{"audio_play_sound", 2}, {"audio_play_sound_on", 2}};

// The built-in shapes: the texture is argument 6, its repeats across and up
// arguments 7 and 8; they draw with repetition on, so a repeat beyond 1
// reads the texture past its own rectangle.
const std::vector<std::string> ShapeCalls = {"d3d_draw_block", "d3d_draw_cylinder", "d3d_draw_cone",
                                             "d3d_draw_ellipsoid", "d3d_draw_wall", "d3d_draw_floor"};

// A picture by kind ('s' sprite, 'b' background) and index.
using Picture = std::pair<char, int32_t>;

std::string PictureName(const Picture& p)
{
    return p.first == 's' ? Sprite_GetName(p.second) : Background_GetName(p.second);
}

// Every page entry of the loaded archive: the pictures and the fonts' glyph pages.
std::map<const TPageEntry*, std::string> EveryEntry()
{
    std::map<const TPageEntry*, std::string> entries;
    for (int32_t i = 0; i < Sprite_GetCount(); ++i)
        if (const CSprite* s = Sprite_FromIndex(i); s && s->entries)
            for (int32_t k = 0; k < s->frameCount; ++k)
                if (s->entries[k]) entries.emplace(s->entries[k], Sprite_GetName(i));
    for (int32_t i = 0; i < Background_GetCount(); ++i)
        if (const CBackgroundImage* b = Background_FromIndex(i); b && b->entry)
            entries.emplace(b->entry, Background_GetName(i));
    for (int32_t i = 0; i < Font_GetCount(); ++i)
        if (const CFontKW* f = Font_IsValid(i) ? Font_FromIndex(i) : nullptr; f && f->entry)
            entries.emplace(f->entry, Font_GetName(i));
    return entries;
}

// The entry of a picture, as the archive in hand keeps it.
const TPageEntry* EntryOf(const Picture& p)
{
    if (p.first == 'b') {
        const CBackgroundImage* b = Background_FromIndex(p.second);
        return b ? b->entry : nullptr;
    }
    const CSprite* s = Sprite_FromIndex(p.second);
    return s && s->entries && s->frameCount > 0 ? s->entries[0] : nullptr;
}

// What the tour saw: pictures by kind and index, looped sounds by index,
// and the pictures drawn with texture coordinates beyond 0..1.
struct Seen {
    std::set<int32_t> sprites, backgrounds, loopedSounds;
    std::set<Picture> repeated;
    std::set<std::string> repeatedUnknown;  // textures that name no picture of the archive

    // The picture whose entry a texture value names, in the archive loaded now.
    static bool PictureOf(double address, Picture* out)
    {
        const TPageEntry* entry = TPageEntry_FromValue(intptr_t(address));
        if (!entry) return false;
        for (int32_t i = 0; i < Background_GetCount(); ++i)
            if (const CBackgroundImage* b = Background_FromIndex(i); b && b->entry == entry)
                return *out = {'b', i}, true;
        for (int32_t i = 0; i < Sprite_GetCount(); ++i)
            if (const CSprite* s = Sprite_FromIndex(i); s && s->entries)
                for (int32_t k = 0; k < s->frameCount; ++k)
                    if (s->entries[k] == entry) return *out = {'s', i}, true;
        return false;
    }

    void Take(const BuiltinRecorder& recorder)
    {
        for (const BuiltinRecorder::Call& call : recorder.Calls()) {
            if (call.args.empty()) continue;
            if (std::find(ShapeCalls.begin(), ShapeCalls.end(), call.name) != ShapeCalls.end()) {
                if (call.args.size() < 9 || std::isnan(call.args[6]) || call.args[6] == -1) continue;
                const bool beyond = call.args[7] > 1 || call.args[7] < 0 || call.args[8] > 1 || call.args[8] < 0;
                if (!beyond) continue;
                Picture p;
                if (PictureOf(call.args[6], &p)) repeated.insert(p);
                else repeatedUnknown.insert(call.name);
                continue;
            }
            const auto loop = LoopArgument.find(call.name);
            if (loop != LoopArgument.end()) {
                const size_t sound = call.name == "audio_play_sound" ? 0 : 1;
                if (call.args.size() > loop->second && call.args[loop->second] != 0 && !std::isnan(call.args[sound]))
                    loopedSounds.insert(int32_t(call.args[sound]));
                continue;
            }
            if (std::isnan(call.args[0])) continue;
            (call.name.find("sprite") != std::string::npos ? sprites : backgrounds).insert(int32_t(call.args[0]));
        }
    }
};

std::vector<std::string> RecordedNames()
{
    std::vector<std::string> names = PictureCalls();
    for (const auto& [name, argument] : LoopArgument) names.push_back(name);
    names.insert(names.end(), ShapeCalls.begin(), ShapeCalls.end());
    return names;
}

// Textures recorded as their entries' addresses, so that a shape's texture
// tells which picture it is.
BuiltinRecorder::Answering RecordAddresses()
{
    BuiltinRecorder::Answering answering;
    answering.pointersAsAddresses = true;
    return answering;
}

void DestroyAll(int32_t object)
{
    Ctx c(nullptr, nullptr, "test");
    for (With w(c, object); w; w.Next()) CallBuiltin(c, KWL_BUILTIN("instance_destroy"), {});
}

// Frames drawn, then steps run undrawn, then frames drawn again.
void DrawAndRun(MatchRunner& runner, int32_t drawn, int32_t undrawn)
{
    MatchRunner::SetDrawing(true);
    for (int32_t f = 0; f < drawn; ++f) runner.Step();
    MatchRunner::SetDrawing(false);
    runner.Run(undrawn, false);
    MatchRunner::SetDrawing(true);
    for (int32_t f = 0; f < drawn; ++f) runner.Step();
    MatchRunner::SetDrawing(false);
}

// The menu's pages, each drawn a while.
void TourTheMenu(MatchRunner& runner)
{
    CInstance* menu = MatchRunner::Find(Obj::obj_mm);
    ASSERT_NE(menu, nullptr);
    MatchRunner::SetDrawing(true);
    for (int32_t page : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 20, 40}) {
        MatchRunner::Write(menu, V::go_in, page);
        for (int32_t f = 0; f < 40; ++f) runner.Step();
    }
    MatchRunner::Write(menu, V::go_in, 0);
    MatchRunner::SetDrawing(false);
}

// Every weapon fired once by player 1, and what it fired drawn.
void FireEveryWeapon(MatchRunner& runner)
{
    CInstance* player = runner.Player(1);
    ASSERT_NE(player, nullptr);
    Ctx c(player, player, "test");
    MatchRunner::SetDrawing(true);
    for (int32_t kind = 1; kind <= 41; ++kind) {
        MatchRunner::Arm(player, kind);
        // Held down until its rate lets it fire, ready each time.
        for (int32_t held = 0; held < 40; ++held) {
            MatchRunner::Write(player, V::can_shoot, 1);
            CallScript(c, Scr::scr_shoot, {});
        }
        for (int32_t f = 0; f < 3; ++f) runner.Step();
    }
    MatchRunner::SetDrawing(false);
}

// The samples of a sound as the archive keeps it (a WAV image, Ogg in
// memory, or an Ogg file beside the game), mono; empty when not readable.
std::vector<double> SoundSamples(const CAudioSound* sound, int32_t* rate)
{
    std::vector<int16_t> pcm;
    int32_t channels = 1;
    std::vector<uint8_t> file;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (sound->streamed) {
        std::ifstream in(sound->path ? sound->path : sound->name, std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        data = file.data(), size = uint32_t(file.size());
    } else if (sound->entry) {
        std::memcpy(&size, sound->entry, 4);
        data = sound->entry + 4;
    }
    if (!data || size < 44) return {};
    if (std::memcmp(data, "RIFF", 4) == 0) {
        uint16_t ch = 0, bits = 0;
        std::memcpy(&ch, data + 22, 2);
        std::memcpy(rate, data + 24, 4);
        std::memcpy(&bits, data + 34, 2);
        if (bits != 16) return {};
        channels = ch;
        for (uint32_t at = 12; at + 8 <= size;) {
            uint32_t length = 0;
            std::memcpy(&length, data + at + 4, 4);
            if (std::memcmp(data + at, "data", 4) == 0) {
                pcm.resize(std::min(length, size - at - 8) / 2);
                std::memcpy(pcm.data(), data + at + 8, pcm.size() * 2);
                break;
            }
            at += 8 + length + (length & 1);
        }
    } else if (!Ogg_DecodeMemory(data, size, &pcm, &channels, rate)) {
        return {};
    }
    std::vector<double> mono;
    for (size_t i = 0; i + size_t(channels) <= pcm.size(); i += size_t(channels)) mono.push_back(pcm[i] / 32768.0);
    return mono;
}

TEST(AssetUse, EveryPictureTheGameAsksForIsPaintedAndEveryLoopedSoundIsLongAndSteady)
{
    Seen seen;
    // The suburb with the tutorial: the menu's pages, the lessons, every
    // weapon, a ghost, the first wave.
    {
        MatchRunner runner(KW_GAME_DATA);
        BuiltinRecorder recorder(RecordedNames(), RecordAddresses());
        ASSERT_TRUE(runner.SettleInMenu()) << runner.Error();
        TourTheMenu(runner);
        MatchSetup setup;
        setup.skipTutorial = false;
        ASSERT_TRUE(runner.Start(setup)) << runner.Error();
        DrawAndRun(runner, 20, 300);
        DestroyAll(Obj::obj_tutorial);
        FireEveryWeapon(runner);
        CInstance* player = runner.Player(1);
        {
            Ctx c(nullptr, nullptr, "test");
            CallBuiltin(c, KWL_BUILTIN("instance_create"), {player->x + 200, player->y, Obj::obj_enemy_ghost});
        }
        DrawAndRun(runner, 20, 900);
        seen.Take(recorder);
    }
    // The camp: both choice screens and the end screen.
    {
        MatchRunner runner(KW_GAME_DATA);
        BuiltinRecorder recorder(RecordedNames(), RecordAddresses());
        MatchSetup setup;
        setup.map = 2;
        ASSERT_TRUE(runner.Start(setup)) << runner.Error();
        DrawAndRun(runner, 20, 600);
        for (int32_t screen : {Obj::obj_upgrade_screen, Obj::obj_dream_screen}) {
            {
                Ctx c(nullptr, nullptr, "test");
                CallBuiltin(c, KWL_BUILTIN("instance_create"), {0, 0, screen});
            }
            DrawAndRun(runner, 45, 0);
            DestroyAll(screen);
            Ctx c(nullptr, nullptr, "test");
            SetGlobal(V::game_pause, 0);
        }
        for (int32_t n = 1; n <= 4; ++n) {
            CInstance* p = runner.Player(n);
            if (!p || MatchRunner::Read(p, V::dead).real() != 0) continue;
            Ctx c(p, p, "test");
            CallScript(c, Scr::scr_player_die, {});
            runner.Run(2, false);
        }
        DrawAndRun(runner, 20, 300);
        seen.Take(recorder);
    }
    // The school and the void, to their first waves; the pictures and
    // sounds are checked while this last match holds the archive.
    for (int32_t map : {3, 4}) {
        MatchRunner runner(KW_GAME_DATA);
        BuiltinRecorder recorder(RecordedNames(), RecordAddresses());
        MatchSetup setup;
        setup.map = map;
        ASSERT_TRUE(runner.Start(setup)) << runner.Error();
        DrawAndRun(runner, 20, 600);
        if (map == 3) {
            // The balls kicked hard: their glows, in each colour in turn
            // (the soccer ball's repeated four times each way).
            ASSERT_GT(MatchRunner::Count(Obj::obj_soccerball), 0);
            MatchRunner::SetDrawing(true);
            for (int32_t f = 0; f < 60; ++f) {
                for (int32_t ball : {Obj::obj_soccerball, Obj::obj_basketball})
                    for (int32_t n = 0; n < MatchRunner::Count(ball); ++n)
                        MatchRunner::Write(MatchRunner::Find(ball, n), V::fast, 1);
                runner.Step();
            }
            MatchRunner::SetDrawing(false);
        }
        seen.Take(recorder);
        if (map != 4) continue;

        // The numbered fetches are in the set: the narf gun's darts
        // (background 54) and the sandbox (15) among them.
        EXPECT_EQ(seen.backgrounds.count(54), 1u) << "the narf darts";
        EXPECT_EQ(seen.backgrounds.count(15), 1u) << "the sandbox";
        for (int32_t index : seen.sprites) {
            const CSprite* sprite = Sprite_FromIndex(index);
            ASSERT_NE(sprite, nullptr) << "sprite " << index;
            for (int32_t k = 0; k < sprite->frameCount; ++k)
                EXPECT_FALSE(IsPlaceholder(sprite->entries[k])) << Sprite_GetName(index) << " frame " << k;
        }
        for (int32_t index : seen.backgrounds) {
            ASSERT_NE(Background_FromIndex(index), nullptr) << "background " << index;
            EXPECT_FALSE(IsPlaceholder(Background_FromIndex(index)->entry))
                << Background_GetName(index) << " (" << index << ")";
        }

        // A picture drawn repeated lies alone on a page it fills, so that
        // each repeat shows it again rather than its page's other pictures:
        // the tree line, the soccer ball's glows and every other one the tour met.
        for (int32_t background : {Bg::bg_forestline, Bg::bg_red2, Bg::bg_gray33, Bg::bg_blue, Bg::bg_green2, Bg::bg_cyan})
            EXPECT_EQ(seen.repeated.count({'b', background}), 1u) << Background_GetName(background) << " drawn repeated";
        for (const std::string& call : seen.repeatedUnknown) ADD_FAILURE() << call << " repeats a texture of no picture";
        const std::map<const TPageEntry*, std::string> entries = EveryEntry();
        for (const Picture& p : seen.repeated) {
            SCOPED_TRACE(PictureName(p));
            const TPageEntry* e = EntryOf(p);
            ASSERT_NE(e, nullptr);
            const TextureRecord* page = Texture_Get(e->textureId);
            ASSERT_NE(page, nullptr);
            const int32_t allocatedW = int32_t(std::lround(1.0 / page->texelWidth));
            const int32_t allocatedH = int32_t(std::lround(1.0 / page->texelHeight));
            EXPECT_EQ((std::array<int, 8>{e->sourceX, e->sourceY, e->sourceWidth, e->sourceHeight, e->targetX,
                                          e->targetY, e->targetWidth, e->targetHeight}),
                      (std::array<int, 8>{0, 0, allocatedW, allocatedH, 0, 0, allocatedW, allocatedH}))
                << "its page is " << allocatedW << " x " << allocatedH;
            for (const auto& [other, owner] : entries) {
                if (other->textureId != e->textureId) continue;
                EXPECT_EQ((std::array<int, 4>{other->sourceX, other->sourceY, other->sourceWidth, other->sourceHeight}),
                          (std::array<int, 4>{e->sourceX, e->sourceY, e->sourceWidth, e->sourceHeight}))
                    << owner << " shares its page";
            }
        }

        // A looped sound plays a second at least, and its level holds: the
        // loudest quarter no more than half as loud again as the quietest.
        EXPECT_TRUE(seen.loopedSounds.count(Audio_FindSoundByName("snd_ghostnoise")));
        for (int32_t index : seen.loopedSounds) {
            ASSERT_TRUE(index >= 0 && size_t(index) < AudioSounds.size()) << "sound " << index;
            const CAudioSound* sound = AudioSounds[size_t(index)];
            SCOPED_TRACE(sound->name ? sound->name : "?");
            int32_t rate = 0;
            const std::vector<double> samples = SoundSamples(sound, &rate);
            ASSERT_GT(rate, 0);
            EXPECT_GE(double(samples.size()) / rate, 1.0);
            std::vector<double> rms;
            const size_t quarter = samples.size() / 4;
            for (size_t q = 0; q < 4; ++q) {
                double sum = 0;
                for (size_t i = q * quarter; i < (q + 1) * quarter; ++i) sum += samples[i] * samples[i];
                rms.push_back(std::sqrt(sum / double(std::max<size_t>(quarter, 1))));
            }
            const auto [quietest, loudest] = std::minmax_element(rms.begin(), rms.end());
            EXPECT_GT(*quietest, 0.01);
            EXPECT_LE(*loudest, 1.5 * *quietest);
        }
    }
}

}  // namespace
