// The game's data as the build makes it from the manifest, read back through
// the engine's own loader: an index off by one would break the game silently.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/background.h"
#include "engine/assets/font.h"
#include "engine/assets/options.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/backend_texture.h"
#include "engine/graphics/image_decoders.h"
#include "engine/world/archive.h"
#include "engine/world/code.h"
#include "engine/world/object.h"
#include "engine/world/room.h"
#include "engine/world/script.h"
#include "tests/support/loaded_game.h"
#include "tools/lib/archive_writer.h"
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
        // One read of the whole file (byte by byte took the unoptimised test build a while).
        in.seekg(0, std::ios::end);
        bytes.resize(size_t(in.tellg()));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
        ArchiveFileName = "data.win";
        Assets_Install();
        Audio_InstallServices();
        if (!Archive_ReadHeader(bytes.data(), uint32_t(bytes.size())) || !LoadGameData())
            loadError = "the engine does not load data.win";
    }
    void SetUp() override { ASSERT_EQ(loadError, ""); }
    static void TearDownTestSuite()
    {
        Audio_Quit();  // the sound records and groups the archive made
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

// Every depth stated for an object, by depth. The draw order and the order
// of instances at equal depth follow from these.
TEST_F(GameDataTest, EveryObjectKeepsItsStatedDepth)
{
    const struct {
        int depth;
        std::vector<const char*> names;
    } stated[] = {
        {-10000000, {"QRB_FrameSkip_v2_Static_obj"}},
        {-9999999, {"obj_rejoinmenu"}},
        {-9999998, {"obj_tutorial", "obj_ingamemenu"}},
        {-9999997, {"obj_endgamemenu"}},
        {-9999995, {"obj_upgrade_screen", "obj_dream_screen"}},
        {-999999, {"obj_plyroutline"}},
        {-199999, {"obj_statichud"}},
        {-99999, {"obj_hud", "obj_hpfx", "obj_musicfx", "obj_doodoofumes", "obj_goobubbles", "obj_flashy",
             "obj_flashy2", "obj_arrowflash", "obj_implosion", "obj_footdust", "obj_explosion_special",
             "obj_explosion"}},
        {-10001, {"obj_bubbleshield"}},
        {-10000, {"obj_house1", "obj_tollbooth", "obj_lantern", "obj_mushrooms"}},
        {-1000, {"obj_enemy_ghost"}},
        {-999, {"obj_waypoint"}},
        {-100, {"obj_streetlight", "obj_flametrail", "obj_flame_expl", "obj_smoke_expl", "obj_sand_dust",
             "obj_chimneysmoke"}},
        {-10, {"obj_wall"}},
        {-1, {"obj_rock", "obj_rock_nocollide", "obj_portal_dust", "obj_portal_beam"}},
        {0, {"obj_chopper", "obj_kite", "obj_footstomp", "obj_ctrlp", "obj_mm", "obj_avgplayerpos", "obj_camfoc",
             "obj_camfoc_avg", "obj_test", "obj_test_robo", "obj_gameendfx", "obj_collide", "obj_wall_generic",
             "obj_schoolfacade", "obj_worldbreakable", "obj_aiavoidthese", "obj_trashcan", "obj_soccerball",
             "obj_skateboard", "obj_rock_big", "obj_barrier", "obj_stopsign", "obj_mossylog", "obj_tollboothbarrier",
             "obj_tree", "obj_tree2", "obj_tree2_nocollide", "obj_watertower", "obj_watertower_wall", "obj_mailbox",
             "obj_trafficcone", "obj_pottedplant", "obj_tent", "obj_sleepingbag", "obj_statue", "obj_junglegym",
             "obj_basketballhoop", "obj_flagpole", "obj_logseat", "obj_forestshrub", "obj_campfire", "obj_sandbox",
             "obj_mancannon", "obj_fence", "obj_tallfence", "obj_bush", "obj_bench", "obj_table", "obj_bleachers",
             "obj_merrygoround_axel", "obj_merrygoround", "obj_merrygoround_forenem", "obj_car", "obj_car_nocollide",
             "obj_schoolbus", "obj_roomboundaries", "obj_bulletparent", "obj_bullet", "obj_freeze_bullet",
             "obj_gumball", "obj_bulletlaser", "obj_chopperbullet", "obj_confetti", "obj_paperairplane",
             "obj_slingrock", "obj_water_bullet", "obj_bullet_wiz", "obj_bullet_wiz_big", "obj_bullet_alien",
             "obj_boomerang", "obj_dogdoo", "obj_sodacan", "obj_waterballoon", "obj_mortarshell", "obj_potato",
             "obj_firecracker", "obj_rocket", "obj_arrow", "obj_pie", "obj_snowball", "obj_fastball", "obj_frisbee",
             "obj_toast", "obj_superarrow", "obj_grenade", "obj_gooball", "obj_lightning", "obj_bowlingball",
             "obj_pickup", "obj_tutfairy", "obj_crate", "obj_portal", "obj_goop", "obj_base_squarefx",
             "obj_waterripple", "obj_firewall", "obj_snowspatter", "obj_waterspatter", "obj_iceshard", "obj_woodshard",
             "obj_alientrail", "obj_groundcrack", "obj_superarrow_fx", "obj_superarrow_fx2", "obj_balloonfx",
             "obj_d3dloader", "obj_basketball", "obj_battrail", "obj_bloodspatter", "obj_cymbal_circle",
             "obj_d3dbuffertest", "obj_feettrail", "obj_fisttrail", "obj_gumspatter", "obj_lightupshoe_circle",
             "obj_piespatter", "obj_pillowfeathers", "obj_pillowtrail", "obj_playerblinktrail", "obj_pony",
             "obj_swordtrail", "obj_trumpetcircle", "obj_virtjoy", "obj_xp", "oControl", "QRB_FrameSkip_v2_obj"}},
        {99, {"obj_river"}},
        {100, {"obj_flame", "obj_flame2", "obj_flame_bullet", "obj_flame_bullet_dragon"}},
        {1000, {"obj_player", "obj_enemy", "obj_enemy_robo", "obj_enemy_robo_dummy", "obj_enemy_spewer",
             "obj_enemy_tank", "obj_enemy_dodgeball", "obj_enemy_wizard", "obj_enemy_dragon", "obj_enemy_abe",
             "obj_enemy_ninja", "obj_enemy_footminion", "obj_enemy_boss_wizard", "obj_enemy_boss_worm_tail",
             "obj_enemy_boss_alien", "obj_enemy_corpse"}},
        {1001, {"obj_sword", "obj_bat", "obj_pillow", "obj_hammer", "obj_fist", "obj_fist_l", "obj_fist_r",
             "obj_boxingglove_r", "obj_boxingglove_l"}},
        {1010, {"obj_boombox"}},
        {9999, {"obj_fdzone"}},
        {999998, {"obj_ctrl"}},
        {999999, {"obj_portalzone"}},
    };
    size_t checked = 0;
    for (const auto& row : stated)
        for (const char* name : row.names) {
            const int index = ObjectIndex(name);
            ASSERT_GE(index, 0) << name;
            EXPECT_EQ(Object_Get(index)->depth, row.depth) << name;
            ++checked;
        }
    EXPECT_EQ(checked, 199u);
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
    // The fade zones' and the flagpole's mask: 32 x 32 about its centre. A
    // corner origin laid every fade zone half a frame (times its scale) off
    // the house it fades, and a flagpole mask beside its body held an enemy.
    CSprite* zone = Sprite_FromIndex(Object_Get(ObjectIndex("obj_fdzone"))->sprite);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->width, 32);
    EXPECT_EQ(zone->xorigin, 16);
    EXPECT_EQ(zone->yorigin, 16);
    // The waypoint's and the forest shrub's sprite12: 32 x 32 about its centre,
    // the whole frame its box. A corner origin measured the waypoint's
    // distance to its bot from a box 16 pixels off.
    for (const char* name : {"obj_waypoint", "obj_forestshrub"}) {
        CSprite* centred = Sprite_FromIndex(Object_Get(ObjectIndex(name))->sprite);
        ASSERT_NE(centred, nullptr) << name;
        EXPECT_STREQ(Sprite_GetName(Object_Get(ObjectIndex(name))->sprite), "sprite12");
        EXPECT_EQ((std::array<int32_t, 4>{centred->width, centred->height, centred->xorigin, centred->yorigin}),
                  (std::array<int32_t, 4>{32, 32, 16, 16}))
            << name;
        EXPECT_EQ((std::array<int32_t, 4>{centred->bboxLeft, centred->bboxTop, centred->bboxRight,
                                          centred->bboxBottom}),
                  (std::array<int32_t, 4>{0, 0, 31, 31}))
            << name;
    }
    ASSERT_EQ(Background_GetCount(), 298);
    EXPECT_STREQ(Background_GetName(12), "bg_blue");
    EXPECT_STREQ(Background_GetName(207), "bg_poster1");
    EXPECT_EQ(Background_GetWidth(207), 400);
    EXPECT_EQ(Background_GetHeight(207), 540);
}

TEST_F(GameDataTest, SoundsAndFontsSitAtTheirIndices)
{
    // The options turn the new audio system on: the sounds are its records.
    ASSERT_EQ(AudioSounds.size(), 134u);
    EXPECT_EQ(Audio_FindSoundByName("snd_crossbow_shoot"), 0);
    EXPECT_EQ(Audio_FindSoundByName("snd_photoflash_shoot"), 37);
    EXPECT_EQ(Audio_FindSoundByName("snd_challengecomplete"), 126);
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

// The display font's glyphs carry a rim, yet the game measures its texts as
// the plain face: every layout that centres or stacks them stays put.
TEST_F(GameDataTest, TheDisplayFontMeasuresAsItsPlainFace)
{
    const ManifestFont& row = manifest.fonts.at(1);
    ASSERT_EQ(row.name, "fnt_upheaval");
    std::ifstream in(ManifestBuildOptions().fontFolder + "/" + row.file, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FontDescription plain;
    ASSERT_TRUE(ArchiveAssets_RasteriseFont(file, row.size, row.first, row.last, &plain, 0));
    std::map<uint16_t, int32_t> advance;
    for (const FontGlyphDescription& g : plain.glyphs) advance[g.character] = g.shift;
    const CFontKW* display = Font_FromIndex(1);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetLineHeight(), plain.glyphs.front().image.height);
    for (const std::string text : {"HELP!", "NO AMMO!", "DAY 2", "character select", "PLEASE STAND BY", "P4"}) {
        std::vector<uint16_t> units(text.begin(), text.end());
        units.push_back(0);
        int32_t width = 0;
        for (char c : text) width += advance.at(uint16_t(c));
        EXPECT_EQ(display->TextWidth(units.data()), width) << text;
    }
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

// Every slot stated for a user variable, the one-per-name slot shared by
// every object; the compiled code addresses the variables by these.
TEST_F(GameDataTest, EveryStatedUserVariableSlotIsKept)
{
    const struct {
        size_t slot;
        const char* name;
    } stated[] = {
        {0, "is_xbone"}, {1, "xbone_inited"}, {41, "gp_w"}, {84, "tex_boombox"}, {372, "i"}, {382, "ach_pool"},
        {403, "weapon"}, {407, "mdl"}, {408, "tex"}, {422, "ammo_4_charge"}, {544, "target_enem"}, {557, "tex_foot"},
        {564, "mdl_foot_r"}, {565, "mdl_foot_l"}, {604, "pulse_bounce_sz"}, {715, "pulse"}, {716, "pulse_sz"},
        {748, "char_on"}, {756, "done_loading"}, {758, "mdl_body"}, {761, "mdl_dresser"}, {762, "mdl_controller"},
        {775, "sfx_mm"}, {878, "pulse_rt"}, {964, "fps_mode"}, {969, "go_in"}, {1069, "tex_h"}, {1070, "tex_h_tv"},
        {1071, "tex_foot2"}, {1073, "tex_dresser"}, {1074, "tex_controller"}, {1076, "plyr_head"},
        {1077, "plyr_joined"}, {1078, "plyr_done"}, {1080, "numb_chars"}, {1083, "start_game_now"},
        {1089, "fd_player"}, {1100, "gp_can_choose_2"}, {1102, "keyed"}, {1106, "cam_start_game_now"},
        {1107, "cam_start_game_now_2"}, {1119, "ach_fd"}, {1120, "ach_fd2"}, {1122, "uxb_fd"}, {1126, "uxa_fd"},
        {1129, "plyrsel_ux_fd"}, {1133, "shop_column"}, {1134, "shop_row"}, {1135, "which_shop_item"},
        {1168, "which_ach_item_selected"}, {1173, "ii"}, {1175, "this_ach"}, {1176, "shop_this"},
    };
    for (const auto& s : stated) {
        ASSERT_LT(s.slot, manifest.variables.size());
        EXPECT_EQ(manifest.variables[s.slot], s.name) << s.slot;
    }
}

TEST_F(GameDataTest, TheOptionsTurnTheNewAudioSystemOn)
{
    EXPECT_NE(GameOptions.flags & GAME_OPTION_NEW_AUDIO, 0u);
    EXPECT_NE(GameOptions.flags & GAME_OPTION_FULLSCREEN, 0u);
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

const PlacedInstanceRecord* PlacedIn(CRoomData* room, int i) { return room->placedInstances->records[i]; }

TEST_F(GameDataTest, PlayRoomsHoldTheirStatedInstances)
{
    struct RoomCase {
        const char* name;
        int count;
    } rooms[] = {{"room0", 429}, {"rm_forest", 183}, {"rm_recess", 263}, {"rm_void", 2}, {"rm_test", 2}};
    for (const RoomCase& c : rooms) {
        SCOPED_TRACE(c.name);
        CRoomData* room = Room_Get(Room_FindByName(c.name));
        ASSERT_NE(room, nullptr);
        ASSERT_NE(room->placedInstances, nullptr);
        ASSERT_EQ(room->placedInstances->count, c.count);
        // Its Create builds the match and fetches the textures the props read.
        EXPECT_EQ(PlacedIn(room, 0)->objectIndex, ObjectIndex("obj_ctrl"));
        for (int i = 1; i < c.count; ++i) EXPECT_NE(PlacedIn(room, i)->objectIndex, ObjectIndex("obj_ctrl"));
        // The match shows view 0 at the screen's size.
        EXPECT_TRUE(room->viewsEnabled);
        EXPECT_EQ(room->gravityY, std::string(c.name) == "rm_test" ? 10 : 0);
    }
    struct KindCase {
        const char* room;
        const char* object;
        int count;
    } kinds[] = {
        {"room0", "obj_fence", 223},      {"room0", "obj_bush", 61},           {"room0", "obj_bench", 7},
        {"room0", "obj_mailbox", 4},      {"room0", "obj_forestshrub", 1},     {"room0", "obj_house1", 4},
        {"room0", "obj_car", 4},          {"room0", "obj_fdzone", 5},          {"room0", "obj_rock_big", 20},
        {"room0", "obj_pottedplant", 2},  {"room0", "obj_streetlight", 12},    {"room0", "obj_portalzone", 3},
        {"room0", "obj_tollbooth", 1},    {"room0", "obj_watertower", 1},      {"rm_forest", "obj_rock", 56},
        {"rm_forest", "obj_rock_big", 14}, {"rm_forest", "obj_bench", 8},      {"rm_forest", "obj_forestshrub", 8},
        {"rm_forest", "obj_logseat", 4},  {"rm_forest", "obj_bush", 4},        {"rm_forest", "obj_mailbox", 1},
        {"rm_forest", "obj_lantern", 7},  {"rm_forest", "obj_river", 6},       {"rm_forest", "obj_campfire", 1},
        {"rm_forest", "obj_portalzone", 3}, {"rm_forest", "obj_house1", 1},    {"rm_recess", "obj_bush", 67},
        {"rm_recess", "obj_fence", 65},   {"rm_recess", "obj_bench", 7},       {"rm_recess", "obj_tallfence", 38},
        {"rm_recess", "obj_table", 6},    {"rm_recess", "obj_bleachers", 2},   {"rm_recess", "obj_trashcan", 9},
        {"rm_recess", "obj_mancannon", 4}, {"rm_recess", "obj_pottedplant", 3}, {"rm_recess", "obj_portalzone", 1},
        {"rm_void", "obj_portalzone", 1}, {"rm_test", "obj_portalzone", 1},
    };
    for (const KindCase& k : kinds) {
        SCOPED_TRACE(std::string(k.room) + " " + k.object);
        CRoomData* room = Room_Get(Room_FindByName(k.room));
        int n = 0;
        for (int i = 0; i < room->placedInstances->count; ++i) n += PlacedIn(room, i)->objectIndex == ObjectIndex(k.object);
        EXPECT_EQ(n, k.count);
    }
    // Placements stated as turned: how many of a kind are turned by a given angle.
    struct TurnCase {
        const char* room;
        const char* object;
        float rotation;
        int count;
    } turns[] = {
        {"rm_forest", "obj_bush", 120, 4},      {"rm_forest", "obj_logseat", 180, 1}, {"rm_forest", "obj_logseat", 60, 1},
        {"rm_forest", "obj_logseat", 100, 1},   {"rm_forest", "obj_logseat", -30, 1}, {"rm_forest", "obj_lantern", 0, 7},
        {"rm_recess", "obj_bush", 0, 16},       {"rm_recess", "obj_table", 90, 6},    {"rm_recess", "obj_bleachers", 90, 1},
        {"rm_recess", "obj_tallfence", 90, 14}, {"rm_recess", "obj_tallfence", 180, 24}, {"room0", "obj_tollbooth", 270, 1},
    };
    for (const TurnCase& t : turns) {
        SCOPED_TRACE(std::string(t.room) + " " + t.object + " " + std::to_string(t.rotation));
        CRoomData* room = Room_Get(Room_FindByName(t.room));
        int n = 0;
        for (int i = 0; i < room->placedInstances->count; ++i)
            n += PlacedIn(room, i)->objectIndex == ObjectIndex(t.object) && PlacedIn(room, i)->rotation == t.rotation;
        EXPECT_EQ(n, t.count);
    }
    // The members of the obj_wall family that each map places.
    const int wall = ObjectIndex("obj_wall");
    for (const auto& [name, family] : {std::pair{"room0", 114}, {"rm_forest", 125}, {"rm_recess", 48}, {"rm_void", 0}}) {
        CRoomData* room = Room_Get(Room_FindByName(name));
        int n = 0;
        for (int i = 0; i < room->placedInstances->count; ++i)
            n += Object_Get(PlacedIn(room, i)->objectIndex)->IsDescendantOf(wall);
        EXPECT_EQ(n, family) << name;
    }
}

TEST_F(GameDataTest, InstanceIdsRunOnInPlacementOrderAcrossTheRooms)
{
    int32_t next = 100000;
    for (int r = 0; r < RoomOrderCount; ++r) {
        CRoomData* room = Room_Get(RoomOrder[r]);
        if (!room->placedInstances) continue;
        for (int i = 0; i < room->placedInstances->count; ++i, ++next)
            ASSERT_EQ(PlacedIn(room, i)->id, next) << Room_GetName(RoomOrder[r]) << " placement " << i;
    }
    EXPECT_EQ(next, 100883);
}

TEST_F(GameDataTest, CodedPlacementsKeepTheirIdsPositionsScalesAndRotations)
{
    struct Case {
        int code, id;
        const char* object;
        int x, y;
        float xScale, yScale, rotation;
    } cases[] = {
        {1105, 100035, "obj_house1", 1568, 897, 1, 1, 0},        {1106, 100036, "obj_house1", 544, 1089, 1, 1, 180},
        {1107, 100037, "obj_house1", 1024, 545, 1, 1, 90},       {1108, 100038, "obj_house1", 960, 1569, 1, 1, 270},
        {1109, 100040, "obj_car", 938, 765, 1, 1, 275},          {1110, 100156, "obj_fdzone", 1664, 832, 13, 8, 90},
        {1111, 100157, "obj_fdzone", 640, 1024, 13, 8, 90},      {1112, 100158, "obj_fdzone", 1088, 496, 14, 8, 0},
        {1113, 100159, "obj_fdzone", 1024, 1505, 14, 7, 0},      {1114, 100335, "obj_car", 832, 2736, 1, 1, 250},
        {1115, 100366, "obj_rock_big", -30, 22, 6, 4, 40},       {1116, 100367, "obj_rock_big", -156, 2563, 9, 7, 40},
        {1117, 100368, "obj_rock_big", -70, 2417, 4, 3, 90},     {1118, 100374, "obj_rock_big", 2633, 1851, 2, 4, 90},
        {1119, 100375, "obj_fdzone", 1101, 2410, 5, 4, 0},       {1120, 100376, "obj_rock_big", -106, 1157, 10, 4, 90},
        {1121, 100377, "obj_rock_big", -207, 888, 6, 8, 0},      {1122, 100378, "obj_rock_big", -88, 2233, 9, 4, 80},
        {1123, 100379, "obj_rock_big", -189, 2314, 8, 5, 260},   {1124, 100380, "obj_rock_big", -106, 662, 8, 5, 270},
        {1125, 100381, "obj_rock_big", -101, 903, 8, 5, 260},    {1126, 100383, "obj_rock_big", -82, 146, 6, 4, 90},
        {1127, 100384, "obj_rock_big", -46, 2312, 7, 3, 275},    {1128, 100393, "obj_rock_big", 2836, 1891, 4, 5, 90},
        {1129, 100394, "obj_rock_big", 2645, 1935, 4, 4, 270},   {1130, 100395, "obj_rock_big", 3012, 1883, 4, 6, 270},
        {1131, 100418, "obj_pottedplant", 1450, 738, 1, 1, -180}, {1132, 100454, "obj_rock", 909, 1912, 3, 4, -135},
        {1133, 100455, "obj_rock", 302, 2150, 3, 4, -35},        {1134, 100456, "obj_rock", 1638, 1129, 3, 4, 35},
        {1135, 100458, "obj_rock", 2407, 313, 4, 3, 135},        {1136, 100474, "obj_house1", 606, 488, 1, 1, 120},
        {1137, 100480, "obj_fdzone", 678, 424, 12, 6.5f, 30},    {1138, 100488, "obj_rock", 1108, 2542, 3, 4, -35},
        {1139, 100489, "obj_rock", 585, 1773, 3, 4, 35},         {1140, 100490, "obj_rock", 1070, 1295, 3, 4, 835},
        {1141, 100491, "obj_rock", 2055, 628, 3, 4, 835},        {1142, 100515, "obj_rock", 10, 2403, 3, 4, 35},
        {1143, 100542, "obj_rock", 1030, 2526, 3, 4, 35},        {1144, 100546, "obj_rock", 2548, 153, 4, 3, -135},
        {1145, 100548, "obj_rock", 976, 2339, 3, 4, 135},        {1146, 100587, "obj_rock_big", 2830, 15, 15, 2, 0},
        {1147, 100588, "obj_rock_big", 1314, 2818, 15, 5, 95},   {1148, 100589, "obj_rock_big", 3357, -27, 19, 3, 180},
        {1149, 100590, "obj_rock_big", 1998, 3086, 15, 10, 5},   {1150, 100591, "obj_rock_big", 598, 3026, 15, 7, 165},
        {1151, 100592, "obj_rock_big", -332, 1432, 15, 7, 205},  {1152, 100715, "obj_soccerball", 384, 2176, 1, 1, 0},
        {1153, 100867, "obj_pottedplant", 2496, 2016, 1, 1, -45}, {1154, 100868, "obj_pottedplant", 2208, 1728, 1, 1, 135},
    };
    const std::vector<std::string> names = Manifest_FunctionNames(manifest);
    std::map<int32_t, std::pair<std::string, const PlacedInstanceRecord*>> byId;
    int coded = 0;
    for (int r = 0; r < RoomOrderCount; ++r) {
        CRoomData* room = Room_Get(RoomOrder[r]);
        if (!room->placedInstances) continue;
        for (int i = 0; i < room->placedInstances->count; ++i) {
            byId[PlacedIn(room, i)->id] = {Room_GetName(RoomOrder[r]), PlacedIn(room, i)};
            coded += CodeTable_Get(PlacedIn(room, i)->creationCode) != nullptr;
        }
    }
    EXPECT_EQ(coded, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(byId.count(c.id), 1u);
        const auto& [room, p] = byId[c.id];
        EXPECT_EQ(p->objectIndex, ObjectIndex(c.object));
        EXPECT_EQ(p->x, c.x);
        EXPECT_EQ(p->y, c.y);
        EXPECT_EQ(p->xScale, c.xScale);
        EXPECT_EQ(p->yScale, c.yScale);
        EXPECT_EQ(p->rotation, c.rotation);
        CCode* code = CodeTable_Get(p->creationCode);
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(names.at(size_t(code->index)), "kwl_RoomCC_" + room + "_" + std::to_string(c.code) + "_Create");
    }
}

// The box a placed instance's sprite covers, turned as placed: its corners.
std::array<std::pair<double, double>, 4> PlacedBox(const PlacedInstanceRecord* p)
{
    const CObjectDef* o = Object_Get(p->objectIndex);
    const CSprite* s = Sprite_FromIndex(o->mask >= 0 ? o->mask : o->sprite);
    const double w = s ? s->width : 0, h = s ? s->height : 0, ox = s ? s->xorigin : 0, oy = s ? s->yorigin : 0;
    const double a = p->rotation * 3.14159265358979 / 180.0, c = std::cos(a), n = std::sin(a);
    std::array<std::pair<double, double>, 4> box;
    const double us[4] = {-ox * p->xScale, (w - ox) * p->xScale, (w - ox) * p->xScale, -ox * p->xScale};
    const double vs[4] = {-oy * p->yScale, -oy * p->yScale, (h - oy) * p->yScale, (h - oy) * p->yScale};
    for (int i = 0; i < 4; ++i) box[size_t(i)] = {p->x + us[i] * c + vs[i] * n, p->y - us[i] * n + vs[i] * c};
    return box;
}

double DistanceToBox(double x, double y, const std::array<std::pair<double, double>, 4>& box)
{
    double best = 1e30;
    int sides = 0;
    for (size_t i = 0; i < 4; ++i) {
        const auto [ax, ay] = box[i];
        const auto [bx, by] = box[(i + 1) % 4];
        const double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
        const double t = length == 0 ? 0 : std::clamp(((x - ax) * dx + (y - ay) * dy) / length, 0.0, 1.0);
        best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
        sides += dx * (y - ay) - dy * (x - ax) >= 0;
    }
    return sides == 0 || sides == 4 ? 0 : best;
}

using PlacedBoxes = std::vector<std::array<std::pair<double, double>, 4>>;

// The boxes of a room's placed instances of the object, or (children) of its children.
PlacedBoxes BoxesOf(CRoomData* room, int32_t object, bool children)
{
    PlacedBoxes boxes;
    for (int i = 0; i < room->placedInstances->count; ++i) {
        const int32_t placed = PlacedIn(room, i)->objectIndex;
        if (children ? Object_Get(placed)->IsDescendantOf(object) : placed == object)
            boxes.push_back(PlacedBox(PlacedIn(room, i)));
    }
    return boxes;
}

bool InsideAny(const PlacedBoxes& boxes, double x, double y)
{
    return std::any_of(boxes.begin(), boxes.end(), [&](const auto& box) { return DistanceToBox(x, y, box) == 0; });
}

// The first crates land only on a point of a portal zone more than 600 from
// the players and 100 clear of every wall: without one the match set-up
// would draw points for ever. Each zone must be mostly such points.
TEST_F(GameDataTest, PortalZonesLieFarFromTheSpawnCentreAndClearOfWalls)
{
    struct Case {
        const char* room;
        double spawnX, spawnY;
    } cases[] = {{"room0", 1064, 1064}, {"rm_forest", 1450, 575}, {"rm_recess", 1600, 2000},
                 {"rm_void", 1280, 1280}, {"rm_test", 1280, 1280}};
    const int wall = ObjectIndex("obj_wall"), zone = ObjectIndex("obj_portalzone");
    for (const Case& c : cases) {
        CRoomData* room = Room_Get(Room_FindByName(c.room));
        const PlacedBoxes walls = BoxesOf(room, wall, true);
        for (int i = 0; i < room->placedInstances->count; ++i) {
            const PlacedInstanceRecord* z = PlacedIn(room, i);
            if (z->objectIndex != zone) continue;
            SCOPED_TRACE(std::string(c.room) + " zone " + std::to_string(z->id));
            ASSERT_EQ(z->rotation, 0.0f);
            const CSprite* s = Sprite_FromIndex(Object_Get(zone)->sprite);
            ASSERT_NE(s, nullptr);
            const double left = z->x - s->xorigin * z->xScale, top = z->y - s->yorigin * z->yScale;
            const double right = left + s->width * z->xScale, bottom = top + s->height * z->yScale;
            // Portals go at 300 to room size - 300, crates at 100 to room size - 100.
            EXPECT_GE(left, 300);
            EXPECT_GE(top, 300);
            EXPECT_LE(right, room->width - 300);
            EXPECT_LE(bottom, room->height - 300);
            int good = 0, all = 0;
            for (double x = left + 10; x < right; x += 40)
                for (double y = top + 10; y < bottom; y += 40) {
                    ++all;
                    if (std::hypot(x - c.spawnX, y - c.spawnY) <= 600) continue;
                    bool clear = true;
                    for (const auto& box : walls) clear = clear && DistanceToBox(x, y, box) > 100;
                    good += clear;
                }
            EXPECT_GE(good * 2, all) << good << " of " << all << " points";
        }
    }
}

// The suburb's east-shore walls are ours: as bars 32 tall 150 apart they were
// a comb, and a tank wedged in a gap for good in the soak. They are one wall
// from the fence line past the room's east edge, with no gap from the north edge to y 980.
TEST_F(GameDataTest, TheSuburbsEastShoreWallIsClosed)
{
    CRoomData* room = Room_Get(Room_FindByName("room0"));
    const PlacedBoxes bars = BoxesOf(room, ObjectIndex("obj_wall_generic"), false);
    ASSERT_EQ(bars.size(), 5u);
    for (double y = 0; y <= 975; y += 1)
        for (double x : {2445.0, 2500.0, 2559.0}) EXPECT_TRUE(InsideAny(bars, x, y)) << x << "," << y;
}

// The camp's south-cliff blocks are ours too: as blocks 128 wide 150 apart
// with a 4 strip between them and the room's south edge, they left notches
// along the edge, and a tank was pressed out through the edge there and held
// outside for good. They are one wall from the cliff's top (y 2524) past the
// room's south edge.
TEST_F(GameDataTest, TheCampsSouthCliffWallIsClosedToTheRoomsEdge)
{
    CRoomData* room = Room_Get(Room_FindByName("rm_forest"));
    const PlacedBoxes blocks = BoxesOf(room, ObjectIndex("obj_wall_generic"), false);
    ASSERT_EQ(blocks.size(), 6u);
    for (double x = 1075; x <= 1975; x += 1)
        for (double y : {2525.0, 2559.0, 2560.0, 2600.0}) EXPECT_TRUE(InsideAny(blocks, x, y)) << x << "," << y;
}

// The enemies' walk tests masks only and does not see the room's edge: a wall
// that stands on or near the edge leaves a corner or strip where an enemy
// whose target is behind the wall keeps stepping into the edge and never
// leaves. In the school (our placements) a tank was held so at the east end
// of the south bleachers, 20 from the edge, and at the west ends of an
// invisible wall and of the facade, both standing on the top edge. The
// bleachers keep a gap wider than the widest enemy (92) to every edge and to
// every other wall; the top edge is closed by walls from the room's west
// edge to the facade's east end, with no end standing on the edge between.
TEST_F(GameDataTest, WallsOfOursNearTheSchoolsEdgesLeaveNoPocket)
{
    constexpr double WidestEnemy = 92;
    CRoomData* room = Room_Get(Room_FindByName("rm_recess"));
    const int wall = ObjectIndex("obj_wall");
    const PlacedBoxes walls = BoxesOf(room, wall, true);
    // Both bleachers: the east ones once stood 8 from a potted plant and held
    // a worm boss in the corner.
    for (int32_t id : {100646, 100645}) {
        SCOPED_TRACE(id);
        const PlacedInstanceRecord* bleachers = nullptr;
        for (int i = 0; i < room->placedInstances->count; ++i)
            if (PlacedIn(room, i)->id == id) bleachers = PlacedIn(room, i);
        ASSERT_NE(bleachers, nullptr);
        ASSERT_EQ(bleachers->objectIndex, ObjectIndex("obj_bleachers"));
        const auto box = PlacedBox(bleachers);
        for (const auto& [x, y] : box) {
            EXPECT_GE(std::min(x, y), WidestEnemy) << x << "," << y;
            EXPECT_LE(x, room->width - WidestEnemy) << x << "," << y;
            EXPECT_LE(y, room->height - WidestEnemy) << x << "," << y;
        }
        for (const auto& near : walls) {
            if (near == box) continue;
            double gap = 1e30;
            for (size_t k = 0; k < 4; ++k)
                gap = std::min({gap, DistanceToBox(box[k].first, box[k].second, near),
                                DistanceToBox(near[k].first, near[k].second, box)});
            EXPECT_TRUE(gap == 0 || gap >= WidestEnemy) << "a wall at (" << near[0].first << "," << near[0].second
                                                         << ") is " << gap << " from the bleachers";
        }
    }
    for (double x = 0; x <= 2295; x += 1)
        for (double y : {0.0, 32.0, 63.0}) EXPECT_TRUE(InsideAny(walls, x, y)) << x << "," << y;
}

// An enemy steers around walls by their masks and is held by their bodies: a
// wall mask beyond its body traps an enemy pushed into the gap, one short of
// it walks the enemy into the body. The enemies' own mask is the stated box.
TEST_F(GameDataTest, WallMasksMatchTheirBodiesAndEnemiesKeepTheStatedMask)
{
    CSprite* enemy = Sprite_FromIndex(33);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ((std::array<int32_t, 4>{enemy->bboxLeft, enemy->bboxTop, enemy->bboxRight, enemy->bboxBottom}),
              (std::array<int32_t, 4>{8, 8, 39, 39}));
    EXPECT_FALSE(enemy->precise);
    const char* walls[] = {"obj_barrier",   "obj_rock",       "obj_rock_big", "obj_mossylog", "obj_tollbooth",
                           "obj_tollboothbarrier", "obj_tree2", "obj_trafficcone", "obj_pottedplant", "obj_tent",
                           "obj_statue",    "obj_table",      "obj_bleachers", "obj_car",      "obj_streetlight",
                           "obj_house1"};
    for (const char* name : walls) {
        SCOPED_TRACE(name);
        const auto object = std::find_if(manifest.objects.begin(), manifest.objects.end(),
                                         [&](const ManifestObject& o) { return o.name == name; });
        ASSERT_NE(object, manifest.objects.end());
        const ObjectDescription& body = object->physicsFields;
        ASSERT_FALSE(body.shapePoints.empty());
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        if (body.physicsShape == 0) {  // circle: centre, then the radius
            const float r = body.shapePoints[1].first;
            left = body.shapePoints[0].first - r, right = body.shapePoints[0].first + r;
            top = body.shapePoints[0].second - r, bottom = body.shapePoints[0].second + r;
        } else {
            for (const auto& [x, y] : body.shapePoints) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        CSprite* sprite = Sprite_FromIndex(Object_Get(ObjectIndex(name))->sprite);
        ASSERT_NE(sprite, nullptr);
        EXPECT_NEAR(sprite->bboxLeft - sprite->xorigin, left, 1.0);
        EXPECT_NEAR(sprite->bboxRight + 1 - sprite->xorigin, right, 1.0);
        EXPECT_NEAR(sprite->bboxTop - sprite->yorigin, top, 1.0);
        EXPECT_NEAR(sprite->bboxBottom + 1 - sprite->yorigin, bottom, 1.0);
        // A mask turned off the right angles keeps its body's shape only when
        // precise (a box mask grows to the turned box's bounds and reaches
        // past the body); polygons are also scaled. Masks never turned stay boxes.
        bool turned = false;
        for (const ManifestRoom& room : manifest.rooms)
            for (const ManifestPlacement& p : room.instances)
                if (p.object == name && std::fmod(std::fabs(p.rotation), 90.0f) != 0.0f) turned = true;
        EXPECT_EQ(sprite->precise != 0, body.physicsShape == 2 || turned);
    }
}

// The game's sprites each store one mask, multi-frame ones too; 30 of them
// are precise, and the box modes split 104 automatic, 7 manual, 1 full.
TEST_F(GameDataTest, EverySpriteStoresOneMaskWithTheStatedPreciseAndBoxModeCounts)
{
    int precise = 0;
    std::map<int32_t, int> modes;
    for (int32_t i = 0; i < Sprite_GetCount(); ++i) {
        CSprite* sprite = Sprite_FromIndex(i);
        ASSERT_NE(sprite, nullptr);
        SCOPED_TRACE(Sprite_GetName(i));
        EXPECT_EQ(sprite->archiveMaskCount, 1);
        EXPECT_NE(sprite->archiveMaskData, nullptr);
        precise += sprite->precise ? 1 : 0;
        ++modes[sprite->bboxMode];
    }
    EXPECT_EQ(precise, 30);
    EXPECT_EQ(modes, (std::map<int32_t, int>{{0, 104}, {1, 1}, {2, 7}}));

    // The stated shapes: spr_circ32 a precise disc, sprite67 a precise full
    // square, the portal's sprite39 a manual box from 32 to 96.
    struct Case {
        const char* name;
        bool precise;
        int32_t mode;
        std::array<int32_t, 4> box;
        bool cornerSolid, centreSolid;
    } cases[] = {
        {"spr_circ32", true, 0, {0, 0, 31, 31}, false, true},
        {"sprite67", true, 0, {0, 0, 31, 31}, true, true},
        {"sprite39", false, 2, {32, 32, 96, 96}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite* sprite = Sprite_FromIndex(Sprite_IndexOfName(c.name));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->precise != 0, c.precise);
        EXPECT_EQ(sprite->bboxMode, c.mode);
        EXPECT_EQ((std::array<int32_t, 4>{sprite->bboxLeft, sprite->bboxTop, sprite->bboxRight, sprite->bboxBottom}),
                  c.box);
        sprite->DecodeMasks();
        ASSERT_EQ(sprite->maskCount, 1);
        const int32_t w = sprite->width, h = sprite->height;
        EXPECT_EQ(sprite->masks[0][0] != 0, c.cornerSolid);
        EXPECT_EQ(sprite->masks[0][size_t(h / 2) * size_t(w) + size_t(w / 2)] != 0, c.centreSolid);
    }
}

// The window's title and game_display_name come from the archive's header.
TEST_F(GameDataTest, TheArchiveNamesTheGame)
{
    ASSERT_NE(DisplayName, nullptr);
    EXPECT_STREQ(DisplayName, "Lawnsiege");
}

// A TPAG entry is eleven 16-bit words: the entries lie 22 bytes apart.
TEST_F(GameDataTest, TexturePageEntriesLie22BytesApart)
{
    ASSERT_NE(TexturePageList, nullptr);
    uint32_t count = 0;
    std::memcpy(&count, TexturePageList, 4);
    ASSERT_GT(count, 100u);
    std::vector<uint32_t> offsets(count);
    std::memcpy(offsets.data(), TexturePageList + 4, size_t(count) * 4);
    for (uint32_t i = 1; i < count; ++i) ASSERT_EQ(offsets[i] - offsets[i - 1], 22u) << "entry " << i;
}

// Every texture page of the game is read without libpng, band by band as a
// first use reads it, and each band holds what libpng gives for its rows.
TEST_F(GameDataTest, EveryTexturePageDecodesToLibpngsPixels)
{
    struct SameAsReference final : PngBandSink {
        bool Start(int32_t w, int32_t h) override { return w == width && h == height; }
        bool Band(int32_t top, int32_t rows, const uint8_t* band) override
        {
            const size_t bytes = size_t(rows) * size_t(width) * 4;
            differ = differ || std::memcmp(band, reference + size_t(top) * size_t(width), bytes) != 0;
            covered += rows;
            return true;
        }
        const uint32_t* reference = nullptr;
        int32_t width = 0, height = 0, covered = 0;
        bool differ = false;
    };
    ASSERT_GT(PageTextureCount, 0);
    for (int32_t i = 0; i < PageTextureCount; ++i) {
        const BackendTexture* page = Texture_GetHandle(PageTextureIds[i]);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->sourceData, nullptr) << "page " << i << " waits for its first use";
        const uint8_t* data = page->sourceData;
        const int32_t size = page->sourceSize;
        EXPECT_TRUE(PNG_PlainReadsDirectly(data, size)) << "page " << i;
        SameAsReference check;
        uint32_t* reference = PNG_DecodeMemory(data, size, &check.width, &check.height);
        ASSERT_NE(reference, nullptr) << "page " << i;
        check.reference = reference;
        bool handled = false;
        EXPECT_TRUE(PNG_DecodePlainBands(data, size, &check, &handled)) << "page " << i;
        EXPECT_FALSE(check.differ) << "page " << i;
        EXPECT_EQ(check.covered, check.height) << "page " << i;
        MemoryManager_FreeBlock(reference);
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

TEST(ContentManifestTest, SpriteMasksTakeTheirStatedBoxOrTheShapeOfTheirPolygon)
{
    Manifest manifest;
    manifest.sprites.resize(2);
    manifest.sprites[0] = {"spr_boxed", 48, 48, 24, 24, 1, 2, false, {8, 8, 39, 39}, {}, false};
    manifest.sprites[1] = {"spr_shaped", 20, 20, 10, 10, 1, 0, true, {}, {{-10, -10}, {10, -10}, {-10, 10}}, false};
    ArchiveDescription archive;
    std::vector<ManifestFile> beside;
    std::string error;
    ASSERT_TRUE(Manifest_BuildArchive(manifest, ManifestBuildOptions(), &archive, &beside, &error)) << error;
    ASSERT_EQ(archive.sprites.size(), 2u);
    ASSERT_TRUE(archive.sprites[0] && archive.sprites[1]);
    const SpriteDescription& boxed = *archive.sprites[0];
    EXPECT_EQ(boxed.bboxMode, 2);
    EXPECT_EQ((std::array<int32_t, 4>{boxed.bbox[0], boxed.bbox[1], boxed.bbox[2], boxed.bbox[3]}),
              (std::array<int32_t, 4>{8, 8, 39, 39}));
    EXPECT_FALSE(boxed.precise);
    const SpriteDescription& shaped = *archive.sprites[1];
    EXPECT_TRUE(shaped.precise);
    EXPECT_EQ(shaped.bboxMode, 0);
    const std::vector<uint32_t>& pixels = shaped.frames.at(0).pixels;
    EXPECT_NE(pixels[size_t(2 * 20 + 2)] >> 24, 0u);    // inside the triangle, near its right angle
    EXPECT_EQ(pixels[size_t(17 * 20 + 17)] >> 24, 0u);  // beyond its long side
}

// A model without a form is its one shape, standing on its origin and rising
// upwards (+z), as the game draws things on the ground at z = 0.
TEST(ContentManifestTest, ModelsAreOneShapeCommandInTheModelText)
{
    ManifestModel tree{"WorldStuff/tree.d3d", "cylinder", 80, 40, 200};
    EXPECT_EQ(Manifest_ModelText(tree),
              "100\r\n1\r\n11   -40.0000   -20.0000     0.0000    40.0000    20.0000   200.0000     1.0000     1.0000"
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
