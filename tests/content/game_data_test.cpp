// The game's data as the build makes it from the manifest, read back through
// the engine's own loader: an index off by one would break the game silently.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/sprite.h"
#include "engine/audio/audio.h"
#include "engine/audio/legacy_sound.h"
#include "engine/world/archive.h"
#include "engine/world/code.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/script.h"
#include "tests/support/loaded_game.h"
#include "tools/lib/content_manifest.h"

namespace {

class GameDataTest : public ::testing::Test {
protected:
    // A failure here is kept and fails every test: gtest would only skip them.
    static void SetUpTestSuite()
    {
        if (!Manifest_Load(KW_CONTENT_MANIFEST, &manifest, &loadError)) return;
        std::ifstream in(KW_GAME_DATA, std::ios::binary);
        if (!in) {
            loadError = "the build writes data.win beside the program";
            return;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ArchiveFileName = "data.win";
        Assets_Install();
        Audio_InstallServices();
        if (!Archive_ReadHeader(bytes.data(), uint32_t(bytes.size())) || !LoadGameData())
            loadError = "the engine does not load data.win";
    }
    void SetUp() override { ASSERT_EQ(loadError, ""); }
    static void TearDownTestSuite()
    {
        Sprite_ResetAll();
        Background_ResetAll();
        Font_ResetAll();
        LoadedGame_Free();
        bytes.clear();
    }

    static Manifest manifest;
    static std::vector<uint8_t> bytes;
    static std::string loadError;
};

Manifest GameDataTest::manifest;
std::vector<uint8_t> GameDataTest::bytes;
std::string GameDataTest::loadError;

int ObjectIndex(const char* name) { return Object_FindByName(name); }

TEST_F(GameDataTest, ObjectsKeepTheirStatedIndicesParentsAndFlags)
{
    ASSERT_EQ(ObjectCount, 209);
    struct Case {
        int index;
        const char* name;
        const char* parent;   // nullptr: none
        int depth;
        bool visible, solid, persistent, physics;
    } cases[] = {
        {0, "obj_player", "obj_collide", 1000, true, false, false, true},
        {6, "obj_fist_l", "obj_fist", 1001, true, false, false, true},
        {12, "obj_enemy", "obj_collide", 1000, true, false, false, false},
        {25, "obj_enemy_boss_wizard", "obj_enemy_boss", 1000, true, false, false, false},
        {32, "obj_ctrlp", nullptr, 0, true, false, true, false},
        {33, "obj_ctrl", nullptr, 999998, true, false, false, false},
        {34, "obj_mm", nullptr, 0, true, false, false, false},
        {53, "obj_collide", nullptr, 0, false, false, false, false},
        {54, "obj_wall", "obj_aiavoidthese", -10, true, true, false, false},
        {69, "obj_mossylog", "obj_table", 0, true, false, false, true},
        {113, "obj_bullet", "obj_bulletparent", 0, true, false, false, true},
        {166, "obj_portalzone", nullptr, 999999, false, false, false, false},
        {207, "obj_d3dloader", nullptr, 0, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObjectDef* o = Object_Get(c.index);
        ASSERT_NE(o, nullptr);
        EXPECT_STREQ(o->name, c.name);
        EXPECT_EQ(o->parentIndex, c.parent ? ObjectIndex(c.parent) : -1);
        EXPECT_EQ(o->depth, c.depth);
        EXPECT_EQ(o->physicsEnabled != 0, c.physics);
        EXPECT_EQ(ObjectIndex(c.name), c.index);
        EXPECT_EQ((o->flags & OBJECT_VISIBLE) != 0, c.visible);
        EXPECT_EQ((o->flags & OBJECT_SOLID) != 0, c.solid);
        EXPECT_EQ((o->flags & OBJECT_PERSISTENT) != 0, c.persistent);
    }
}

TEST_F(GameDataTest, EveryEventPointsAtTheCompiledFunctionOfItsName)
{
    const std::vector<std::string> names = Manifest_FunctionNames(manifest);
    ASSERT_EQ(names.size(), 1155u);
    EXPECT_EQ(names[24], "kwl_Script_scr_player_ai");
    EXPECT_EQ(names[25], "kwl_Script_scr_player_ai_OLD");
    EXPECT_EQ(names[100], "kwl_Object_obj_player_Create_0");
    EXPECT_EQ(names[1105], "kwl_RoomCC_room0_1105_Create");
    EXPECT_EQ(names[1154], "kwl_RoomCC_rm_recess_1154_Create");
    static const char* const Kinds[] = {"Create", "Destroy", "Alarm", "Step", "Collision", "Keyboard",
                                        "Mouse", "Other", "Draw", "KeyPress", "KeyRelease"};
    int events = 0;
    ObjectTableIterator it;
    for (CObjectDef* o = Object_TableFirst(&it); o; o = Object_TableNext(&it))
        for (int t = 0; t < 11; ++t)
            for (int s = 0; s < o->events[t].count; ++s) {
                CEvent* e = o->events[t].events[s];
                if (!e || !e->code) continue;
                ++events;
                const std::string expected =
                    std::string("kwl_Object_") + o->name + "_" + Kinds[t] + "_" + std::to_string(s);
                ASSERT_EQ(names.at(size_t(e->code->index)), expected);
            }
    EXPECT_LE(events, 1005);
    // The collision with obj_enemy is named by the partner's index.
    EXPECT_NE(std::find(names.begin(), names.end(),
                        "kwl_Object_obj_player_Collision_" + std::to_string(ObjectIndex("obj_enemy"))),
              names.end());
}

TEST_F(GameDataTest, ScriptsSpritesAndBackgroundsSitAtTheirIndices)
{
    ASSERT_EQ(Script_Count(), 100);
    EXPECT_STREQ(Script_GetName(24), "scr_player_ai");
    EXPECT_EQ(Script_Get(24)->codeIndex, 24);
    ASSERT_EQ(Sprite_GetCount(), 112);
    CSprite* logo = Sprite_FromIndex(0);
    ASSERT_NE(logo, nullptr);
    EXPECT_STREQ(Sprite_GetName(0), "spr_quilllogo");
    EXPECT_EQ(logo->width, 636);
    EXPECT_EQ(logo->height, 771);
    EXPECT_EQ(logo->xorigin, 318);
    EXPECT_EQ(logo->yorigin, 385);
    EXPECT_EQ(Sprite_FromIndex(48)->frameCount, 42);   // spr_weps, one silhouette per weapon
    EXPECT_STREQ(Sprite_GetName(53), "spr_maps");
    ASSERT_EQ(Background_GetCount(), 298);
    EXPECT_STREQ(Background_GetName(12), "bg_blue");
    EXPECT_STREQ(Background_GetName(207), "bg_poster1");
    EXPECT_EQ(Background_GetWidth(207), 400);
    EXPECT_EQ(Background_GetHeight(207), 540);
}

TEST_F(GameDataTest, SoundsAndFontsSitAtTheirIndices)
{
    ASSERT_EQ(Sound_Count(), 134);
    EXPECT_EQ(Sound_FindByName("snd_crossbow_shoot"), 0);
    EXPECT_EQ(Sound_FindByName("snd_photoflash_shoot"), 37);
    EXPECT_EQ(Sound_FindByName("snd_challengecomplete"), 126);
    // The music streams from files beside the archive.
    std::string folder = KW_GAME_DATA;
    folder.erase(folder.rfind('/'));
    for (int track = 1; track <= 5; ++track) {
        std::ifstream music(folder + "/snd_music_track" + std::to_string(track) + ".ogg", std::ios::binary);
        EXPECT_TRUE(music) << track;
    }
    ASSERT_EQ(Font_GetCount(), 5);
    EXPECT_STREQ(Font_GetName(0), "fnt_upg");
    EXPECT_STREQ(Font_GetName(2), "fnt_dialouge");
    CFontKW* menu = Font_FromIndex(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->glyphCount, 95);   // 32 to 126: the font has no glyph for 127
    EXPECT_NEAR(menu->GetLineHeight(), 43, 4);
}

TEST_F(GameDataTest, EveryModelFileLiesInItsFolderBesideTheProgram)
{
    std::string folder = KW_GAME_DATA;
    folder.erase(folder.rfind('/'));
    EXPECT_GE(manifest.models.size(), 191u);
    for (const ManifestModel& model : manifest.models) {
        std::ifstream file(folder + "/" + model.path, std::ios::binary);
        ASSERT_TRUE(file) << model.path;
        std::string first;
        std::getline(file, first);
        EXPECT_EQ(first, "100\r") << model.path;
    }
    for (const char* quoted : {"WorldStuff/tree.d3d", "PlayerParts/heads/tvHead.d3d", "PlayerParts/wearables/crown.d3d",
                               "Enemy/wizard_boss.d3d", "Misc/controller.d3d", "Weapons/swordUp.d3d"}) {
        std::ifstream file(folder + "/" + quoted, std::ios::binary);
        EXPECT_TRUE(file) << quoted;
    }
}

TEST_F(GameDataTest, UserVariablesKeepTheirStatedSlots)
{
    ASSERT_EQ(manifest.variables.size(), 1370u);
    EXPECT_EQ(manifest.globalCount, 73);
    const struct {
        size_t slot;
        const char* name;
    } stated[] = {{0, "is_xbone"}, {1, "xbone_inited"}, {41, "gp_w"}, {372, "i"}, {382, "ach_pool"}, {407, "mdl"},
                  {756, "done_loading"}, {964, "fps_mode"}, {1100, "gp_can_choose_2"}, {1173, "ii"}};
    for (const auto& s : stated) EXPECT_EQ(manifest.variables[s.slot], s.name) << s.slot;
    std::vector<std::string> sorted = manifest.variables;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a name holds two slots";
}

TEST_F(GameDataTest, TheMainMenuRoomIsAsStated)
{
    ASSERT_EQ(RoomOrderCount, 8);
    EXPECT_EQ(RoomOrder[0], 0);
    CRoomData* mm = Room_Get(0);
    ASSERT_NE(mm, nullptr);
    EXPECT_STREQ(Room_GetName(0), "rm_mm");
    EXPECT_EQ(mm->width, 1920);
    EXPECT_EQ(mm->height, 1080);
    EXPECT_EQ(mm->speed, 60);
    EXPECT_EQ(mm->colour, 0x191919u);
    EXPECT_TRUE(mm->viewsEnabled);
    EXPECT_TRUE(mm->views[0]->visible);
    EXPECT_EQ(mm->views[0]->portW, 1920);
    EXPECT_FALSE(mm->views[1]->visible);
    EXPECT_EQ(mm->views[1]->viewW, 1024);
    ASSERT_NE(mm->placedInstances, nullptr);
    ASSERT_EQ(mm->placedInstances->count, 2);
    const PlacedInstanceRecord* first = mm->placedInstances->records[0];
    const PlacedInstanceRecord* second = mm->placedInstances->records[1];
    EXPECT_EQ(first->objectIndex, ObjectIndex("obj_ctrlp"));
    EXPECT_EQ(first->id, 100000);
    EXPECT_EQ(first->y, 64);
    EXPECT_EQ(second->objectIndex, ObjectIndex("obj_mm"));
    EXPECT_EQ(second->id, 100001);
    for (const char* play : {"room0", "rm_forest", "rm_recess", "rm_void"}) {
        SCOPED_TRACE(play);
        CRoomData* room = Room_Get(Room_FindByName(play));
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->width, 2560);
        EXPECT_EQ(room->height, 2560);
        EXPECT_TRUE(room->physicsWorldEnabled);
    }
}

TEST(ContentManifestTest, TablesWithBadRowsOrNamesAreRefused)
{
    ManifestTable table;
    std::string error;
    EXPECT_TRUE(ManifestTable_Parse("# comment\na\tb\n1\t2\r\n\n3\t4\n", &table, &error));
    EXPECT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0][1], "2");
    EXPECT_FALSE(ManifestTable_Parse("a\tb\n1\t2\t3\n", &table, &error));
    EXPECT_EQ(error, "line 2 has 3 cells, the header 2");

    Manifest manifest;
    manifest.objects.resize(1);
    manifest.objects[0].name = "obj_a";
    manifest.objects[0].parent = "obj_missing";
    ArchiveDescription archive;
    std::vector<ManifestFile> beside;
    EXPECT_FALSE(Manifest_BuildArchive(manifest, ManifestBuildOptions(), &archive, &beside, &error));
    EXPECT_EQ(error, "obj_a names \"obj_missing\", which the manifest does not hold");
}

TEST(ContentManifestTest, ModelsAreOneShapeCommandInTheModelText)
{
    ManifestModel tree{"WorldStuff/tree.d3d", "cylinder", 80, 40, 200};
    EXPECT_EQ(Manifest_ModelText(tree),
              "100\r\n1\r\n11   -40.0000   -20.0000  -200.0000    40.0000    20.0000     0.0000     1.0000     1.0000"
              "     1.0000    16.0000\r\n");
}

TEST(ContentManifestTest, PlaceholderColoursFollowTheirNames)
{
    EXPECT_EQ(Manifest_PlaceholderImage("bg_red2", 4, 4).pixels[5], 0xFFD03030u);
    EXPECT_EQ(Manifest_PlaceholderImage("bg_blue", 4, 4).pixels[5], 0xFF3050D0u);
    const ImageDescription image = Manifest_PlaceholderImage("spr_x", 3, 2);
    EXPECT_EQ(image.pixels.size(), 6u);
}

}  // namespace
