// The OPTN chunk in both forms, the option constants the runner consumes,
// "-inawindow", and the LANG table, loaded from writer-built archives.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/options.h"
#include "engine/base/timing.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/window.h"
#include "engine/graphics/window_settings.h"
#include "tests/support/kept_values.h"
#include "tests/support/run_game_fixture.h"
#include "tools/lib/archive_resources.h"

namespace {

class ArchiveOptions : public RunGameFixture<> {
protected:
    void SetUp() override
    {
        RunGameFixture::SetUp();
        Assets_Install();
        savedMargin = SleepMargin;
    }
    void TearDown() override
    {
        RunGameFixture::TearDown();
        Option_FreeConstants();
        Language_Free();
        GameOptions.flags = 0;
        SleepMargin = savedMargin;
    }

    static bool Load(const ResourceDescription& r)
    {
        ArchiveDescription game = RunGame::Game({}, {RunGame::Room("room0")});
        ArchiveResources_Add(game, r);
        return RunGame::Load(game);
    }

    int savedMargin = 0;
    // "@@DrawColour" sets the draw colour itself.
    KeptValues<uint32_t> drawColour{DrawColourWord};
};

TEST_F(ArchiveOptions, TheGamesNewFormFlagsAndConstants)
{
    ResourceDescription r;
    r.options = OptionsDescription{};
    r.options->constants.push_back({"VersionMajor", "3"});
    r.options->constants.push_back({"cheat_level", "7"});
    r.options->windowColour = 0x123456;
    SleepMargin = 10;
    ASSERT_TRUE(Load(r));
    // 0x00CC7A35: bits 0, 2, 4, 5, 9, 11-14, 18, 19, 22, 23; 19 is never read.
    const uint32_t f = GameOptions.flags;
    EXPECT_TRUE(f & GAME_OPTION_FULLSCREEN);
    EXPECT_TRUE(f & GAME_OPTION_NEW_AUDIO);
    EXPECT_TRUE(f & 0x10);                              // show the cursor
    EXPECT_TRUE(f & GAME_OPTION_ALT_ENTER);
    EXPECT_TRUE(f & GAME_OPTION_UNINITIALISED_VARIABLES);
    EXPECT_FALSE(f & 0x80);                             // set display mode
    EXPECT_FALSE(f & 0x8000);                           // pause when not in the foreground
    EXPECT_FALSE(f & 0x200000);                         // every error fatal
    EXPECT_FALSE(f & 0x80000);
    EXPECT_TRUE(f & 0x800000);                          // flag 23: header format 15
    EXPECT_EQ(Window_GetColour(), 0x123456u);
    // The runner's two constants are consumed; the rest are the game's.
    EXPECT_EQ(SleepMargin, 1);
    EXPECT_TRUE(GameOptions.drawColourSet);
    EXPECT_EQ(GameOptions.drawColour, 0xFFFFFFFFu);
    ASSERT_EQ(GameOptions.constantCount, 2);
    EXPECT_STREQ(GameOptions.constantNames[0], "VersionMajor");
    EXPECT_STREQ(GameOptions.constantNames[1], "cheat_level");
    EXPECT_STREQ(GameOptions.constantValues[1], "7");
    EXPECT_EQ(GameOptions.versionMajor, 3);
}

// "@@DrawColour" is a whole vertex colour word: stored as it is, not read as
// an engine colour (red and blue kept in place, its own alpha byte kept).
TEST_F(ArchiveOptions, TheDrawColourConstantIsStoredAsTheColourWord)
{
    const uint32_t savedWord = DrawColourWord, savedAlpha = DrawAlphaByte;
    struct Case {
        const char* value;
        uint32_t word;
    } cases[] = {{"0xFF0000FF", 0xFF0000FFu}, {"4294967295", 0xFFFFFFFFu}, {"0x80123456", 0x80123456u}};
    for (const Case& c : cases) {
        ResourceDescription r;
        r.options = OptionsDescription{};
        r.options->constants = {{"@@DrawColour", c.value}};
        DrawColourWord = 0xFF000000u;
        DrawAlphaByte = 200;
        ASSERT_TRUE(Load(r)) << c.value;
        EXPECT_EQ(DrawColourWord, c.word) << c.value;
        EXPECT_EQ(DrawAlphaByte, 200u) << c.value;  // the word alone is stored
        EXPECT_EQ(GameOptions.drawColour, c.word) << c.value;
        RunGame::Unload();
    }
    DrawColourWord = savedWord;
    DrawAlphaByte = savedAlpha;
}

TEST_F(ArchiveOptions, InAWindowClearsFullScreen)
{
    ResourceDescription r;
    r.options = OptionsDescription{};
    r.options->constants.clear();
    ASSERT_TRUE(Load(r));
    ASSERT_TRUE(GameOptions.flags & GAME_OPTION_FULLSCREEN);
    // "-inawindow" as the command line sets it, then the chunk read again.
    ArchiveForceWindow = true;
    uint32_t size = 0;
    const uint8_t* chunk = Archive_FindChunk(Archive_Tag("OPTN"), &size);
    ASSERT_NE(chunk, nullptr);
    Option_SetDefaults();
    ASSERT_TRUE(Option_LoadChunk(chunk, size, ArchiveBase));
    EXPECT_FALSE(GameOptions.flags & GAME_OPTION_FULLSCREEN);
    EXPECT_TRUE(GameOptions.flags & GAME_OPTION_NEW_AUDIO);
    ArchiveForceWindow = false;
}

TEST_F(ArchiveOptions, OldFormAndBadVersions)
{
    ResourceDescription r;
    r.options = OptionsDescription{};
    r.options->newForm = false;
    r.options->flags = 0x8000 | 0x4 | 0x3000000;   // pause, new audio; 24 and 25 are not in the old form
    r.options->constants = {{"@@SleepMargin", "4"}, {"lives", "3"}};
    GameOptions.flags = 0x3000000;
    ASSERT_TRUE(Load(r));
    EXPECT_TRUE(GameOptions.flags & 0x8000);
    EXPECT_TRUE(GameOptions.flags & GAME_OPTION_NEW_AUDIO);
    EXPECT_FALSE(GameOptions.flags & 0x10);       // the cursor word was 0
    EXPECT_FALSE(GameOptions.flags & GAME_OPTION_ALT_ENTER);
    EXPECT_FALSE(GameOptions.flags & 0x3000000);  // cleared by the old form
    EXPECT_EQ(SleepMargin, 4);
    ASSERT_EQ(GameOptions.constantCount, 1);
    EXPECT_STREQ(GameOptions.constantNames[0], "lives");

    r.options = OptionsDescription{};
    r.options->version = 3;
    EXPECT_FALSE(Load(r));
}

TEST_F(ArchiveOptions, LanguageLookups)
{
    ResourceDescription r;
    LanguageDescription l;
    l.languages = {"English", "Deutsch"};
    l.entries = {{"hello", "", {"Hello", "Hallo"}}, {"bye", "", {"Bye", "Tschuess"}}};
    r.language = l;
    ASSERT_TRUE(Load(r));
    ASSERT_EQ(Languages.current, 0);
    EXPECT_EQ(Languages.languageCount, 2);
    EXPECT_STREQ(Languages.languageNames[1], "Deutsch");
    EXPECT_STREQ(Language_Lookup("bye"), "Bye");
    Languages.current = 1;
    EXPECT_STREQ(Language_Lookup("hello"), "Hallo");
    EXPECT_EQ(Language_Lookup("missing"), nullptr);

    r.language = LanguageDescription{};  // E = 0: no table
    ASSERT_TRUE(Load(r));
    EXPECT_EQ(Languages.current, -1);
    EXPECT_EQ(Languages.entryCount, 0);
    EXPECT_EQ(Language_Lookup("hello"), nullptr);
}

}  // namespace
