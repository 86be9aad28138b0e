// The game's data as the build makes it from the manifest, read back through
// the engine's own loader: an index off by one would break the game silently.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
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
#include "tests/content/built_game_data.h"
#include "tests/support/page_pixels.h"
#include "tools/lib/archive_writer.h"
#include "tools/lib/content_manifest.h"
#include "tools/lib/content_models.h"

namespace {

class GameDataTest : public ::testing::Test {
protected:
    // A failure here is kept and fails every test: gtest would only skip them.
    static void SetUpTestSuite()
    {
        if (!Manifest_Load(KW_CONTENT_MANIFEST, &manifest, &loadError)) return;
        loadError = BuiltGameData_Load(bytes);
    }
    void SetUp() override { ASSERT_EQ(loadError, ""); }
    static void TearDownTestSuite() { BuiltGameData_Unload(bytes); }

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
        {158, "obj_fdzone", nullptr, 9999, true, true, false, false},
        {165, "obj_firewall", nullptr, 0, true, true, false, false},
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

// The loaded setting named by a key of the table below, as text: a name for
// sprite, mask and parent ("-" none), the number for the rest.
std::string LoadedName(int32_t sprite) { return sprite < 0 ? "-" : Sprite_GetName(sprite); }

// One stated fact of an object against what the engine loaded: names as
// names, points as x,y;x,y (a circle may be stated by its radius, the second
// point's x, and its centre, the first point), everything else as a number.
testing::AssertionResult ObjectFactHolds(const CObjectDef* o, const std::string& key, const std::string& value)
{
    auto failure = [&](const std::string& loaded) {
        return testing::AssertionFailure() << o->name << " " << key << ": stated " << value << ", loaded " << loaded;
    };
    std::string name;
    if (key == "sprite") name = LoadedName(o->sprite);
    else if (key == "mask") name = LoadedName(o->mask);
    else if (key == "parent") name = o->parentIndex < 0 ? "-" : Object_Get(o->parentIndex)->name;
    if (!name.empty()) return name == value ? testing::AssertionSuccess() : failure(name);
    if (key == "points" || key == "centre") {
        std::vector<float> stated;
        for (std::string::size_type at = 0; at < value.size();) {
            size_t used = 0;
            stated.push_back(std::stof(value.substr(at), &used));
            at += used + 1;  // past the , or ;
        }
        const int32_t count = key == "centre" ? std::min(o->shapePointCount, 1) : o->shapePointCount;
        const std::vector<float> loaded(o->shapePoints, o->shapePoints + 2 * count);
        if (loaded == stated) return testing::AssertionSuccess();
        std::string text;
        for (size_t i = 0; i < loaded.size(); ++i) text += (i ? (i % 2 ? "," : ";") : "") + std::to_string(loaded[i]);
        return failure(text);
    }
    const std::map<std::string, double> numbers = {
        {"visible", (o->flags & OBJECT_VISIBLE) != 0},
        {"solid", (o->flags & OBJECT_SOLID) != 0},
        {"persistent", (o->flags & OBJECT_PERSISTENT) != 0},
        {"physics", o->physicsEnabled},
        {"shape", o->physicsShape},
        {"radius", o->shapePointCount >= 2 ? o->shapePoints[2] : std::nan("")},
        {"density", o->density},
        {"restitution", o->restitution},
        {"group", o->collisionGroup},
        {"lindamp", o->linearDamping},
        {"angdamp", o->angularDamping},
        {"friction", o->friction},
        {"sensor", o->physicsSensor},
        {"awake", o->awake},
        {"kinematic", o->kinematic},
    };
    const auto it = numbers.find(key);
    if (it == numbers.end()) return testing::AssertionFailure() << "no fact " << key;
    if (float(it->second) == std::stof(value)) return testing::AssertionSuccess();
    return failure(std::to_string(it->second));
}

// Every flag and physics setting stated for an object (the depths are the
// table below), as the engine loads them from data.win. A static prop's
// friction and sleep decide how players slide along it and whether it stirs.
TEST_F(GameDataTest, EveryObjectKeepsItsStatedFlagsAndPhysicsSettings)
{
    static const struct {
        const char* name;
        const char* facts;  // key=value ...
    } stated[] = {
        {"obj_player", "parent=obj_collide sprite=sprite0 mask=- visible=1 solid=0 persistent=0 physics=1 shape=0 "
                       "points=0,0;12,16 density=10 restitution=0.1 group=0 lindamp=6 angdamp=3 friction=0.2 "
                       "sensor=0 awake=1 kinematic=0"},
        {"obj_sword", "parent=- sprite=sprite6 visible=1 solid=0 persistent=0 physics=1 shape=2 "
                      "points=0,-8;96,-8;96,8;0,8 density=10 restitution=1 group=0 lindamp=0.1 angdamp=40 "
                      "friction=0.5 sensor=0 awake=1 kinematic=0"},
        {"obj_bat", "parent=- sprite=sprite6 visible=1 solid=0 persistent=0 physics=1 shape=2 "
                    "points=0,-8;96,-8;96,8;0,8 density=10 restitution=1 group=0 lindamp=0.1 angdamp=40 friction=0.5 "
                    "sensor=0 awake=1 kinematic=0"},
        {"obj_pillow", "parent=- sprite=sprite6 visible=1 solid=0 persistent=0 physics=1 shape=2 "
                       "points=0,-24;72,-24;72,24;0,24 density=10 restitution=1 group=0 lindamp=0.1 angdamp=40 "
                       "friction=0.5 sensor=0 awake=1 kinematic=0"},
        {"obj_hammer", "parent=- sprite=sprite6 visible=1 solid=0 persistent=0 physics=1 shape=1 "
                       "points=0,-8;96,-8;96,8;0,8 density=10 restitution=1 group=0 lindamp=0.1 angdamp=40 "
                       "friction=0.5 sensor=0 awake=1 kinematic=0"},
        {"obj_fist", "parent=- sprite=sprite7 visible=1 solid=0 persistent=0 physics=1 shape=0 points=8,0;8,8 "
                     "density=10 restitution=0.5 group=0 lindamp=40 angdamp=40 friction=0.5 sensor=0 awake=1 "
                     "kinematic=0"},
        {"obj_fist_l", "parent=obj_fist sprite=sprite7 visible=1 solid=0 persistent=0 physics=1 shape=0 "
                       "points=8,0;8,8 density=10 restitution=0.5 group=0 lindamp=40 angdamp=40 friction=0.5 "
                       "sensor=0 awake=1 kinematic=0"},
        {"obj_fist_r", "parent=obj_fist sprite=sprite7 visible=1 solid=0 persistent=0 physics=1 shape=0 "
                       "points=8,0;8,8 density=10 restitution=0.5 group=0 lindamp=40 angdamp=40 friction=0.5 "
                       "sensor=0 awake=1 kinematic=0"},
        {"obj_boxingglove_r", "parent=- sprite=sprite7 visible=1 solid=0 persistent=0 physics=1 shape=0 "
                              "points=8,0;16,8 density=10 restitution=0.4 group=0 lindamp=30 angdamp=30 friction=0.5 "
                              "sensor=0 awake=1 kinematic=0"},
        {"obj_boxingglove_l", "parent=- sprite=sprite7 visible=1 solid=0 persistent=0 physics=1 shape=0 "
                              "points=8,0;16,8 density=10 restitution=0.4 group=0 lindamp=30 angdamp=30 friction=0.5 "
                              "sensor=0 awake=1 kinematic=0"},
        {"obj_chopper", "parent=- sprite=spr_circ24 visible=1 solid=0 persistent=0 physics=1 shape=1 "
                        "points=-12,-12;12,-12;12,12;-12,12 density=1 restitution=0.1 group=0 lindamp=7 angdamp=8 "
                        "friction=0.2 sensor=1 awake=1 kinematic=0"},
        {"obj_kite", "parent=- sprite=spr_circ24 visible=1 solid=0 persistent=0 physics=1 shape=1 "
                     "points=-12,-12;12,-12;12,12;-12,12 density=1 restitution=0.1 group=0 lindamp=8 angdamp=8 "
                     "friction=0.2 sensor=1 awake=1 kinematic=0"},
        {"obj_enemy", "parent=obj_collide sprite=sprite3"},
        {"obj_enemy_boss", "parent=obj_enemy"},
        {"obj_enemy_robo", "parent=obj_enemy sprite=sprite3 persistent=0 physics=0"},
        {"obj_enemy_robo_dummy", "parent=obj_enemy sprite=sprite3 persistent=0"},
        {"obj_enemy_ghost", "parent=obj_enemy sprite=sprite3 persistent=0 physics=0"},
        {"obj_enemy_spewer", "parent=obj_enemy sprite=sprite3 persistent=0"},
        {"obj_enemy_tank", "parent=obj_enemy sprite=sprite3 persistent=0 physics=0"},
        {"obj_enemy_dodgeball", "parent=obj_enemy sprite=sprite3 persistent=0"},
        {"obj_enemy_wizard", "parent=obj_enemy sprite=sprite3 persistent=0"},
        {"obj_enemy_dragon", "parent=obj_enemy sprite=sprite3 persistent=0"},
        {"obj_enemy_abe", "parent=obj_enemy sprite=sprite3 persistent=0 physics=0"},
        {"obj_enemy_ninja", "parent=obj_enemy sprite=sprite3 persistent=0 physics=0"},
        {"obj_enemy_footminion", "parent=obj_enemy sprite=sprite3 persistent=0 physics=0"},
        {"obj_enemy_boss_wizard", "parent=obj_enemy_boss sprite=sprite3 visible=1 solid=0 persistent=0"},
        // No sprite stated: the enemies' mask, which its walk around walls needs (as the tank's).
        {"obj_enemy_boss_worm", "parent=obj_enemy_boss sprite=sprite3"},
        {"obj_enemy_boss_worm_tail", "parent=obj_enemy_boss sprite=sprite3 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_enemy_boss_alien", "parent=obj_enemy_boss sprite=sprite3 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_enemy_corpse", "parent=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_footstomp", "parent=- sprite=sprite27 persistent=0 physics=0"},
        {"obj_ctrlp", "persistent=1"},
        {"obj_ctrl", "parent=- sprite=- visible=1 solid=0 persistent=0"},
        {"obj_mm", "parent=- sprite=- visible=1"},
        {"obj_hud", "parent=- sprite=- mask=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_tutorial", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_upgrade_screen", "parent=- sprite=- visible=1 solid=0 persistent=0"},
        {"obj_dream_screen", "parent=- sprite=- visible=1 solid=0 persistent=0"},
        {"obj_ingamemenu", "persistent=0"},
        {"obj_endgamemenu", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_rejoinmenu", "parent=- sprite=- visible=1 solid=0 persistent=0"},
        {"obj_virtjoy", "parent=- sprite=- visible=1 persistent=0"},
        {"obj_avgplayerpos", "parent=- sprite=- visible=0 solid=0 persistent=0 physics=0"},
        {"obj_camfoc", "parent=- sprite=- visible=0 solid=0 persistent=0 physics=0"},
        {"obj_camfoc_avg", "parent=- sprite=- visible=0 solid=0 persistent=0 physics=0"},
        {"obj_statichud", "parent=- sprite=spr_staticgif visible=1 persistent=0"},
        {"obj_test", "parent=- sprite=- mask=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_test_robo", "parent=- sprite=- mask=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_gameendfx", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_plyroutline", "parent=- sprite=- mask=- visible=1 solid=0 persistent=0 physics=0"},
        {"oControl", "parent=- sprite=- mask=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_house1", "parent=obj_wall sprite=spr_house visible=1 solid=1 physics=1 shape=1 "
                       "points=-96,-192;96,-192;96,192;-96,192 density=0 restitution=0.1 group=0 lindamp=4 angdamp=2 "
                       "friction=0.1 sensor=0 awake=0 kinematic=0"},
        {"obj_collide", "parent=- sprite=- visible=0 solid=0 physics=0"},
        {"obj_wall", "parent=obj_aiavoidthese sprite=sprite1 visible=1 solid=1 physics=0"},
        {"obj_wall_generic", "parent=obj_wall sprite=sprite1 visible=1 solid=1 physics=1 shape=1 "
                             "points=-16,-16;16,-16;16,16;-16,16 density=0 restitution=0.1 group=0 lindamp=4 "
                             "angdamp=2 friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_schoolfacade", "parent=obj_wall sprite=spr_schoolfacade visible=1 solid=1 physics=1 shape=1 "
                             "points=0,-8;16,-8;16,8;0,8 density=0 restitution=0.1 group=0 lindamp=4 angdamp=2 "
                             "friction=0.1 sensor=0 awake=1 kinematic=0"},
        {"obj_worldbreakable", "parent=obj_aiavoidthese sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_aiavoidthese", "parent=obj_collide sprite=- visible=0 solid=0 physics=0"},
        {"obj_river", "parent=- sprite=spr_river visible=0 solid=1 physics=0"},
        {"obj_trashcan", "parent=obj_wall sprite=spr_trashcan visible=1 solid=1 physics=1 shape=1 "
                         "points=-16,-16;16,-16;16,16;-16,16 density=20 restitution=0.1 group=0 lindamp=5 angdamp=8 "
                         "friction=0.1 sensor=0 awake=0 kinematic=0"},
        {"obj_soccerball", "parent=obj_collide sprite=spr_circ24 visible=1 solid=0 persistent=0 physics=1 shape=0 "
                           "radius=12 centre=0,0 density=10 restitution=0.2 group=0 lindamp=1 angdamp=2 friction=0.2 "
                           "sensor=0 awake=1 kinematic=0"},
        {"obj_basketball", "parent=obj_collide sprite=spr_circ24 visible=1 solid=0 persistent=0 physics=1 shape=0 "
                           "radius=14 centre=0,0 density=10 restitution=0.2 group=0 lindamp=1 angdamp=2 friction=0.2 "
                           "sensor=0 awake=1 kinematic=0"},
        {"obj_skateboard", "parent=obj_collide sprite=sprite1 visible=1 solid=0 persistent=0 physics=1 shape=1 "
                           "points=-22,-6;22,-6;22,6;-22,6 density=10 restitution=0.2 group=0 lindamp=1 angdamp=2 "
                           "friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_rock", "parent=obj_wall sprite=spr_rock visible=1 physics=1 shape=2 "
                     "points=0,-10.625;9.75,-5.25;9.625,0.5;-0.25,10.875;-8.375,6.375;-7.625,-5.5 density=0 "
                     "restitution=0.1 group=0 lindamp=0.1 angdamp=0.1 friction=0 sensor=0 awake=0 kinematic=0"},
        {"obj_rock_nocollide", "parent=- sprite=spr_rock visible=1 physics=0"},
        {"obj_rock_big", "parent=obj_wall sprite=spr_rock_big visible=1 physics=1 shape=2 "
                         "points=20.75,6.375;10.75,19.625;-4,24;-17.75,19.625;"
                          "-21.75,-5.125;-7.25,-23.625;19.75,-17.625 "
                         "density=0 restitution=0.1 group=0 lindamp=0.1 angdamp=0.1 friction=0 sensor=0 awake=0 "
                         "kinematic=0"},
        {"obj_barrier", "parent=obj_wall sprite=spr_barrier visible=1 physics=1 shape=1 "
                        "points=-64,-12;64,-12;64,12;-64,12 density=0 restitution=0.1 group=0 lindamp=0.1 "
                        "angdamp=0.1 friction=0 sensor=0 awake=0 kinematic=0"},
        {"obj_stopsign", "parent=obj_wall sprite=sprite2 visible=1 physics=1 shape=1 points=-4,-4;4,-4;4,4;-4,4 "
                         "density=0 restitution=0.1 group=0 lindamp=0.1 angdamp=0.1 friction=0 sensor=0 awake=0 "
                         "kinematic=0"},
        {"obj_mossylog", "parent=obj_table sprite=spr_mossylog visible=1 physics=1 shape=1 "
                         "points=-120,-22;119.875,-22;119.875,22.875;-120,22.875 density=0 restitution=0.1 group=0 "
                         "lindamp=0.1 angdamp=0.1 friction=0 sensor=0 awake=0 kinematic=0"},
        {"obj_tollbooth", "parent=obj_house1 sprite=spr_sq150 visible=1 physics=1 shape=1 "
                          "points=-63,-63;63,-63;63,63;-63,63 density=0 restitution=0.1 group=0 lindamp=0.1 "
                          "angdamp=0.1 friction=0 sensor=0 awake=0 kinematic=0"},
        {"obj_tollboothbarrier", "parent=obj_wall sprite=spr_tollboothblockade visible=1 physics=1 shape=1 "
                                 "points=-100,-4;100,-4;100,4;-100,4 density=0 restitution=0.1 group=0 lindamp=0.1 "
                                 "angdamp=0.1 friction=0 sensor=0 awake=0 kinematic=0"},
        {"obj_tree", "parent=obj_wall sprite=spr_tree32 visible=1 physics=1 shape=0 points=0,0;4,0 density=0 "
                     "restitution=0.1 group=0 lindamp=0.1 angdamp=0.1 friction=0 sensor=0 awake=0 kinematic=0"},
        {"obj_tree2", "parent=obj_wall sprite=spr_tree32_2 visible=1 physics=1 shape=0 points=0,0;8,0 density=0 "
                      "restitution=0.1 group=0 lindamp=0.1 angdamp=0.1 friction=0 sensor=0 awake=0 kinematic=0"},
        {"obj_tree2_nocollide", "parent=- sprite=spr_tree32_2 visible=1 physics=0"},
        {"obj_watertower", "parent=- sprite=spr_tree32 visible=1 physics=0"},
        {"obj_watertower_wall", "parent=obj_wall sprite=sprite1 visible=0 solid=1 physics=1 shape=0 points=0,0;12,16 "
                                "density=0 restitution=0.2 group=0 lindamp=4 angdamp=2 friction=0 sensor=0 awake=0 "
                                "kinematic=0"},
        {"obj_mailbox", "parent=obj_worldbreakable sprite=spr_mailbox visible=1 solid=1 persistent=0 physics=1 "
                        "shape=1 points=-16,-6;16,-6;16,6;-16,6 density=0 restitution=0.1 group=0 lindamp=0.1 "
                        "angdamp=0.1 friction=0 sensor=0 awake=0 kinematic=0"},
        {"obj_trafficcone", "parent=obj_wall sprite=spr_trafficcone visible=1 physics=1 shape=1 "
                            "points=-12,-12;12,-12;12,12;-12,12 density=0 restitution=0.1 group=0 lindamp=0.1 "
                            "angdamp=0.1 friction=0 sensor=0 awake=0 kinematic=0"},
        {"obj_pottedplant", "parent=obj_wall sprite=sprite106 visible=1 physics=1 shape=1 "
                            "points=-20,-20;20,-20;20,20;-20,20 density=0 restitution=0.1 group=0 lindamp=0.1 "
                            "angdamp=0.1 friction=0 sensor=0 awake=0 kinematic=0"},
        {"obj_tent", "parent=obj_table sprite=sprite71 visible=1 physics=1 shape=0 points=0,0;50,50 density=0 "
                     "restitution=0.1 group=0 lindamp=0.1 angdamp=0.1 friction=0 sensor=0 awake=0 kinematic=0"},
        {"obj_sleepingbag", "parent=- sprite=sprite13 visible=1 physics=0"},
        {"obj_statue", "parent=obj_table sprite=spr_tent visible=1 physics=1 shape=1 "
                       "points=-50,-50;50,-50;50,50;-50,50 density=0 restitution=0.1 group=0 lindamp=0.1 angdamp=0.1 "
                       "friction=0 sensor=0 awake=0 kinematic=0"},
        {"obj_junglegym", "parent=obj_table sprite=sprite27 visible=1 physics=1 shape=0 points=0,0;72,16 density=0 "
                          "restitution=0.1 group=0 lindamp=0.1 angdamp=0.1 friction=0 sensor=0 awake=0 kinematic=0"},
        {"obj_basketballhoop", "parent=obj_wall sprite=sprite22 visible=1 physics=1 shape=1 "
                               "points=-4,-4;4,-4;4,4;-4,4 density=0 restitution=0.1 group=0 lindamp=0.1 angdamp=0.1 "
                               "friction=0 sensor=0 awake=0 kinematic=0"},
        {"obj_flagpole", "parent=obj_wall sprite=sprite22 visible=1 physics=1 shape=1 points=-4,-4;4,-4;4,4;-4,4 "
                         "density=0 restitution=0.1 group=0 lindamp=0.1 angdamp=0.1 friction=0 sensor=0 awake=0 "
                         "kinematic=0"},
        {"obj_logseat", "parent=obj_worldbreakable sprite=sprite22 visible=1 physics=1 shape=0 points=0,0;16,16 "
                        "density=0 restitution=0.1 group=0 lindamp=0.1 angdamp=0.1 friction=0 sensor=0 awake=0 "
                        "kinematic=0"},
        {"obj_forestshrub", "parent=obj_worldbreakable sprite=sprite12 visible=1 physics=1 shape=0 points=0,0;32,16 "
                            "density=0 restitution=0.1 group=0 lindamp=0.1 angdamp=0.1 friction=0 sensor=0 awake=0 "
                            "kinematic=0"},
        {"obj_campfire", "parent=- sprite=sprite22 visible=1 solid=0 physics=0"},
        {"obj_lantern", "parent=- visible=1 solid=0 physics=0"},
        {"obj_mushrooms", "parent=- sprite=spr_mushrooms visible=1 physics=0"},
        {"obj_pony", "parent=- sprite=sprite1 visible=1 solid=1 persistent=0 physics=1 shape=1 "
                     "points=-16,-16;16,-16;16,16;-16,16 density=10 restitution=0.1 group=0 lindamp=2 angdamp=2 "
                     "friction=0.5 awake=1 kinematic=0"},
        {"obj_tetherballpole", "parent=obj_wall sprite=sprite1 visible=1 solid=1 physics=1 shape=0 points=0,0;4,16 "
                               "density=0 restitution=0.1 group=0 lindamp=2 angdamp=2 friction=0 sensor=0 awake=0 "
                               "kinematic=0"},
        {"obj_tetherball", "parent=obj_collide sprite=sprite1 visible=1 solid=1 physics=1 shape=0 points=0,0;16,16 "
                           "density=10 restitution=0.1 group=0 lindamp=1 angdamp=2 friction=0.1 sensor=0 awake=1 "
                           "kinematic=0"},
        {"obj_swingset", "parent=- sprite=sprite1 visible=1 solid=1 physics=0"},
        {"obj_swingseat", "parent=obj_collide sprite=sprite1 visible=1 solid=1 physics=1 shape=0 points=0,0;16,16 "
                          "density=10 restitution=0.1 group=0 lindamp=1 angdamp=2 friction=0.1 sensor=0 awake=1 "
                          "kinematic=0"},
        {"obj_sandbox", "parent=- sprite=sprite1 visible=1 physics=0"},
        {"obj_mancannon", "parent=- sprite=sprite67 visible=1 solid=1 physics=0"},
        {"obj_fence", "parent=obj_worldbreakable sprite=spr_fence visible=1 solid=0 persistent=0 physics=0"},
        {"obj_tallfence", "parent=- sprite=spr_tallfence visible=1 physics=0"},
        {"obj_bush", "parent=obj_worldbreakable sprite=sprite34 visible=1 physics=1 shape=1 "
                     "points=-16,-16;16,-16;16,16;-16,16 density=0 restitution=0.1 group=0 lindamp=0.1 angdamp=0.1 "
                     "friction=0.1 sensor=0 awake=0 kinematic=0"},
        {"obj_bench", "parent=obj_worldbreakable sprite=spr_bench visible=1 solid=0 persistent=0 physics=1 shape=1 "
                      "points=-36,-15;36,-15;36,15;-36,15 density=0 restitution=0.1 group=0 lindamp=0.1 angdamp=0.1 "
                      "friction=0.1 sensor=0 awake=0 kinematic=0"},
        {"obj_table", "parent=obj_wall sprite=sprite94 visible=1 physics=1 shape=1 "
                      "points=-40,-100;40,-100;40,100;-40,100 density=0 restitution=0.1 group=0 lindamp=0.1 "
                      "angdamp=0.1 friction=0 sensor=0 awake=0 kinematic=0"},
        {"obj_bleachers", "parent=obj_table sprite=sprite100 visible=1 physics=1 shape=1 "
                          "points=-60,-112;60,-112;60,112.75;-60,112.75 density=0 restitution=0.1 group=0 "
                          "lindamp=0.1 angdamp=0.1 friction=0 sensor=0 awake=0 kinematic=0"},
        {"obj_merrygoround_axel", "parent=- sprite=sprite27 visible=0 solid=0 persistent=0 physics=1 shape=1 "
                                  "points=-16,-16;16,-16;16,16;-16,16 density=0 restitution=0.1 group=0 lindamp=0.1 "
                                  "angdamp=1 friction=0.6 awake=1 kinematic=0"},
        {"obj_merrygoround", "parent=obj_wall sprite=sprite27 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_merrygoround_forenem", "parent=- sprite=sprite27 visible=0 solid=0 persistent=0 physics=1 shape=0 "
                                     "points=0,0;80,64 density=0 restitution=0.1 group=0 lindamp=0.1 angdamp=1 "
                                     "friction=0.1 awake=1 kinematic=0"},
        {"obj_car", "parent=obj_table sprite=spr_car visible=1 physics=1 shape=1 points=-80,-30;80,-30;80,30;-80,30 "
                    "density=0 restitution=0.1 group=0 lindamp=0.1 angdamp=0.1 friction=0.1 sensor=0 awake=0 "
                    "kinematic=0"},
        {"obj_car_nocollide", "parent=- sprite=spr_car visible=1 physics=0"},
        {"obj_schoolbus", "parent=- sprite=spr_schoolbus visible=1 physics=0"},
        {"obj_streetlight", "parent=obj_wall sprite=spr_lightpole visible=1 solid=0 physics=1 shape=0 radius=12 "
                            "centre=0,0 density=0 restitution=0.1 group=0 lindamp=0.1 angdamp=0.1 friction=0 "
                            "sensor=0 kinematic=0"},
        {"obj_roomboundaries", "parent=obj_collide sprite=- mask=- visible=0 solid=0 persistent=0 physics=0"},
        {"obj_bulletparent", "sprite=- visible=1 physics=0"},
        {"obj_bullet", "parent=obj_bulletparent visible=1 solid=0 persistent=0 physics=1 shape=1 "
                       "points=-6,-6;6,-6;6,6;-6,6 density=5 restitution=0.1 group=0 lindamp=0 angdamp=0.1 "
                       "friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_freeze_bullet", "parent=- sprite=sprite2 visible=0 solid=0 persistent=0 physics=1 shape=1 "
                              "points=-4,-4;4,-4;4,4;-4,4 density=5 restitution=0.1 group=0 lindamp=0 angdamp=0.1 "
                              "friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_gumball", "parent=obj_bulletparent visible=1 solid=0 persistent=0 physics=1 shape=1 "
                        "points=-8,-8;8,-8;8,8;-8,8 density=10 restitution=0.1 group=0 lindamp=0.2 angdamp=0.1 "
                        "friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_bulletlaser", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=1 shape=1 "
                            "points=-24,-8;24,-8;24,8;-24,8 density=5 restitution=0.1 group=0 lindamp=1 angdamp=100 "
                            "friction=0.2 sensor=1 awake=1 kinematic=0"},
        {"obj_chopperbullet", "parent=obj_bulletparent visible=1 solid=0 persistent=0 physics=1 shape=1 "
                              "points=-6,-6;6,-6;6,6;-6,6 density=1 restitution=0.1 group=0 lindamp=0.1 angdamp=0.1 "
                              "friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_confetti", "parent=obj_bulletparent visible=1 solid=0 persistent=0 physics=1 shape=1 "
                         "points=-4,-4;4,-4;4,4;-4,4 density=5 restitution=0.1 group=0 lindamp=5 angdamp=0.5 "
                         "friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_paperairplane", "parent=obj_bulletparent sprite=sprite2 visible=1 solid=0 persistent=0 physics=1 "
                              "shape=1 points=-8,-8;8,-8;8,8;-8,8 density=2 restitution=0.1 group=0 lindamp=25 "
                              "angdamp=20 friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_slingrock", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=1 shape=1 "
                          "points=-6,-6;6,-6;6,6;-6,6 density=5 restitution=0.1 group=0 lindamp=1 angdamp=0.1 "
                          "friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_water_bullet", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=1 shape=1 "
                             "points=-14,-14;14,-14;14,14;-14,14 density=0.2 restitution=0.1 group=0 lindamp=0.25 "
                             "angdamp=0.1 friction=0 sensor=0 awake=1 kinematic=0"},
        {"obj_bullet_wiz", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=1 shape=1 "
                           "points=-8,-8;8,-8;8,8;-8,8 density=5 restitution=0.25 group=0 lindamp=3 angdamp=100 "
                           "friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_bullet_wiz_big", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=1 shape=1 "
                               "points=-20,-20;20,-20;20,20;-20,20 density=5 restitution=0.25 group=0 lindamp=8 "
                               "angdamp=50 friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_bullet_alien", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=1 shape=2 "
                             "points=-24,-8;24,-8;24,8;-24,8 density=5 restitution=0.1 group=0 lindamp=1 angdamp=100 "
                             "friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_boomerang", "parent=- sprite=sprite1 visible=1 solid=0 persistent=0 physics=1 shape=1 "
                          "points=-14,-14;14,-14;14,14;-14,14 density=4 restitution=0.1 group=0 lindamp=5 "
                          "angdamp=0.5 friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_dogdoo", "parent=- sprite=sprite1 visible=1 solid=0 persistent=0 physics=1 shape=1 "
                       "points=-20,-20;20,-20;20,20;-20,20 density=4 restitution=0.1 group=0 lindamp=5 angdamp=0.5 "
                       "friction=0 sensor=0 awake=1 kinematic=0"},
        {"obj_sodacan", "parent=- sprite=sprite1 mask=- visible=1 solid=0 persistent=0 physics=1 shape=1 "
                        "points=-8,-8;8,-8;8,8;-8,8 density=4 restitution=0.1 group=0 lindamp=0.2 angdamp=0.5 "
                        "friction=0 sensor=0 awake=1 kinematic=0"},
        {"obj_waterballoon", "parent=- sprite=sprite1 mask=- visible=1 solid=0 persistent=0 physics=1 shape=1 "
                             "points=-14,-14;14,-14;14,14;-14,14 density=4 restitution=0.1 group=0 lindamp=0.2 "
                             "angdamp=0.2 friction=0 sensor=0 awake=1 kinematic=0"},
        {"obj_mortarshell", "parent=- sprite=sprite1 mask=- visible=1 solid=0 persistent=0 physics=1 shape=1 "
                            "points=-14,-14;14,-14;14,14;-14,14 density=4 restitution=0.1 group=0 lindamp=0.2 "
                            "angdamp=0.2 friction=0 sensor=1 awake=1 kinematic=0"},
        {"obj_potato", "parent=- sprite=sprite1 mask=- visible=1 solid=0 persistent=0 physics=1 shape=1 "
                       "points=-16,-16;16,-16;16,16;-16,16 density=4 restitution=0.1 group=0 lindamp=1 angdamp=0.2 "
                       "friction=0 sensor=0 awake=1 kinematic=0"},
        {"obj_firecracker", "parent=- sprite=sprite1 mask=- visible=1 solid=0 persistent=0 physics=1 shape=2 "
                            "points=-14,-14;14,-14;14,14;-14,14 density=4 restitution=0.1 group=0 lindamp=0.2 "
                            "angdamp=0.5 friction=0 sensor=0 awake=1 kinematic=0"},
        {"obj_rocket", "parent=- sprite=sprite2 mask=- visible=1 solid=0 persistent=0 physics=1 shape=0 density=5 "
                       "restitution=0.25 group=0 lindamp=0 angdamp=50 friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_flame", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_flame2", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_flame_bullet", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=1 shape=1 "
                             "points=-6,-6;6,-6;6,6;-6,6 density=5 restitution=0.1 group=0 lindamp=5 angdamp=0.1 "
                             "friction=0.2 sensor=1 awake=1 kinematic=0"},
        {"obj_flame_bullet_dragon", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=1 shape=1 "
                                    "points=-4,-4;4,-4;4,4;-4,4 density=5 restitution=0.1 group=0 lindamp=5 "
                                    "angdamp=0.1 friction=0.2 sensor=1 awake=1 kinematic=0"},
        {"obj_arrow", "parent=- sprite=sprite9 mask=- visible=1 solid=0 persistent=0 physics=1 shape=1 "
                      "points=0,-8;64,-8;64,8;0,8 density=5 restitution=0.1 group=0 lindamp=0 angdamp=0.1 "
                      "friction=0.2 sensor=1 awake=1 kinematic=0"},
        {"obj_pie", "parent=- sprite=spr_circ24 mask=- visible=1 solid=0 persistent=0 physics=1 shape=1 "
                    "points=-12,-12;12,-12;12,12;-12,12 density=5 restitution=0.1 group=0 lindamp=1 angdamp=0.1 "
                    "friction=0.2 sensor=1 awake=1 kinematic=0"},
        {"obj_snowball", "parent=- sprite=spr_circ24 mask=- visible=1 solid=0 persistent=0 physics=1 shape=1 "
                         "points=-8,-8;8,-8;8,8;-8,8 density=5 restitution=0.1 group=0 lindamp=1.5 angdamp=0.1 "
                         "friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_fastball", "parent=- sprite=spr_circ24 mask=- visible=1 solid=0 persistent=0 physics=1 shape=1 "
                         "points=-8,-8;8,-8;8,8;-8,8 density=10 restitution=0.2 group=0 lindamp=0.4 angdamp=0.1 "
                         "friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_frisbee", "parent=- sprite=spr_circ24 mask=- visible=1 solid=0 persistent=0 physics=1 shape=0 "
                        "points=0,0;12,12 density=3 restitution=0.9 group=0 lindamp=1 angdamp=0.1 friction=0.2 "
                        "sensor=0 awake=1 kinematic=0"},
        {"obj_toast", "parent=- sprite=spr_circ24 mask=- visible=1 solid=0 persistent=0 physics=1 shape=1 "
                      "points=-8,-8;8,-8;8,8;-8,8 density=10 restitution=0.2 group=0 lindamp=0.6 angdamp=1 "
                      "friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_superarrow", "parent=- sprite=sprite13 mask=- visible=1 solid=0 persistent=0 physics=1 shape=1 "
                           "points=-16,-20;16,-20;16,16;-16,16 density=5 restitution=0.1 group=0 lindamp=2 "
                           "angdamp=0.1 friction=0.2 sensor=1 awake=1 kinematic=0"},
        {"obj_grenade", "parent=- sprite=- mask=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_gooball", "parent=- sprite=- mask=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_lightning", "parent=- sprite=sprite2 mask=- visible=1 solid=0 persistent=0 physics=1 shape=1 "
                          "points=-6,-6;6,-6;6,6;-6,6 density=5 restitution=0.1 group=0 lindamp=3 angdamp=0.1 "
                          "friction=0.2 sensor=1 awake=1 kinematic=0"},
        {"obj_boombox", "parent=obj_collide sprite=sprite1 mask=- visible=1 solid=0 persistent=0 physics=1 shape=1 "
                        "points=-6,-16;6,-16;6,16;-6,16 density=10 restitution=0.1 group=0 lindamp=4 angdamp=10 "
                        "friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_bubbleshield", "parent=- sprite=spr_circ32 mask=- visible=1 solid=0 persistent=0 physics=1 shape=0 "
                             "points=0,0;144,16 density=0 restitution=0.1 group=0 lindamp=4 angdamp=10 friction=0.2 "
                             "sensor=0 awake=1 kinematic=0"},
        {"obj_bowlingball", "parent=obj_collide sprite=spr_circ24 mask=- visible=1 solid=0 persistent=0 physics=1 "
                            "shape=0 points=0,0;18,12 density=10 restitution=0.2 group=0 lindamp=0.7 angdamp=2 "
                            "friction=0.2 sensor=0 awake=1 kinematic=0"},
        {"obj_pickup", "parent=- visible=1 solid=0 persistent=0 physics=1 shape=1 points=-8,-8;8,-8;8,8;-8,8 "
                       "density=25 restitution=0.1 group=0 lindamp=4 angdamp=3 friction=0.2 sensor=0 awake=1 "
                       "kinematic=0"},
        {"obj_xp", "parent=- sprite=- visible=1 solid=0 physics=0"},
        {"obj_tutfairy", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_crate", "parent=obj_collide sprite=sprite1 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_portal", "parent=- sprite=sprite39 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_portal_beam", "parent=- sprite=sprite39 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_waypoint", "parent=- sprite=sprite12 visible=1 solid=0 physics=0"},
        {"obj_fdzone", "parent=- sprite=sprite22 mask=- visible=1 solid=1 physics=0"},
        {"obj_goop", "parent=- sprite=spr_circ32 visible=1 solid=1 persistent=0 physics=0"},
        {"obj_cymbal_circle", "parent=- sprite=spr_circ32 visible=1 solid=1 persistent=0 physics=0"},
        {"obj_lightupshoe_circle", "parent=- sprite=spr_circ32 visible=1 solid=1 persistent=0 physics=0"},
        {"obj_trumpetcircle", "parent=- sprite=spr_circ32 visible=1 solid=1 persistent=0 physics=0"},
        {"obj_base_squarefx", "parent=- sprite=spr_circ32 visible=1 solid=1 persistent=0 physics=0"},
        {"obj_waterripple", "parent=- sprite=spr_circ32 visible=1 solid=1 persistent=0 physics=0"},
        {"obj_firewall", "parent=- sprite=sprite6 mask=- visible=1 solid=1 persistent=0 physics=0"},
        {"obj_portalzone", "sprite=sprite53 visible=0"},
        {"obj_flametrail", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_flame_expl", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_smoke_expl", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_sand_dust", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_chimneysmoke", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_bloodspatter", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_gumspatter", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_piespatter", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_snowspatter", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_waterspatter", "parent=- sprite=sprite2 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_pillowfeathers", "parent=- sprite=- mask=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_portal_dust", "parent=- sprite=sprite39 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_iceshard", "parent=- sprite=- mask=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_woodshard", "parent=- sprite=- mask=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_battrail", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_feettrail", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_fisttrail", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_pillowtrail", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_alientrail", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_playerblinktrail", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_swordtrail", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_hpfx", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_musicfx", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_doodoofumes", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_goobubbles", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_groundcrack", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_flashy", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_flashy2", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_arrowflash", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_implosion", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_footdust", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_superarrow_fx", "parent=- sprite=sprite13 visible=1 solid=0 persistent=0 physics=1 shape=1 "
                              "points=-16,-16;16,-16;16,16;-16,16 density=5 restitution=0.1 group=0 lindamp=2 "
                              "angdamp=0.1 friction=0.2 sensor=1 awake=1 kinematic=0"},
        {"obj_superarrow_fx2", "parent=- sprite=sprite13 visible=1 solid=0 persistent=0 physics=0"},
        {"obj_explosion_special", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_explosion", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_balloonfx", "parent=- sprite=- mask=- visible=1 solid=0 persistent=0 physics=0"},
        {"QRB_FrameSkip_v2_obj", "parent=- sprite=- visible=1 solid=0 persistent=0"},
        {"QRB_FrameSkip_v2_Static_obj", "parent=- sprite=- visible=1 solid=0 persistent=0"},
        {"QRB_FrameSkip_v1_obj", "parent=- sprite=- visible=1 solid=0 persistent=0"},
        {"obj_d3dloader", "parent=- sprite=- visible=1 solid=0 persistent=0 physics=0"},
        {"obj_d3dbuffertest", "parent=- sprite=- mask=- visible=1 solid=0 persistent=0 physics=0"},
    };
    size_t facts = 0;
    for (const auto& row : stated) {
        const int index = ObjectIndex(row.name);
        ASSERT_GE(index, 0) << row.name;
        std::istringstream words(row.facts);
        for (std::string word; words >> word; ++facts) {
            const size_t eq = word.find('=');
            ASSERT_NE(eq, std::string::npos) << row.name << " " << word;
            EXPECT_TRUE(ObjectFactHolds(Object_Get(index), word.substr(0, eq), word.substr(eq + 1)));
        }
    }
    EXPECT_EQ(facts, 2050u);
    // The session controller is the one persistent object.
    ObjectTableIterator it;
    for (CObjectDef* o = Object_TableFirst(&it); o; o = Object_TableNext(&it))
        EXPECT_EQ((o->flags & OBJECT_PERSISTENT) != 0, std::string(o->name) == "obj_ctrlp") << o->name;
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
             "obj_swordtrail", "obj_trumpetcircle", "obj_virtjoy", "obj_xp", "oControl", "QRB_FrameSkip_v2_obj",
             "QRB_FrameSkip_v1_obj"}},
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
    EXPECT_EQ(checked, 200u);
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

// Every object's events, exactly: a handler lost or added in the manifest
// would change what the game does without any count noticing (a prop that
// loses its Draw is never seen). Named as the compiled handlers are, a
// collision by its partner's name.
TEST_F(GameDataTest, EveryObjectHasExactlyItsStatedEvents)
{
    static const struct {
        const char* name;
        const char* events;
    } objects[] = {
        {"obj_player", "Create_0 Alarm_0 Alarm_1 Alarm_2 Alarm_3 Alarm_4 Alarm_5 Alarm_6 Step_0 "
                       "Collision_obj_player Collision_obj_enemy Collision_obj_enemy_ghost "
                       "Collision_obj_enemy_footminion Collision_obj_wall Collision_obj_worldbreakable KeyPress_56 "
                       "KeyPress_86 Draw_0 Draw_77"},
        {"obj_sword", "Create_0 Destroy_0 Alarm_0 Alarm_1 Step_0 Collision_obj_enemy Collision_obj_wall Draw_0"},
        {"obj_bat", "Create_0 Destroy_0 Alarm_0 Alarm_1 Step_0 Collision_obj_enemy Collision_obj_wall Draw_0"},
        {"obj_pillow", "Create_0 Destroy_0 Alarm_0 Alarm_1 Step_0 Collision_obj_enemy Collision_obj_wall Draw_0"},
        {"obj_hammer", "Create_0 Destroy_0 Alarm_1 Step_0 Collision_obj_wall Draw_0"},
        {"obj_fist", "Step_0 Collision_obj_enemy Collision_obj_wall"},
        {"obj_fist_l", "Create_0 Step_0 Draw_0"},
        {"obj_fist_r", "Create_0 Step_0 Draw_0"},
        {"obj_boxingglove_r", "Create_0 Step_0 Collision_obj_enemy Collision_obj_wall Draw_0"},
        {"obj_boxingglove_l", "Create_0 Step_0 Collision_obj_enemy Collision_obj_wall Draw_0"},
        {"obj_chopper", "Create_0 Step_0 Draw_0"},
        {"obj_kite", "Create_0 Step_0 Draw_0"},
        {"obj_enemy", "Destroy_0 Collision_obj_sword Collision_obj_bat Collision_obj_pillow Collision_obj_fist "
                      "Collision_obj_boxingglove_r Collision_obj_boxingglove_l Collision_obj_enemy "
                      "Collision_obj_wall Collision_obj_bulletparent Collision_obj_freeze_bullet "
                      "Collision_obj_bulletlaser Collision_obj_slingrock Collision_obj_water_bullet "
                      "Collision_obj_arrow Collision_obj_superarrow"},
        {"obj_enemy_boss", ""},
        {"obj_enemy_robo", "Create_0 Alarm_0 Alarm_1 Alarm_3 Step_0 Draw_0"},
        {"obj_enemy_robo_dummy", "Create_0 Destroy_0 Alarm_0 Alarm_1 Alarm_3 Step_0 Draw_0"},
        {"obj_enemy_ghost", "Create_0 Destroy_0 Alarm_0 Alarm_3 Step_0 Collision_obj_enemy_ghost Collision_obj_wall "
                            "Draw_0"},
        {"obj_enemy_spewer", "Create_0 Destroy_0 Alarm_0 Alarm_1 Alarm_3 Step_0 Draw_0"},
        {"obj_enemy_tank", "Create_0 Alarm_0 Alarm_1 Alarm_3 Step_0 Collision_obj_player Collision_obj_wall Draw_0"},
        {"obj_enemy_dodgeball", "Create_0 Destroy_0 Alarm_0 Alarm_1 Alarm_3 Step_0 Collision_obj_player "
                                "Collision_obj_boombox Draw_0"},
        {"obj_enemy_wizard", "Create_0 Alarm_0 Alarm_1 Alarm_3 Step_0 Draw_0"},
        {"obj_enemy_dragon", "Create_0 Alarm_0 Alarm_1 Alarm_3 Step_0 Collision_obj_water_bullet Draw_0"},
        {"obj_enemy_abe", "Create_0 Alarm_0 Alarm_1 Alarm_3 Alarm_4 Step_0 Draw_0"},
        {"obj_enemy_ninja", "Create_0 Alarm_0 Alarm_1 Alarm_3 Step_0 Collision_obj_player Draw_0"},
        {"obj_enemy_footminion", "Create_0 Alarm_0 Alarm_1 Alarm_3 Step_0 Draw_0"},
        {"obj_enemy_boss_wizard", "Create_0 Destroy_0 Alarm_0 Alarm_1 Alarm_2 Step_0 Collision_obj_house1 "
                                  "Collision_obj_rock Collision_obj_pottedplant Collision_obj_table "
                                  "Collision_obj_car Draw_0"},
        {"obj_enemy_boss_worm", "Create_0 Destroy_0 Alarm_0 Alarm_1 Step_0 Collision_obj_player "
                                "Collision_obj_house1 Collision_obj_rock Collision_obj_table Draw_0"},
        {"obj_enemy_boss_worm_tail", "Create_0 Destroy_0 Alarm_0 Alarm_1 Alarm_2 Alarm_3 Step_0 "
                                     "Collision_obj_player Draw_0"},
        {"obj_enemy_boss_alien", "Create_0 Destroy_0 Alarm_0 Alarm_1 Alarm_2 Step_0 Collision_obj_player Draw_0"},
        {"obj_enemy_corpse", "Create_0 Step_0 Draw_0"},
        {"obj_footstomp", "Create_0 Step_0 Collision_obj_collide Draw_0"},
        {"obj_unused31", ""},
        {"obj_ctrlp", "Create_0 Alarm_0 Alarm_1 Alarm_2 Alarm_3 Step_0 KeyPress_56 KeyPress_57 KeyPress_86 "
                      "KeyPress_88 KeyPress_123 Other_3 Other_4 Other_10 Other_60 Other_63 Other_72 Other_75 Draw_0 "
                      "Draw_64 Draw_75"},
        {"obj_ctrl", "Create_0 Alarm_1 Alarm_2 Alarm_3 Alarm_4 Alarm_5 Alarm_6 Alarm_7 Alarm_8 Alarm_11 Step_0 "
                     "Keyboard_51 KeyPress_32 KeyPress_50 KeyPress_54 KeyPress_67 KeyPress_69 KeyPress_70 "
                     "KeyPress_71 KeyPress_82 KeyPress_85 KeyRelease_69 Other_3 Other_4 Other_5 Other_10 Draw_0"},
        {"obj_mm", "Create_0 Destroy_0 Step_0 KeyPress_48 KeyPress_56 KeyPress_57 KeyPress_84 KeyPress_89 Other_5 "
                   "Draw_0 Draw_64"},
        {"obj_hud", "Create_0 Step_0 Draw_64 Draw_75"},
        {"obj_tutorial", "Create_0 Alarm_2 Alarm_5 Alarm_7 Step_0 Draw_64"},
        {"obj_upgrade_screen", "Create_0 Destroy_0 Step_0 Draw_64"},
        {"obj_dream_screen", "Create_0 Destroy_0 Step_0 Draw_64"},
        {"obj_ingamemenu", "Create_0 Destroy_0 Step_0 Other_5 Draw_64"},
        {"obj_endgamemenu", "Create_0 Destroy_0 Alarm_0 Step_0 Other_5 Draw_64"},
        {"obj_rejoinmenu", "Create_0 Destroy_0 Step_0 Other_5 Draw_64"},
        {"obj_virtjoy", "Create_0 Destroy_0 Step_0 Draw_64"},
        {"obj_avgplayerpos", "Create_0 Step_0 Draw_0"},
        {"obj_camfoc", "Create_0 Step_0"},
        {"obj_camfoc_avg", "Create_0 Step_0"},
        {"obj_statichud", "Create_0 Other_7 Draw_75"},
        {"obj_test", "Create_0 Draw_0"},
        {"obj_test_robo", "Create_0 Step_0 Draw_0"},
        {"obj_gameendfx", "Create_0 Alarm_0 Step_0"},
        {"obj_plyroutline", "Draw_72"},
        {"oControl", "Create_0 Step_0 Other_70 Other_75 Draw_0"},
        {"obj_house1", "Create_0 Alarm_0 Step_0 Draw_0"},
        {"obj_collide", "Collision_obj_collide"},
        {"obj_wall", ""},
        {"obj_wall_generic", "Create_0 Step_0 Draw_0"},
        {"obj_schoolfacade", "Create_0 Step_0 Draw_0"},
        {"obj_worldbreakable", "Destroy_0 Alarm_0 Collision_obj_player Collision_obj_sword Collision_obj_bat "
                               "Collision_obj_pillow Collision_obj_fist Collision_obj_boxingglove_r "
                               "Collision_obj_boxingglove_l Collision_obj_enemy Collision_obj_enemy_ghost "
                               "Collision_obj_bulletparent Collision_obj_freeze_bullet Collision_obj_bulletlaser "
                               "Collision_obj_slingrock Collision_obj_water_bullet Collision_obj_bullet_wiz "
                               "Collision_obj_bullet_wiz_big Collision_obj_bullet_alien Collision_obj_boomerang "
                               "Collision_obj_waterballoon Collision_obj_arrow Collision_obj_pie "
                               "Collision_obj_snowball Collision_obj_fastball Collision_obj_frisbee "
                               "Collision_obj_toast Collision_obj_bowlingball Draw_0"},
        {"obj_aiavoidthese", ""},
        {"obj_river", "Step_0"},
        {"obj_trashcan", "Create_0 Collision_obj_player Collision_obj_enemy Draw_0"},
        {"obj_soccerball", "Create_0 Destroy_0 Step_0 Collision_obj_player Collision_obj_enemy "
                           "Collision_obj_enemy_boss Collision_obj_enemy_footminion Collision_obj_collide Draw_0"},
        {"obj_basketball", "Create_0 Destroy_0 Step_0 Collision_obj_player Collision_obj_enemy "
                           "Collision_obj_enemy_boss Collision_obj_collide Draw_0"},
        {"obj_skateboard", "Create_0 Step_0 Collision_obj_player Collision_obj_enemy Collision_obj_collide Draw_0"},
        {"obj_rock", "Create_0 Alarm_0 Draw_0"},
        {"obj_rock_nocollide", "Create_0 Draw_0"},
        {"obj_rock_big", "Create_0 Draw_0"},
        {"obj_barrier", "Create_0 Draw_0"},
        {"obj_stopsign", "Create_0 Draw_0"},
        {"obj_mossylog", "Create_0 Draw_0"},
        {"obj_tollbooth", "Create_0 Step_0 Draw_0"},
        {"obj_tollboothbarrier", "Create_0 Draw_0"},
        {"obj_tree", "Create_0 Draw_0"},
        {"obj_tree2", "Create_0 Draw_0"},
        {"obj_tree2_nocollide", "Create_0 Draw_0"},
        {"obj_watertower", "Create_0 Draw_0"},
        {"obj_watertower_wall", "Create_0 Draw_0"},
        {"obj_mailbox", "Create_0 Destroy_0 Alarm_0 Draw_0"},
        {"obj_trafficcone", "Create_0 Draw_0"},
        {"obj_pottedplant", "Create_0 Draw_0"},
        {"obj_tent", "Create_0 Draw_0"},
        {"obj_sleepingbag", "Create_0 Draw_0"},
        {"obj_statue", "Create_0 Draw_0"},
        {"obj_junglegym", "Create_0 Draw_0"},
        {"obj_basketballhoop", "Create_0 Draw_0"},
        {"obj_flagpole", "Create_0 Step_0 Draw_0"},
        {"obj_logseat", "Create_0 Alarm_0 Draw_0"},
        {"obj_forestshrub", "Create_0 Alarm_0 Draw_0"},
        {"obj_campfire", "Create_0 Alarm_0 Alarm_1 Draw_0"},
        {"obj_lantern", "Create_0 Alarm_0 Alarm_1 Step_0 Draw_0"},
        {"obj_mushrooms", "Create_0 Draw_0"},
        {"obj_pony", "Create_0 Step_0 Collision_obj_player Collision_obj_collide Draw_0"},
        {"obj_tetherballpole", "Create_0 Draw_0"},
        {"obj_tetherball", "Create_0 Step_0 Collision_obj_player Collision_obj_enemy Collision_obj_enemy_dodgeball "
                           "Draw_0"},
        {"obj_swingset", "Create_0 Draw_0"},
        {"obj_swingseat", "Create_0 Step_0 Collision_obj_player Collision_obj_enemy Draw_0"},
        {"obj_sandbox", "Create_0 Draw_0"},
        {"obj_mancannon", "Create_0 Step_0 Draw_0"},
        {"obj_fence", "Create_0 Destroy_0 Alarm_0 Draw_0"},
        {"obj_tallfence", "Create_0 Destroy_0 Draw_0"},
        {"obj_bush", "Create_0 Destroy_0 Alarm_0 Draw_0"},
        {"obj_bench", "Create_0 Destroy_0 Alarm_0 Draw_0"},
        {"obj_table", "Create_0 Draw_0"},
        {"obj_bleachers", "Create_0 Draw_0"},
        {"obj_merrygoround_axel", ""},
        {"obj_merrygoround", "Create_0 Alarm_0 Alarm_1 Draw_0"},
        {"obj_merrygoround_forenem", "Collision_obj_enemy Collision_obj_enemy_ghost"},
        {"obj_car", "Create_0 Draw_0"},
        {"obj_car_nocollide", "Create_0 Draw_0"},
        {"obj_schoolbus", "Create_0 Draw_0"},
        {"obj_streetlight", "Create_0 Alarm_0 Alarm_1 Step_0 Draw_0"},
        {"obj_roomboundaries", "Create_0"},
        {"obj_bulletparent", ""},
        {"obj_bullet", "Create_0 Step_0 Collision_obj_wall Draw_0"},
        {"obj_freeze_bullet", "Create_0 Step_0 Collision_obj_wall Draw_0"},
        {"obj_gumball", "Create_0 Step_0 Collision_obj_player Collision_obj_wall Draw_0"},
        {"obj_bulletlaser", "Create_0 Step_0 Collision_obj_enemy Collision_obj_wall Draw_0"},
        {"obj_chopperbullet", "Create_0 Step_0 Collision_obj_wall Draw_0"},
        {"obj_confetti", "Create_0 Step_0 Collision_obj_wall Draw_0"},
        {"obj_paperairplane", "Create_0 Destroy_0 Alarm_0 Step_0 Collision_obj_player Collision_obj_wall Draw_0"},
        {"obj_slingrock", "Create_0 Step_0 Collision_obj_enemy Collision_obj_wall Draw_0"},
        {"obj_water_bullet", "Create_0 Step_0 Collision_obj_wall Draw_0"},
        {"obj_bullet_wiz", "Create_0 Destroy_0 Step_0 Collision_obj_player Collision_obj_sword Collision_obj_house1 "
                           "Collision_obj_wall Collision_obj_boombox Collision_obj_bubbleshield Collision_obj_crate "
                           "Draw_0"},
        {"obj_bullet_wiz_big", "Create_0 Destroy_0 Step_0 Collision_obj_player Collision_obj_sword "
                               "Collision_obj_house1 Collision_obj_wall Collision_obj_bulletparent "
                               "Collision_obj_freeze_bullet Collision_obj_bulletlaser Collision_obj_slingrock "
                               "Collision_obj_water_bullet Collision_obj_boomerang Collision_obj_waterballoon "
                               "Collision_obj_potato Collision_obj_rocket Collision_obj_flame_bullet "
                               "Collision_obj_arrow Collision_obj_pie Collision_obj_snowball Collision_obj_fastball "
                               "Collision_obj_frisbee Collision_obj_toast Collision_obj_lightning "
                               "Collision_obj_boombox Collision_obj_bubbleshield Collision_obj_bowlingball "
                               "Collision_obj_crate Draw_0"},
        {"obj_bullet_alien", "Create_0 Destroy_0 Step_0 Collision_obj_player Collision_obj_sword "
                             "Collision_obj_house1 Collision_obj_wall Collision_obj_worldbreakable "
                             "Collision_obj_boombox Collision_obj_bubbleshield Collision_obj_crate Draw_0"},
        {"obj_boomerang", "Create_0 Step_0 Collision_obj_player Collision_obj_enemy Collision_obj_wall Draw_0"},
        {"obj_dogdoo", "Create_0 Alarm_0 Step_0 Collision_obj_enemy Collision_obj_wall Collision_obj_dogdoo Draw_0"},
        {"obj_sodacan", "Create_0 Alarm_0 Step_0 Collision_obj_enemy Collision_obj_wall Collision_obj_sodacan Draw_0"},
        {"obj_waterballoon", "Create_0 Destroy_0 Alarm_0 Step_0 Collision_obj_enemy Collision_obj_house1 "
                             "Collision_obj_wall Draw_0"},
        {"obj_mortarshell", "Create_0 Destroy_0 Alarm_0 Step_0 Collision_obj_enemy Collision_obj_house1 "
                            "Collision_obj_wall Draw_0"},
        {"obj_potato", "Create_0 Destroy_0 Step_0 Collision_obj_enemy Collision_obj_wall "
                       "Collision_obj_worldbreakable Collision_obj_crate Draw_0"},
        {"obj_firecracker", "Create_0 Alarm_0 Step_0 Collision_obj_enemy Collision_obj_wall Draw_0"},
        {"obj_rocket", "Create_0 Destroy_0 Step_0 Collision_obj_enemy Collision_obj_wall "
                       "Collision_obj_worldbreakable Collision_obj_crate Draw_0"},
        {"obj_flame", "Create_0 Step_0 Draw_0"},
        {"obj_flame2", "Create_0 Step_0 Draw_0"},
        {"obj_flame_bullet", "Create_0 Step_0 Collision_obj_enemy Collision_obj_enemy_ghost "
                             "Collision_obj_enemy_tank Collision_obj_wall Collision_obj_worldbreakable "
                             "Collision_obj_crate Draw_0"},
        {"obj_flame_bullet_dragon", "Create_0 Step_0 Collision_obj_worldbreakable Collision_obj_boombox "
                                    "Collision_obj_wall Collision_obj_player Draw_0"},
        {"obj_arrow", "Create_0 Step_0 Collision_obj_enemy Collision_obj_wall Collision_obj_worldbreakable "
                      "Collision_obj_crate Draw_0"},
        {"obj_pie", "Create_0 Step_0 Collision_obj_enemy Collision_obj_wall Collision_obj_worldbreakable "
                    "Collision_obj_crate Draw_0"},
        {"obj_snowball", "Create_0 Step_0 Collision_obj_enemy Collision_obj_wall Collision_obj_tree "
                         "Collision_obj_crate Draw_0"},
        {"obj_fastball", "Create_0 Step_0 Collision_obj_enemy Collision_obj_wall Draw_0"},
        {"obj_frisbee", "Create_0 Step_0 Collision_obj_enemy Collision_obj_wall Collision_obj_crate Draw_0"},
        {"obj_toast", "Create_0 Step_0 Collision_obj_enemy Collision_obj_wall Draw_0"},
        {"obj_superarrow", "Create_0 Step_0 Collision_obj_wall Collision_obj_crate Draw_0"},
        {"obj_grenade", "Create_0 Destroy_0 Step_0 Draw_0"},
        {"obj_gooball", "Create_0 Destroy_0 Step_0 Draw_0"},
        {"obj_lightning", "Create_0 Alarm_0 Step_0 Collision_obj_enemy Collision_obj_wall Draw_0"},
        {"obj_boombox", "Create_0 Destroy_0 Step_0 Collision_obj_player Collision_obj_enemy "
                        "Collision_obj_enemy_boss Collision_obj_collide Draw_0"},
        {"obj_bubbleshield", "Create_0 Destroy_0 Step_0 Collision_obj_enemy Collision_obj_enemy_boss Draw_0"},
        {"obj_bowlingball", "Create_0 Destroy_0 Step_0 Collision_obj_enemy Collision_obj_enemy_boss "
                            "Collision_obj_enemy_tank Collision_obj_enemy_dragon Collision_obj_collide Draw_0"},
        {"obj_pickup", "Create_0 Step_0 Collision_obj_wall Collision_obj_pickup Draw_0"},
        {"obj_xp", "Create_0 Alarm_0 Step_0 Draw_0"},
        {"obj_tutfairy", "Create_0 Alarm_0 Step_0 Draw_0"},
        {"obj_crate", "Create_0 Destroy_0 Alarm_11 Step_0 Collision_obj_player Collision_obj_sword "
                      "Collision_obj_bat Collision_obj_pillow Collision_obj_fist Collision_obj_boxingglove_r "
                      "Collision_obj_boxingglove_l Collision_obj_enemy_tank Collision_obj_bulletparent "
                      "Collision_obj_freeze_bullet Collision_obj_bulletlaser Collision_obj_slingrock "
                      "Collision_obj_water_bullet Collision_obj_bullet_wiz Collision_obj_bullet_wiz_big "
                      "Collision_obj_boomerang Collision_obj_waterballoon Collision_obj_arrow Collision_obj_pie "
                      "Collision_obj_snowball Collision_obj_fastball Collision_obj_frisbee Collision_obj_toast "
                      "Collision_obj_lightning Collision_obj_bowlingball Collision_obj_crate Draw_0"},
        {"obj_portal", "Create_0 Destroy_0 Alarm_0 Step_0 Draw_0"},
        {"obj_portal_beam", "Create_0 Step_0 Draw_0"},
        {"obj_waypoint", "Create_0 Destroy_0 Alarm_0 Step_0 Collision_obj_collide Collision_obj_wall Draw_0"},
        {"obj_avoidthis", ""},
        {"obj_fdzone", "Create_0 Step_0 Draw_0"},
        {"obj_goop", "Create_0 Alarm_0 Step_0 Draw_0"},
        {"obj_cymbal_circle", "Create_0 Step_0 Draw_0"},
        {"obj_lightupshoe_circle", "Create_0 Step_0 Draw_0"},
        {"obj_trumpetcircle", "Create_0 Alarm_0 Step_0 Draw_0"},
        {"obj_base_squarefx", "Create_0 Step_0 Draw_0"},
        {"obj_waterripple", "Create_0 Step_0 Draw_0"},
        {"obj_firewall", "Create_0 Alarm_0 Step_0 Draw_0"},
        {"obj_portalzone", ""},
        {"obj_flametrail", "Create_0 Step_0 Draw_0"},
        {"obj_flame_expl", "Create_0 Step_0 Draw_0"},
        {"obj_smoke_expl", "Create_0 Step_0 Draw_0"},
        {"obj_sand_dust", "Create_0 Step_0 Draw_0"},
        {"obj_chimneysmoke", "Create_0 Step_0 Draw_0"},
        {"obj_bloodspatter", "Create_0"},
        {"obj_gumspatter", "Create_0 Step_0 Draw_0"},
        {"obj_piespatter", "Create_0 Step_0 Draw_0"},
        {"obj_snowspatter", "Create_0 Step_0 Draw_0"},
        {"obj_waterspatter", "Create_0 Step_0 Draw_0"},
        {"obj_pillowfeathers", "Create_0 Step_0 Draw_0"},
        {"obj_portal_dust", "Create_0 Step_0 Draw_0"},
        {"obj_iceshard", "Create_0 Step_0 Draw_0"},
        {"obj_woodshard", "Create_0 Step_0 Draw_0"},
        {"obj_battrail", "Step_0 Draw_0"},
        {"obj_feettrail", "Step_0 Draw_0"},
        {"obj_fisttrail", "Create_0 Step_0 Draw_0"},
        {"obj_pillowtrail", "Step_0 Draw_0"},
        {"obj_alientrail", "Step_0 Draw_0"},
        {"obj_playerblinktrail", "Step_0 Draw_0"},
        {"obj_swordtrail", "Step_0 Draw_0"},
        {"obj_unused188", ""},
        {"obj_hpfx", "Create_0 Step_0 Draw_73"},
        {"obj_musicfx", "Create_0 Step_0 Draw_73"},
        {"obj_doodoofumes", "Create_0 Step_0 Draw_73"},
        {"obj_goobubbles", "Create_0 Step_0 Draw_0 Draw_73"},
        {"obj_groundcrack", "Create_0 Step_0 Draw_0"},
        {"obj_flashy", "Create_0 Step_0 Draw_0 Draw_73"},
        {"obj_flashy2", "Create_0 Step_0 Draw_73"},
        {"obj_arrowflash", "Create_0 Step_0 Draw_0"},
        {"obj_implosion", "Create_0 Step_0 Draw_0"},
        {"obj_footdust", "Create_0 Step_0 Draw_0"},
        {"obj_superarrow_fx", "Create_0 Step_0 Draw_0"},
        {"obj_superarrow_fx2", "Create_0 Step_0 Draw_0"},
        {"obj_explosion_special", "Create_0 Step_0 Draw_0"},
        {"obj_explosion", "Create_0 Step_0 Draw_0"},
        {"obj_balloonfx", "Create_0 Step_0 Draw_0"},
        {"QRB_FrameSkip_v2_obj", "Create_0 Destroy_0 Step_2 Other_4 Other_5 Draw_64"},
        {"QRB_FrameSkip_v2_Static_obj", "Create_0 Destroy_0 Step_1 Other_5"},
        {"QRB_FrameSkip_v1_obj", "Create_0 Destroy_0 Step_2 Other_4 Other_5 Other_10 Draw_64"},
        {"obj_d3dloader", "Create_0 Step_0 Draw_0 Draw_64"},
        {"obj_d3dbuffertest", "Create_0 Step_0 Other_72 Draw_0"},
    };
    static const char* const Kinds[] = {"Create", "Destroy", "Alarm", "Step", "Collision", "Keyboard",
                                        "Mouse", "Other", "Draw", "KeyPress", "KeyRelease"};
    ASSERT_EQ(std::size(objects), size_t(ObjectCount));
    for (const auto& row : objects) {
        const int index = ObjectIndex(row.name);
        ASSERT_GE(index, 0) << row.name;
        const CObjectDef* o = Object_Get(index);
        std::set<std::string> loaded;
        for (int t = 0; t < 11; ++t)
            for (int s = 0; s < o->events[t].count; ++s) {
                const CEvent* e = o->events[t].events[s];
                if (!e) continue;
                EXPECT_TRUE(e->code) << row.name << " " << Kinds[t] << "_" << s << " has no handler";
                loaded.insert(std::string(Kinds[t]) + "_" + (t == 4 ? Object_Get(s)->name : std::to_string(s)));
            }
        std::set<std::string> stated;
        std::istringstream words(row.events);
        for (std::string word; words >> word;) stated.insert(word);
        EXPECT_EQ(loaded, stated) << row.name;
    }
}

TEST_F(GameDataTest, ScriptsSpritesAndBackgroundsSitAtTheirIndices)
{
    ASSERT_EQ(Script_Count(), 100);
    // Every stated script index; a script's code index is its own.
    const struct {
        int index;
        const char* name;
    } scripts[] = {{1, "scr_init_load_weapons"},
                   {2, "scr_init_load_weapons_bkup"},
                   {24, "scr_player_ai"},
                   {25, "scr_player_ai_OLD"}};
    for (const auto& s : scripts) {
        EXPECT_STREQ(Script_GetName(s.index), s.name) << s.index;
        EXPECT_EQ(Script_Get(s.index)->codeIndex, s.index) << s.name;
    }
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
    // The player's sprite0, its mask: 32 x 32 about the player's position, the
    // whole frame its box. A corner origin hung the mask off one side of the
    // player, so a ghost beside it bit from three sides of eight.
    CSprite* player = Sprite_FromIndex(Object_Get(ObjectIndex("obj_player"))->sprite);
    ASSERT_NE(player, nullptr);
    EXPECT_STREQ(Sprite_GetName(Object_Get(ObjectIndex("obj_player"))->sprite), "sprite0");
    EXPECT_EQ((std::array<int32_t, 4>{player->width, player->height, player->xorigin, player->yorigin}),
              (std::array<int32_t, 4>{32, 32, 16, 16}));
    EXPECT_EQ((std::array<int32_t, 4>{player->bboxLeft, player->bboxTop, player->bboxRight, player->bboxBottom}),
              (std::array<int32_t, 4>{0, 0, 31, 31}));
    ASSERT_EQ(Background_GetCount(), 298);
    EXPECT_STREQ(Background_GetName(12), "bg_blue");
    EXPECT_STREQ(Background_GetName(207), "bg_poster1");
    EXPECT_EQ(Background_GetWidth(207), 400);
    EXPECT_EQ(Background_GetHeight(207), 540);
}

// How the game draws a picture: blended over the scene, with the alpha test
// on (every texel that is not clear is drawn whole), or darkening the scene
// behind it (the scene times one minus the texel's colour, the alpha test on).
enum class Drawn { Blended, AlphaTested, Darkening };

int ClearTexels(const TPageEntry* e, int32_t w, int32_t h)
{
    int clear = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) clear += PagePixel(e, x, y)[3] == 0;
    return clear;
}

// Every picture the game draws shows what it stands for, not the builder's
// placeholder (one opaque colour in a thin border: the spawn portals drew a
// dark slab where their swirl should turn, the healing sparkles dark grey
// squares); one drawn with the alpha test or darkening the scene is clear
// around its shape, and the portal's swirl turns from frame to frame.
TEST_F(GameDataTest, PicturesTheGameDrawsShowWhatTheyAre)
{
    const struct {
        const char* name;
        bool sprite;
        Drawn drawn;
    } drawn[] = {
        {"spr_portspin", true, Drawn::Darkening},     {"spr_tvport", true, Drawn::Blended},
        {"spr_thewalltitle", true, Drawn::AlphaTested}, {"bg_hpfx", false, Drawn::Blended},
        {"bg_musicfx1", false, Drawn::Blended},       {"bg_musicfx2", false, Drawn::Blended},
        {"bg_musicfx3", false, Drawn::Blended},       {"bg_doodoofumes", false, Drawn::Blended},
        {"bg_portaldust", false, Drawn::Blended},
        // Model textures, effects, grounds and the menu room's pictures.
        {"bg_rock", false, Drawn::Blended}, {"bg_dkyellow", false, Drawn::Blended},
        {"bg_blue2", false, Drawn::Blended}, {"bg_water", false, Drawn::Blended},
        {"bg_black2", false, Drawn::Blended}, {"bg_deerhead_statue", false, Drawn::Blended},
        {"bg_red", false, Drawn::Blended}, {"bg_dktan", false, Drawn::Blended},
        {"bg_dktan2", false, Drawn::Blended}, {"bg_dodgeball3", false, Drawn::Blended},
        {"bg_red5", false, Drawn::Blended}, {"bg_gray10", false, Drawn::Blended},
        {"bg_dkbrown", false, Drawn::Blended}, {"bg_green", false, Drawn::Blended},
        {"bg_green5", false, Drawn::Blended}, {"bg_presentballoon", false, Drawn::Blended},
        {"bg_presentballoon2", false, Drawn::Blended}, {"bg_presentballoon3", false, Drawn::Blended},
        {"bg_map6_2", false, Drawn::Blended}, {"bg_map6_3", false, Drawn::Blended},
        {"bg_map_forest", false, Drawn::Blended}, {"bg_map_forest_out", false, Drawn::Blended},
        {"bg_map_recess", false, Drawn::Blended}, {"bg_map_recess_out", false, Drawn::Blended},
        {"bg_riverflow", false, Drawn::Blended}, {"bg_riverflow90", false, Drawn::Blended},
        {"bg_mountain", false, Drawn::Blended}, {"bg_forestline", false, Drawn::Blended},
        {"bg_enemybloodsplat", false, Drawn::Blended}, {"bg_enemyindicator", false, Drawn::Blended},
        {"bg_groundcrack2", false, Drawn::Blended}, {"bg_loadingscreen_1", false, Drawn::Blended},
        {"bg_norobos", false, Drawn::Blended}, {"bg_poster0", false, Drawn::Blended},
        {"bg_poster0_sel", false, Drawn::Blended}, {"bg_poster00", false, Drawn::Blended},
        {"bg_poster1", false, Drawn::Blended}, {"bg_poster2", false, Drawn::Blended},
        {"bg_poster3", false, Drawn::Blended}, {"bg_poster4", false, Drawn::Blended},
        {"bg_poster5", false, Drawn::Blended}, {"bg_poster6", false, Drawn::Blended},
        {"bg_poster7", false, Drawn::Blended}, {"bg_poster8", false, Drawn::Blended},
        {"bg_poster9", false, Drawn::Blended}, {"bg_poster10", false, Drawn::Blended},
        {"bg_poster11", false, Drawn::Blended}, {"bg_poster12", false, Drawn::Blended},
        {"bg_poster13", false, Drawn::Blended}, {"bg_poster14", false, Drawn::Blended},
        {"bg_xpindicator", false, Drawn::AlphaTested}, {"spr_deerportrait", true, Drawn::Blended},
        {"bg_player", false, Drawn::Blended}, {"bg_bearclaw", false, Drawn::Blended},
        {"bg_fist_whi", false, Drawn::Blended}, {"bg_dodgeball2", false, Drawn::Blended},
        {"bg_tetherball", false, Drawn::Blended}, {"bg_hairdryer", false, Drawn::Blended},
        {"bg_forestedge", false, Drawn::Blended}, {"bg_sword_trail", false, Drawn::Blended},
        {"bg_bat_trail", false, Drawn::Blended},
    };
    for (const auto& d : drawn) {
        SCOPED_TRACE(d.name);
        std::vector<const TPageEntry*> frames;
        int32_t w = 0, h = 0;
        if (d.sprite) {
            const CSprite* sprite = Sprite_FromIndex(Sprite_IndexOfName(d.name));
            ASSERT_NE(sprite, nullptr);
            w = sprite->width, h = sprite->height;
            for (int32_t k = 0; k < sprite->frameCount; ++k) frames.push_back(sprite->entries[k]);
        } else {
            const int32_t index = Background_IndexOfName(d.name);
            ASSERT_GE(index, 0);
            w = Background_GetWidth(index), h = Background_GetHeight(index);
            frames.push_back(Background_FromIndex(index)->entry);
        }
        for (size_t k = 0; k < frames.size(); ++k) {
            ASSERT_NE(frames[k], nullptr) << "frame " << k;
            EXPECT_FALSE(IsPlaceholder(frames[k])) << "frame " << k;
            if (d.drawn != Drawn::Blended) { EXPECT_GT(ClearTexels(frames[k], w, h), w * h / 10) << "frame " << k; }
        }
    }
    // Every frame of the animated ones differs from the others: the swirl
    // turns as the portal charges, the TV's portrait moves.
    for (const auto& [name, frames] : {std::pair{"spr_portspin", 8}, {"spr_tvport", 12}}) {
        const CSprite* sprite = Sprite_FromIndex(Sprite_IndexOfName(name));
        ASSERT_EQ(sprite->frameCount, frames) << name;
        std::set<std::vector<std::array<int, 4>>> seen;
        for (int32_t k = 0; k < frames; ++k) {
            std::vector<std::array<int, 4>> texels;
            for (int32_t y = 0; y < sprite->height; ++y)
                for (int32_t x = 0; x < sprite->width; ++x) texels.push_back(PagePixel(sprite->entries[k], x, y));
            EXPECT_TRUE(seen.insert(texels).second) << name << " frame " << k << " repeats an earlier one";
        }
    }
}

// Each enemy introduction card shows its enemy as a match draws it. The
// enemies are drawn unlit, so a model's part shows its colour (in the
// model's form, model_parts.tsv) times the texture its enemy's Draw gives
// the model; the ghost is drawn additively. Of the figure (the card's opaque
// pixels below its text; the card's ground lets a little through), each
// listed part covers at least its share, and what lies off every listed part
// is no more than the smoothed edges between parts, the moonlit rim round a
// figure in black and the dragon's flames. The worm was pink where the match
// draws it green, the wizard boss purple where it is red, the lunch lady
// white where she is pink; every face had the card's own white eyes with
// pupils, the dodgeball eyes the match's ball lacks, the ghost was a sheet.
TEST_F(GameDataTest, IntroductionCardsShowEachEnemyInTheColoursOfItsDraw)
{
    struct Part {
        const char* texture;  // as the enemy's Draw gives it to the model
        uint32_t colour;      // the part's colour in the model's form
        double least;         // of the figure's pixels
        // Drawn additively (the ghost) at its brightest: the part on the near
        // side of the head over its far side, added to the card (0: the far
        // side alone, round the head's outline).
        bool glow = false;
        // The figure's eyes: each lies on the figure, ringed by it, never by
        // the see-through card.
        bool eyes = false;
    };
    struct Card {
        int32_t frame;
        const char* enemy;
        std::vector<Part> parts;
    };
    // The eyes are their models' own, in their colours.
    const std::vector<Part> wizardBoss = {{"bg_wizard_red_tex", 0xFFFFFF, 0.3}, {"bg_wizard_red_tex", 0xF8D0B0, 0.08},
                                          {"bg_wizard_red_tex", 0xFFE040, 0},   {"bg_wizard_red_tex", 0xF0F0F0, 0},
                                          {"bg_wizard_red_tex", 0x181818, 0.002, false, true}, {"bg_wizard_red_tex", 0x401010, 0.001},
                                          {"bg_wizard_red_tex", 0x906030, 0.005}, {"bg_wizard_red_tex", 0x60E0FF, 0.002}};
    // The worm's head and segments take the dragon's texture; its tail end
    // blinks between it and the hurt texture (bg_red2 only until its first blink).
    const std::vector<Part> worm = {{"bg_dragon_tex", 0xFFFFFF, 0.28},     {"bg_dragon_tex", 0xD0D0D0, 0.1},
                                    {"bg_dragon_tex", 0xFFF0B0, 0},        {"bg_dragon_tex", 0xC03030, 0},
                                    {"bg_dragon_tex", 0xFFE020, 0.003, false, true},    {"bg_dragon_tex", 0xFFFFF0, 0},
                                    {"bg_dragon_hurt_tex", 0xFFFFFF, 0.07}, {"bg_dragon_hurt_tex", 0xFFFFE0, 0}};
    const std::vector<Part> alien = {{"bg_alien_tex", 0xFFFFFF, 0.35}, {"bg_alien_tex", 0xFF40FF, 0.03},
                                     {"bg_alien_tex", 0xC0C0D0, 0.002}, {"bg_alien_tex", 0x101010, 0.05, false, true}};
    std::vector<Part> all = wizardBoss;
    all.insert(all.end(), worm.begin(), worm.end());
    all.insert(all.end(), alien.begin(), alien.end());
    for (Part& p : all) p.least /= 4;
    const Card cards[] = {
        {0, "robots",
         {{"bg_robo_tex", 0xFFFFFF, 0.15}, {"bg_robo_tex", 0xE0E0E0, 0.1}, {"bg_robo_tex", 0xC0C0C0, 0},
          {"bg_robo_tex", 0x707070, 0}, {"bg_robo_tex", 0xA0A0A0, 0}, {"bg_robo_tex", 0x404048, 0},
          {"bg_robo_tex", 0xFF2020, 0.015, false, true}, {"bg_robo_tex", 0x808080, 0}, {"bg_robo_tex", 0xFF3030, 0}}},
        // The ball bare, as the loader makes it.
        {1, "dodgeball", {{"bg_dodgeball2", 0xFFFFFF, 0.97}}},
        // A head glowing white where both its sides add up, its dark eyes and
        // nose over the far side, the far side alone round its outline.
        {2, "ghost",
         {{"bg_ghosty", 0xFFFFFF, 0.6, true}, {"bg_ghosty", 0x181818, 0.01, true, true}, {"bg_ghosty", 0, 0.03, true}}},
        {3, "lunch lady",
         {{"bg_lunchlady_tex", 0xFFFFFF, 0.15}, {"bg_lunchlady_tex", 0xF8D0B0, 0.08}, {"bg_lunchlady_tex", 0xF8F8F8, 0},
          {"bg_lunchlady_tex", 0xE0E0F0, 0}, {"bg_lunchlady_tex", 0xC02030, 0}, {"bg_lunchlady_tex", 0xC0C0C8, 0},
          {"bg_lunchlady_tex", 0xD0D0D8, 0}, {"bg_lunchlady_tex", 0x181818, 0.003, false, true}}},
        {4, "dragon",
         {{"bg_dragon_tex", 0xFFFFFF, 0.35}, {"bg_dragon_tex", 0xE0FFE0, 0.07}, {"bg_dragon_tex", 0xFFF0B0, 0.02},
          {"bg_dragon_tex", 0xE0E0E0, 0}, {"bg_dragon_tex", 0xF0E020, 0.002, false, true}, {"bg_dragon_tex", 0x181818, 0}}},
        {5, "wizard",
         {{"bg_wizard_tex", 0xFFFFFF, 0.3}, {"bg_wizard_tex", 0xF8D0B0, 0.08}, {"bg_wizard_tex", 0xFFE040, 0},
          {"bg_wizard_tex", 0xF0F0F0, 0}, {"bg_wizard_tex", 0x181818, 0.002, false, true}, {"bg_wizard_tex", 0xA04020, 0.01},
          {"bg_wizard_tex", 0xF8F0D8, 0}}},
        {6, "abe",
         {{"bg_abehead_tex", 0x303038, 0.17}, {"bg_abehead_tex", 0xFFFFFF, 0.04}, {"bg_abehead_tex", 0xF0F0F0, 0.01},
          {"bg_abehead_tex", 0x202020, 0}, {"bg_abehead_tex", 0x604030, 0}, {"bg_abehead_tex", 0x302018, 0},
          {"bg_abehead_tex", 0x905A30, 0}, {"bg_abehead_tex", 0xC8C8D0, 0}, {"bg_abehead_tex", 0x181818, 0.002, false, true}}},
        {7, "snowman",
         {{"bg_snowman_tex", 0xFFFFFF, 0.35}, {"bg_snowman_tex", 0x202020, 0.06}, {"bg_snowman_tex", 0xD03030, 0.015},
          {"bg_snowman_tex", 0x704020, 0}, {"bg_snowman_tex", 0xFF7A10, 0}, {"bg_snowman_tex", 0xC02020, 0},
          {"bg_snowman_tex", 0x181818, 0.002, false, true}}},
        {8, "ninja",
         {{"bg_ninja_tex", 0xFFFFFF, 0.35}, {"bg_ninja_tex", 0xFF2020, 0}, {"bg_ninja_tex", 0xF0D0B0, 0.005},
          {"bg_ninja_tex", 0x181818, 0.001, false, true}}},
        {9, "foot", {{"bg_foot_tex", 0xFFFFFF, 0.45}, {"bg_foot_tex", 0xFFB0A0, 0.04}, {"bg_foot_tex", 0x181818, 0.002, false, true}}},
        {10, "the wizard boss", wizardBoss},
        {11, "the worm", worm},
        {12, "the alien", alien},
        {13, "the final fight", all},
    };
    // The card's own mark: the moonlit rim round figures dressed in black.
    const uint32_t own[] = {0x8C94B0};
    // A texture's own colour: its lightest texel (the weave shades every
    // other square of texels a little) under the band of its colour cells,
    // some of which show another texture's colour (the dragon's head shows
    // the body it carries in the red of the dragon's torso).
    std::map<std::string, uint32_t> known;
    auto colourOf = [&known](const char* name) {
        if (known.count(name)) return known[name];
        const int32_t index = Background_IndexOfName(name);
        EXPECT_GE(index, 0) << name;
        uint32_t lightest = 0;
        for (int32_t y = index >= 0 ? int32_t(ModelCellClear * float(Background_GetHeight(index))) : 0;
             index >= 0 && y < Background_GetHeight(index); ++y)
            for (int32_t x = 0; x < Background_GetWidth(index); ++x) {
                const std::array<int, 4> p = PagePixel(Background_FromIndex(index)->entry, x, y);
                const int most = int((lightest >> 16) + (lightest >> 8 & 0xFF) + (lightest & 0xFF));
                if (p[0] + p[1] + p[2] > most) lightest = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
            }
        return known[name] = lightest;
    };
    auto times = [](uint32_t texture, uint32_t part) {
        uint32_t product = 0;
        for (int shift = 0; shift < 24; shift += 8)
            product |= (((texture >> shift & 0xFF) * (part >> shift & 0xFF) + 127) / 255) << shift;
        return product;
    };
    auto near = [](const std::array<int, 4>& p, uint32_t rgb) {
        return std::abs(p[0] - int(rgb >> 16 & 0xFF)) + std::abs(p[1] - int(rgb >> 8 & 0xFF)) +
                   std::abs(p[2] - int(rgb & 0xFF)) <= 6;
    };
    const CSprite* sprite = Sprite_FromIndex(Sprite_IndexOfName("spr_enemintro"));
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->frameCount, 14);
    for (const Card& card : cards) {
        SCOPED_TRACE(card.enemy);
        // The card's own colour, beside its figure.
        const std::array<int, 4> ground = PagePixel(sprite->entries[card.frame], 40, 420);
        std::vector<uint32_t> colours;
        for (const Part& p : card.parts) {
            if (!p.glow) {
                colours.push_back(times(colourOf(p.texture), p.colour));
                continue;
            }
            const uint32_t tex = colourOf(p.texture), near = times(tex, p.colour);
            uint32_t sum = 0;
            for (int k = 0; k < 3; ++k) {
                const int shift = 16 - 8 * k;
                const double added = ground[k] + 0.6 * (near >> shift & 0xFF) + 0.6 * (tex >> shift & 0xFF);
                sum |= uint32_t(std::min(255.0, std::round(added))) << shift;
            }
            colours.push_back(sum);
        }
        std::vector<int> on(colours.size());
        int figure = 0, off = 0;
        std::vector<std::array<int32_t, 3>> eyes;  // a pixel of each eye part's colour met: x, y, part
        // Every other pixel each way: the shares are the figure's all the same.
        for (int32_t y = 400; y < sprite->height; y += 2)
            for (int32_t x = 0; x < sprite->width; x += 2) {
                const std::array<int, 4> p = PagePixel(sprite->entries[card.frame], x, y);
                if (p[3] < 255) continue;
                ++figure;
                bool listed = false;
                for (size_t k = 0; k < colours.size(); ++k)
                    if (near(p, colours[k])) {
                        ++on[k], listed = true;
                        if (card.parts[k].eyes) eyes.push_back({x, y, int32_t(k)});
                    }
                for (uint32_t mark : own) listed = listed || near(p, mark);
                off += !listed;
            }
        ASSERT_GT(figure, 5000);
        for (size_t k = 0; k < colours.size(); ++k)
            EXPECT_GE(double(on[k]) / figure, card.parts[k].least)
                << card.parts[k].texture << " times " << std::hex << card.parts[k].colour;
        EXPECT_LE(double(off) / figure, 0.03) << "of the figure off its enemy's colours";
        // Each eye met, the run of its colour's pixels, and what rings it.
        const int32_t w = sprite->width;
        std::vector<std::vector<bool>> seen(colours.size());
        for (const auto& [x, y, k] : eyes) {
            std::vector<bool>& in = seen[size_t(k)];
            in.resize(size_t(w) * size_t(sprite->height));
            if (in[size_t(y) * size_t(w) + size_t(x)]) continue;
            std::vector<std::pair<int32_t, int32_t>> todo{{x, y}};
            in[size_t(y) * size_t(w) + size_t(x)] = true;
            while (!todo.empty()) {
                const auto [ex, ey] = todo.back();
                todo.pop_back();
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int32_t nx = ex + dx, ny = ey + dy;
                    if (in[size_t(ny) * size_t(w) + size_t(nx)]) continue;
                    const std::array<int, 4> p = PagePixel(sprite->entries[card.frame], nx, ny);
                    if (!near(p, colours[size_t(k)])) {
                        ASSERT_EQ(p[3], 255) << "an eye off its figure at " << nx << "," << ny;
                        continue;
                    }
                    in[size_t(ny) * size_t(w) + size_t(nx)] = true;
                    todo.push_back({nx, ny});
                }
            }
        }
    }
}

// The match's grounds are drawn with the alpha test on over what the world
// drawing lays beneath them: the suburb's water sheet (90 below, from the
// room's middle row to half a room past its south edge, sliding up to 8 west
// and south as it swells) and the camp's cliff face, valley floor, waterfall
// and slope south of the room and its stream falling away west of it. Each
// ground is clear where that lies beneath it, over all of it as far as the
// picture's texels reach, and where the world drawing lays something just
// over it (the field's floor 1 above every outer ground, the suburb's beach
// and its bridges' shore ends), in every texel that reaches under it: drawn
// so close beneath them the ground fights them over the depth from afar.
// Everywhere else it is opaque (a clear texel over nothing shows the room's
// colour), and every field players walk on is opaque.
TEST_F(GameDataTest, GroundsAreClearWhereTheWorldLiesBeneathThemAndNowhereElse)
{
    constexpr double W = 2560, H = 2560;
    struct Floor {
        const char* name;
        double x1, y1, x2, y2;  // the floor's corners: its texture spans them
    };
    const Floor outer[] = {{"bg_map6_2", -W / 2, -H / 2, 1.5 * W, 1.5 * H},
                           {"bg_map_forest_out", -W / 2, -H / 2, 1.5 * W, 1.5 * H},
                           {"bg_map_recess_out", -W / 2, -H / 2, 1.5 * W, 1.5 * H}};
    // The ground's texel at a place of the room: 0 clear, 255 opaque.
    auto alphaAt = [](const Floor& f, double x, double y) {
        const int32_t index = Background_IndexOfName(f.name);
        const int32_t w = Background_GetWidth(index), h = Background_GetHeight(index);
        return PagePixel(Background_FromIndex(index)->entry, int32_t((x - f.x1) / (f.x2 - f.x1) * w),
                         int32_t((y - f.y1) / (f.y2 - f.y1) * h))[3];
    };
    const struct {
        const Floor& floor;
        double x, y;
        bool clear;
        const char* what;
    } places[] = {
        {outer[0], 1000, 3000, true, "the water south of the room beside the bridge"},
        {outer[0], 846, 2800, true, "the water under the bridge"},
        {outer[0], 0, 3000, true, "the water past the beach"},
        {outer[0], 2700, 2700, true, "the water under the far bridge"},
        {outer[0], 3000, 2300, true, "the bay east of the room"},
        {outer[0], 3000, 1850, false, "the bank the east shore rocks stand on"},
        {outer[0], 3000, 1500, false, "the ground under the east tree line"},
        {outer[0], 1280, -400, false, "the ground under the north tree line"},
        {outer[0], -800, 1600, false, "the ground west of the room"},
        {outer[1], 1100, 3000, true, "the waterfall's foot"},
        {outer[1], 2000, 2700, true, "the valley floor"},
        {outer[1], 3300, 2700, true, "the ledge and the slope"},
        {outer[1], -100, 2500, true, "the stream's upper reach west of the room"},
        // Its mouth at the field's edge, where it lies above the ground: an
        // opaque last texel over it is a lip of ground over the stream.
        {outer[1], -5, 2300, true, "the stream's mouth, up to the field's edge"},
        {outer[1], -5, 2535, true, "the stream's mouth by its south edge"},
        {outer[1], -600, 2300, true, "the stream's deep reach"},
        // A texel in over the tops of the valley's west wall and the stream's
        // south bank, in their colours: the clear texels beginning at those
        // edges missed them by a little, a slit to what lies under the ground.
        {outer[1], 2.5, 3000, false, "over the valley's west wall"},
        {outer[1], -100, 2537, false, "over the stream's south bank"},
        {outer[1], -450, 2700, false, "the ground west of the valley"},
        {outer[1], 1280, 3700, false, "the far side of the valley"},
        {outer[1], 3700, 3000, false, "the ground east of the valley"},
        {outer[1], 1280, -400, false, "the ground under the north tree line"},
        {outer[0], 1280, 1280, true, "the field"},
        {outer[0], 15, 15, true, "in the field's north-west corner"},
        {outer[0], -5, 5, false, "beside the field's north-west corner"},
        {outer[0], -200, 2400, true, "the beach west of the south-west corner"},
        {outer[0], -405, 2400, false, "beside the beach"},
        {outer[0], 846, 2575, true, "the bridge's shore end"},
        {outer[0], 2589, 2592, true, "the far bridge's shore end"},
        {outer[1], 1280, 1280, true, "the field"},
        {outer[1], 2545, 15, true, "in the field's north-east corner"},
        {outer[1], 2565, 5, false, "beside the field's north-east corner"},
        {outer[2], 1280, 1280, true, "the field"},
        {outer[2], 2545, 2545, true, "in the field's south-east corner"},
        {outer[2], 2565, 2555, false, "beside the field's south-east corner"},
        {outer[2], 1280, -400, false, "north of the field"},
        {outer[2], -800, 1600, false, "west of the field"},
    };
    for (const auto& p : places)
        EXPECT_EQ(alphaAt(p.floor, p.x, p.y), p.clear ? 0 : 255) << p.floor.name << ": " << p.what;

    // The share of the ground's texels clear over each region the world
    // drawing lays beneath it (to a texel inside its edges), and over the
    // regions round them where it lays nothing.
    const struct {
        const Floor& floor;
        double x0, y0, x1, y1;
        bool beneath;  // the world lies beneath all of it, or nowhere
        const char* what;
    } regions[] = {
        {outer[0], -1270, 2620, 3670, 3830, true, "the water past the south edge, under the bridges and the beach"},
        {outer[0], 2620, 2020, 3670, 2600, true, "the bay east of the room south of the tree line"},
        {outer[0], 10, 10, 2550, 2550, true, "the field"},
        {outer[0], -390, 2210, -10, 2550, true, "the beach west of the south-west corner"},
        {outer[0], -1270, -1270, -10, 2190, false, "west of the room"},
        {outer[0], -1270, 2190, -410, 2550, false, "west of the beach"},
        {outer[0], -1270, -1270, 3830, -10, false, "north of the room"},
        {outer[0], 2570, -1270, 3830, 1950, false, "east of the room, under its tree line"},
        {outer[0], 3700, 1970, 3830, 3830, false, "east of the water sheet"},
        {outer[1], 10, 2570, 3550, 3450, true, "the camp's valley, waterfall, slope and ledge"},
        {outer[1], -890, 2270, -10, 2530, true, "the camp's stream, its whole course"},
        {outer[1], -1270, 2570, -10, 3830, false, "west of the valley"},
        {outer[1], -1270, 2270, -910, 2530, false, "west of the stream"},
        {outer[1], -1270, -1270, -10, 2250, false, "north of the stream, west of the room"},
        {outer[1], -10, 3470, 3830, 3830, false, "the valley's far side"},
        {outer[1], 3570, 2570, 3830, 3830, false, "east of the valley"},
        {outer[1], 2570, -1270, 3830, 2550, false, "east of the room"},
        {outer[1], 10, 10, 2550, 2550, true, "the field"},
        {outer[2], 10, 10, 2550, 2550, true, "the field"},
        {outer[2], -1270, -1270, 3830, -10, false, "north of the field"},
        {outer[2], -1270, 2570, 3830, 3830, false, "south of the field"},
        {outer[2], -1270, -10, -10, 2570, false, "west of the field"},
        {outer[2], 2570, -10, 3830, 2570, false, "east of the field"},
    };
    // Each ground's texels, read once (a picture of a million of them).
    std::map<std::string, std::vector<uint32_t>> pictures;
    for (const Floor& f : outer)
        pictures[f.name] = PageRectangle(Background_FromIndex(Background_IndexOfName(f.name))->entry);
    for (const auto& r : regions) {
        const int32_t index = Background_IndexOfName(r.floor.name);
        const int32_t w = Background_GetWidth(index), h = Background_GetHeight(index);
        const std::vector<uint32_t>& picture = pictures[r.floor.name];
        ASSERT_EQ(picture.size(), size_t(w) * size_t(h)) << r.floor.name;
        const double texel = (r.floor.x2 - r.floor.x1) / w;
        // The texels round the region, a texel more each way.
        const auto from = [&](double at, double start, int32_t size) {
            return std::clamp(int32_t(std::floor((at - start) / texel - 0.5)) - 1, 0, size);
        };
        int texels = 0, clear = 0, open = 0;
        for (int32_t ty = from(r.y0, r.floor.y1, h); ty < from(r.y1, r.floor.y1, h) + 3 && ty < h; ++ty)
            for (int32_t tx = from(r.x0, r.floor.x1, w); tx < from(r.x1, r.floor.x1, w) + 3 && tx < w; ++tx) {
                const double x = r.floor.x1 + (tx + 0.5) * texel, y = r.floor.y1 + (ty + 0.5) * texel;
                if (x < r.x0 || x > r.x1 || y < r.y0 || y > r.y1) continue;
                const uint32_t alpha = picture[size_t(ty) * size_t(w) + size_t(tx)] >> 24;
                ++texels, clear += alpha == 0, open += alpha < 255;
            }
        ASSERT_GT(texels, 0) << r.what;
        if (r.beneath) EXPECT_GE(double(clear) / texels, 0.98) << r.floor.name << ": " << r.what;
        else EXPECT_EQ(open, 0) << r.floor.name << ": " << r.what;
    }

    // Nothing shows through where nothing lies beneath: a texel not wholly
    // opaque lies over the water's reach or the camp's drops (to a texel).
    // The match camera looks north-east and down, under 1.5 east and 1.5
    // north for each one down (1200 across for 800 down to the middle of its
    // picture, 7.5 degrees flatter at the top): through the ground it sees
    // the water, 93 lower at most, up to 140 east and north of where it
    // looks through.
    // What lies just over it: the field; the beach from 400 west of the
    // south-west corner, 360 north of it and 300 south; the bridges' decks
    // over the bank, the road's 200 wide from 846 for 60 from the edge,
    // the far one's turned 45 degrees from (W - 360, H - 357), from 513 to
    // 593 along it.
    const auto inRect = [](double x, double y, double x0, double y0, double x1, double y1, double slack) {
        return x > x0 - slack && x < x1 + slack && y > y0 - slack && y < y1 + slack;
    };
    auto covered = [&](double x, double y, double slack) {
        const auto within = [&](double x0, double y0, double x1, double y1) {
            return inRect(x, y, x0, y0, x1, y1, slack);
        };
        const double dx = x - (W - 360), dy = y - (H - 357);
        const double across = (dx - dy) / std::sqrt(2.0), along = (dx + dy) / std::sqrt(2.0);
        return within(0, 0, W, H) || within(-400, H - 360, 0, H) || within(-400, H, 400, H + 300) ||
               within(746, H, 946, H + 60) ||
               (std::fabs(across) < 100 + slack && along > 513 - slack && along < 593 + slack);
    };
    auto beneath = [&](const Floor& f, double x, double y, double slack) {
        if (&f == &outer[2]) return inRect(x, y, 0, 0, W, H, slack);
        if (&f == &outer[0])
            return (x < 1.5 * W - 8 - 140 + slack && y > H / 2 + 8 + 140 - slack) || covered(x, y, slack);
        return (x > -slack && x < W + 1000 + slack && y > H - slack && y < H + 900 + slack) ||
               (x > -900 - slack && x < slack && y > H - 300 - slack && y < H - 20 + slack) ||
               inRect(x, y, 0, 0, W, H, slack);
    };
    for (const Floor& f : outer) {
        const int32_t index = Background_IndexOfName(f.name);
        const int32_t w = Background_GetWidth(index), h = Background_GetHeight(index);
        const double texel = (f.x2 - f.x1) / w;
        const std::vector<uint32_t>& texels = pictures[f.name];
        int stray = 0;
        for (int32_t ty = 0; ty < h; ++ty)
            for (int32_t tx = 0; tx < w; ++tx)
                if (texels[size_t(ty) * size_t(w) + size_t(tx)] >> 24 < 255 &&
                    !beneath(f, f.x1 + (tx + 0.5) * texel, f.y1 + (ty + 0.5) * texel, texel))
                    ++stray;
        EXPECT_EQ(stray, 0) << f.name << ": texels clear over nothing";
    }
    // Along the field's edge the ground stays opaque one texel in under the
    // field's floor, in the colour the floor's own picture shows there (drawn
    // once over the field): its clear texels and the floor cannot meet
    // exactly, and where the two fight there nothing changes colour.
    const char* fields[] = {"bg_map6_3", "bg_map_forest", "bg_map_recess"};
    for (size_t k = 0; k < std::size(outer); ++k) {
        const Floor& f = outer[k];
        const int32_t index = Background_IndexOfName(f.name), field = Background_IndexOfName(fields[k]);
        const int32_t w = Background_GetWidth(index), h = Background_GetHeight(index);
        const int32_t fw = Background_GetWidth(field), fh = Background_GetHeight(field);
        const double texel = (f.x2 - f.x1) / w;
        int band = 0, wrong = 0;
        for (int32_t ty = 0; ty < h; ++ty)
            for (int32_t tx = 0; tx < w; ++tx) {
                const double x = f.x1 + (tx + 0.5) * texel, y = f.y1 + (ty + 0.5) * texel;
                const bool inside = x > 0 && y > 0 && x < W && y < H;
                if (!inside || (x > texel && y > texel && x < W - texel && y < H - texel)) continue;
                ++band;
                const std::array<int, 4> ground = PagePixel(Background_FromIndex(index)->entry, tx, ty);
                const std::array<int, 4> floor =
                    PagePixel(Background_FromIndex(field)->entry, int32_t(x / W * fw), int32_t(y / H * fh));
                wrong += ground != floor;
            }
        EXPECT_EQ(band, 4 * int(W / texel) - 4) << f.name;
        EXPECT_EQ(wrong, 0) << f.name << ": texels along the field's edge not in the floor's colour";
    }
    // The fields and the grounds of the rooms that lay nothing beneath.
    for (const char* name :
         {"bg_map6_3", "bg_map_forest", "bg_map_recess", "bg_gray10", "bg_white"}) {
        const int32_t index = Background_IndexOfName(name);
        const int32_t w = Background_GetWidth(index), h = Background_GetHeight(index);
        const std::vector<uint32_t> texels = PageRectangle(Background_FromIndex(index)->entry);
        ASSERT_EQ(texels.size(), size_t(w) * size_t(h)) << name;
        int open = 0;
        for (const uint32_t t : texels) open += t >> 24 < 255;
        EXPECT_EQ(open, 0) << name;
    }
}

// Every background whose index the game states sits at it: the game fetches
// them by number.
TEST_F(GameDataTest, EveryStatedBackgroundIndexHolds)
{
    const struct {
        int index;
        const char* name;
    } stated[] = {
        {2, "bg_rock"}, {4, "bg_gray33"}, {5, "bg_gray66"}, {6, "bg_grey75"}, {11, "bg_white"}, {12, "bg_blue"},
        {13, "bg_dkyellow"}, {14, "bg_blue2"}, {15, "bg_blue3"}, {16, "bg_cyan"}, {17, "bg_water"},
        {18, "bg_water2"}, {23, "bg_ghosty"}, {24, "bg_player"}, {25, "bg_bearclaw"}, {27, "bg_fist_whi"},
        {28, "bg_black"}, {29, "bg_black2"}, {31, "bg_pink"}, {33, "bg_red"}, {36, "bg_dodgeball2"},
        {37, "bg_dodgeball3"}, {38, "bg_tetherball"}, {48, "bg_red2"}, {49, "bg_red5"}, {52, "bg_orange"},
        {54, "bg_orange4"}, {56, "bg_tan"}, {59, "bg_dkbrown"}, {60, "bg_shadow"}, {70, "bg_btn_x"},
        {71, "bg_btn_ekey"}, {72, "bg_btn_ps_sq"}, {87, "bg_green"}, {88, "bg_green2"}, {91, "bg_green5"},
        {94, "bg_hpfx"}, {107, "bg_doodoofumes"}, {108, "bg_sword_trail"}, {109, "bg_bat_trail"},
        {120, "bg_bottle_rocket_tex"}, {121, "bg_marshmallow_gun_tex"}, {122, "bg_stationwagon_tex"},
        {123, "bg_stationwagon_tex2"}, {124, "bg_mailbox_tex"}, {125, "bg_bow_tex"}, {126, "bg_arrow_tex"},
        {127, "bg_hairdryer"}, {128, "bg_cam_tex"}, {130, "bg_tree_tex2"}, {131, "bg_tree2_tex"}, {132, "bg_vig"},
        {133, "bg_sunray"}, {135, "bg_abehead_tex"}, {136, "bg_robo_tex"}, {138, "bg_rock_tex"},
        {139, "bg_rockBIG_tex"}, {144, "bg_boombox_tex"}, {146, "bg_skateboard_tex"}, {147, "bg_boomerang_tex"},
        {148, "bg_wizard_tex"}, {150, "bg_lunchlady_tex"}, {151, "bg_elecguitar_tex"}, {152, "bg_hammer_tex"},
        {153, "bg_groundcrack"}, {154, "bg_groundcrack2"}, {155, "bg_bridge_tex"}, {156, "bg_supersoaker_tex"},
        {157, "bg_waterpistol_tex"}, {159, "bg_bush_tex"}, {161, "bg_soccerball_tex"}, {162, "bg_paperairplane_tex"},
        {163, "bg_bowlingball_tex"}, {164, "bg_cymbals_tex"}, {165, "bg_waterballoon_tex"},
        {166, "bg_slingshot_tex"}, {167, "bg_alien_tex"}, {168, "bg_pillow_tex"}, {169, "bg_baseballbat_tex"},
        {170, "bg_dragon_tex"}, {172, "bg_sword_tex"}, {173, "bg_dogDooMines_tex"}, {174, "bg_pie_tex"},
        {175, "bg_firecracker_tex"}, {176, "bg_sodacan_tex"}, {177, "bg_bubblegum_tex"}, {178, "bg_boxingglove_tex"},
        {179, "bg_watertower_tex"}, {180, "bg_dresser_tex"}, {181, "bg_benchwmetal_tex"},
        {182, "bg_merrygoround_tex"}, {183, "bg_foot_tex3"}, {184, "bg_foot_tex"}, {185, "bg_foot_tex2"},
        {186, "bg_snowman_tex"}, {187, "bg_deerhead_tex"}, {188, "bg_bear_tex"}, {189, "bg_ram_tex"},
        {191, "bg_duck_tex"}, {192, "bg_rabbit_tex"}, {194, "bg_lion_tex"}, {196, "bg_shark_tex"},
        {197, "bg_turtle_tex"}, {198, "bg_turtle_red_tex"}, {199, "bg_dragonplyr_tex"}, {200, "bg_gbmg_tex"},
        {201, "bg_toaster_tex"}, {202, "bg_laserPointer_tex"}, {203, "bg_frisbee_tex"}, {204, "bg_poster0"},
        {205, "bg_poster0_sel"}, {206, "bg_poster00"}, {207, "bg_poster1"}, {208, "bg_poster2"}, {209, "bg_poster3"},
        {210, "bg_poster4"}, {211, "bg_poster5"}, {212, "bg_poster6"}, {213, "bg_poster7"}, {214, "bg_poster8"},
        {215, "bg_poster9"}, {216, "bg_poster10"}, {217, "bg_poster11"}, {218, "bg_poster12"}, {219, "bg_poster13"},
        {220, "bg_poster14"}, {222, "bg_mortar_tex"}, {223, "bg_confettiPopper_tex"}, {224, "bg_lightUpShoes_tex"},
        {225, "bg_pinWheel_tex"}, {226, "bg_snowBall_tex"}, {227, "bg_baseBall_tex"}, {228, "bg_ninja_tex"},
        {229, "bg_helicopter_tex"}, {230, "bg_bugtoy_tex"}, {231, "bg_couch_tex"}, {232, "bg_TVheadBody_Tex"},
        {233, "bg_TVheadBody_Tex2"}, {234, "bg_TVheadBody_Tex3"}, {235, "bg_TVheadBody_Tex4"},
        {236, "bg_ticketBooth_tex"}, {242, "bg_controller_tex"}, {243, "bg_controller_tex2"},
        {244, "bg_controller_tex3"}, {245, "bg_controller_tex4"}, {246, "bg_trafficCone_tex"}, {247, "bg_beach_tex"},
        {248, "bg_forestedge"}, {250, "bg_concreteBarrier_tex"}, {251, "bg_mountain"}, {252, "bg_potatoGun_tex"},
        {253, "bg_narfGun_tex"}, {254, "bg_campfire_tex"}, {255, "bg_logCabin_tex"}, {256, "bg_lantern_tex"},
        {257, "bg_basketballHoop_tex"}, {258, "bg_tent_tex"}, {259, "bg_sleepingBag_tex"}, {260, "bg_mushrooms_tex"},
        {261, "bg_jungleGym_tex"}, {262, "bg_mossyLog_tex"}, {263, "bg_forestShrub_tex"}, {264, "bg_logSeat_tex"},
        {265, "bg_bball_tex"}, {266, "bg_trumpet_tex"}, {267, "bg_schoolBus_tex"}, {268, "bg_SwingSet_tex"},
        {269, "bg_swingSeat_tex"}, {270, "bg_magnifyingGlass_tex"}, {271, "bg_footBallPads_tex"},
        {272, "bg_flagPole_tex"}, {273, "bg_flag2_tex"}, {274, "bg_streetlight_tex"}, {275, "bg_stopsign_tex"},
        {276, "bg_schoolFacade_tex"}, {278, "bg_partyhat_tex"}, {279, "bg_hairbow_tex"}, {280, "bg_nerdglasses_tex"},
        {281, "bg_pottedPlant_tex"}, {282, "bg_pottedPlant2_tex"}, {283, "bg_mohawk_tex"}, {284, "bg_crown_tex"},
        {285, "bg_sunglasses_tex"}, {286, "bg_shoes_tex"}, {287, "bg_shoes_tex2"}, {288, "bg_shoes_tex3"},
        {289, "bg_shoes_tex4"}, {290, "bg_outsideSchoolTable_tex"}, {291, "bg_kite_tex"}, {293, "bg_potato_tex"},
        {295, "bg_bleachers_tex"}, {297, "bg_toast_tex"}
    };
    for (const auto& s : stated) EXPECT_STREQ(Background_GetName(s.index), s.name) << "background " << s.index;
}

// What the game states of its backgrounds' pictures, read from the archive
// the build makes: each row an asset and a fact. Plain: one opaque colour in
// every pixel (the textures stated as single-coloured carry no rim or weave).
TEST_F(GameDataTest, BackgroundsKeepTheirStatedSizesAndColours)
{
    constexpr int None = -1;
    const struct {
        const char* name;
        int index;  // None: not stated
        int width, height;
        int red, green, blue;  // of the centre pixel (None: not stated)
        bool plain;
        const char* fact;
    } stated[] = {
        {"bg_gray33", 4, 64, 64, 189, 189, 189, true, "smoke and glow grey"},
        {"bg_gray66", 5, 64, 64, 90, 90, 90, true, "smoke grey, the house's see-through look"},
        {"bg_grey75", 6, 64, 64, 63, 63, 63, true, "smoke grey"},
        {"bg_white", 11, 16, 16, 255, 255, 255, true, "plain white"},
        {"bg_blue", 12, 64, 64, 255, 240, 0, true, "a yellow, whatever its name"},
        {"bg_cyan", 16, 64, 64, 0, 209, 255, true, "ice"},
        {"bg_water2", 18, 64, 64, 199, 225, 254, true, "water spatter"},
        {"bg_black", 28, 64, 64, 0, 0, 0, true, "plain black"},
        {"bg_pink", 31, 64, 64, 252, 63, 255, true, "the bubble shield"},
        {"bg_red2", 48, 64, 64, 211, 0, 0, true, "hurt flash red"},
        {"bg_orange", 52, 64, 64, 255, 60, 0, true, "flame"},
        {"bg_tan", 56, 64, 64, 224, 202, 185, true, "dust"},
        {"bg_fuschia", None, 64, 64, 211, 0, 94, true, "pie spatter"},
        {"bg_green3", None, 64, 64, 0, 224, 0, true, "pinwheel shards"},
        {"bg_ltpink", None, 64, 64, 249, 155, 255, true, "gum spatter"},
        {"bg_presentscrap", None, 64, 64, 135, 157, 255, true, "the crate's wood shards"},
        {"bg_128circ_w", None, 128, 128, 255, 255, 255, false, "a white disc, clear outside"},
        {"bg_static1", None, 64, 64, None, None, None, false, "TV static"},
        {"bg_static2", None, 64, 64, None, None, None, false, "TV static"},
        {"bg_static3", None, 64, 64, None, None, None, false, "TV static"},
        {"bg_static1_3", 45, 128, 128, None, None, None, false, "TV static"},
        {"bg_static2_3", 46, 128, 128, None, None, None, false, "TV static"},
        {"bg_static3_3", 47, 128, 128, None, None, None, false, "TV static"},
        {"bg_loadingscreen_1", None, 960, 540, None, None, None, false, "loading screen"},
        {"bg_gameoverfade", None, 32, 200, 0, 0, 0, false, "black, fading out at the top"},
        {"bg_paper_bottom", None, 960, 122, None, None, None, false, "tutorial paper strip"},
        {"bg_vig", 132, 512, 512, 0, 0, 0, false, "a vignette, black in the middle"},
        {"bg_sunray", 133, 512, 512, None, None, None, false, "sun rays"},
        {"bg_boombox_tex", 144, 128, 128, None, None, None, false, "the boombox's texture"},
        {"bg_dresser_tex", 180, 64, 64, None, None, None, false, "the dresser's texture"},
        {"bg_poster0", 204, 200, 270, None, None, None, false, "locked plaque"},
        {"bg_poster0_sel", 205, 200, 270, None, None, None, false, "selected locked plaque"},
        {"bg_poster00", 206, 200, 270, None, None, None, false, "locked plaque, page closed"},
        {"bg_poster1", 207, 400, 540, None, None, None, false, "achievement poster"},
        {"bg_poster14", 220, 400, 540, None, None, None, false, "achievement poster"},
        {"bg_TVheadBody_Tex", 232, 64, 64, None, None, None, false, "the TV figure's texture"},
        {"bg_controller_tex", 242, 64, 64, None, None, None, false, "a controller"},
        {"bg_crown_tex", 284, 64, 64, None, None, None, false, "the crown's texture"},
        {"bg_shoes_tex", 286, 64, 64, None, None, None, false, "a boot"},
        {"bg_flag2_tex", 273, 64, 64, None, None, None, false, "the flag"},
    };
    for (const auto& s : stated) {
        SCOPED_TRACE(std::string(s.name) + ": " + s.fact);
        const int32_t index = Background_IndexOfName(s.name);
        ASSERT_GE(index, 0);
        if (s.index != None) {
            EXPECT_EQ(index, s.index);
        }
        EXPECT_EQ(Background_GetWidth(index), s.width);
        EXPECT_EQ(Background_GetHeight(index), s.height);
        const TPageEntry* e = Background_FromIndex(index)->entry;
        ASSERT_NE(e, nullptr);
        if (s.red != None) {
            EXPECT_EQ(PagePixel(e, s.width / 2, s.height / 2), (std::array<int, 4>{s.red, s.green, s.blue, 255}));
        }
        if (!s.plain) continue;
        int other = 0;
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x)
                other += PagePixel(e, x, y) != std::array<int, 4>{s.red, s.green, s.blue, 255};
        EXPECT_EQ(other, 0) << "pixels of another colour";
    }
    // None is kept transparent, smoothed or preloaded.
    for (int32_t i = 0; i < Background_GetCount(); ++i) {
        const CBackgroundImage* b = Background_FromIndex(i);
        EXPECT_EQ((std::array<int, 3>{b->transparent, b->smooth, b->preload}), (std::array<int, 3>{0, 0, 0})) << i;
    }
    // The ripples' disc is clear in its corners and touches the edges' middles.
    const TPageEntry* disc = Background_FromIndex(Background_IndexOfName("bg_128circ_w"))->entry;
    for (const auto& [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}, {10, 10}})
        EXPECT_EQ(PagePixel(disc, x, y)[3], 0) << "corner " << x << ", " << y;
    for (const auto& [x, y] : {std::pair{64, 1}, {1, 64}, {126, 64}, {64, 126}}) EXPECT_GT(PagePixel(disc, x, y)[3], 0);
    // The vignette: opaque, brightening to grey at the sides and near white in the corners.
    const TPageEntry* vig = Background_FromIndex(132)->entry;
    EXPECT_EQ(PagePixel(vig, 0, 256)[3], 255);
    EXPECT_GT(PagePixel(vig, 0, 256)[0], 60);
    EXPECT_GT(PagePixel(vig, 0, 0)[0], 200);
    // The end screen's fade: opaque black below its top 32 rows, clear at the top edge.
    const TPageEntry* fade = Background_FromIndex(Background_IndexOfName("bg_gameoverfade"))->entry;
    EXPECT_EQ(PagePixel(fade, 16, 32), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_LT(PagePixel(fade, 16, 0)[3], 16);
    EXPECT_GT(PagePixel(fade, 16, 16)[3], 64);
    // The four controllers and the four boots are one picture each, in one area of a page.
    for (const int first : {242, 286})
        for (int k = 1; k < 4; ++k) {
            const TPageEntry* a = Background_FromIndex(first)->entry;
            const TPageEntry* b = Background_FromIndex(first + k)->entry;
            EXPECT_EQ((std::array<int, 3>{a->textureId, a->sourceX, a->sourceY}),
                      (std::array<int, 3>{b->textureId, b->sourceX, b->sourceY}))
                << Background_GetName(first + k);
        }
}

// The plaques and posters of the achievements wall keep only the picture
// within their frame on the page: the entry's rectangle is that picture, at
// its stated place, stored texel for texel, so a wall drawn with one shows the
// picture and none of the frame's margins.
TEST_F(GameDataTest, PostersKeepTheirStatedPictureWithinTheirFrame)
{
    struct Poster {
        int index;
        const char* name;
        int width, height;                          // the frame
        int targetX, targetY, targetWidth, targetHeight;  // the stored picture within it
    };
    std::vector<Poster> stated = {
        {204, "bg_poster0", 200, 270, 4, 12, 192, 245},
        {205, "bg_poster0_sel", 200, 270, 4, 12, 192, 245},
        {206, "bg_poster00", 200, 270, 4, 12, 192, 245},
    };
    static const char* const posters[] = {"bg_poster1",  "bg_poster2",  "bg_poster3",  "bg_poster4",  "bg_poster5",
                                          "bg_poster6",  "bg_poster7",  "bg_poster8",  "bg_poster9",  "bg_poster10",
                                          "bg_poster11", "bg_poster12", "bg_poster13", "bg_poster14"};
    for (int k = 0; k < 14; ++k) stated.push_back({207 + k, posters[k], 400, 540, 12, 25, 376, 486});
    for (const Poster& p : stated) {
        SCOPED_TRACE(p.name);
        ASSERT_STREQ(Background_GetName(p.index), p.name);
        EXPECT_EQ(Background_GetWidth(p.index), p.width);
        EXPECT_EQ(Background_GetHeight(p.index), p.height);
        const TPageEntry* e = Background_FromIndex(p.index)->entry;
        ASSERT_NE(e, nullptr);
        EXPECT_EQ((std::array<int, 2>{e->fullWidth, e->fullHeight}), (std::array<int, 2>{p.width, p.height}));
        EXPECT_EQ((std::array<int, 4>{e->targetX, e->targetY, e->targetWidth, e->targetHeight}),
                  (std::array<int, 4>{p.targetX, p.targetY, p.targetWidth, p.targetHeight}));
        EXPECT_EQ((std::array<int, 2>{e->sourceWidth, e->sourceHeight}),
                  (std::array<int, 2>{p.targetWidth, p.targetHeight}));
        // The picture reaches every corner of its rectangle.
        const int right = p.targetX + p.targetWidth - 1, bottom = p.targetY + p.targetHeight - 1;
        for (const auto& [x, y] :
             {std::pair{p.targetX, p.targetY}, {right, p.targetY}, {p.targetX, bottom}, {right, bottom}})
            EXPECT_EQ(PagePixel(e, x, y)[3], 255) << "corner " << x << ", " << y;
    }
}

// What the game states of its sprites: index, size, origin, frames and, where
// stated, the collision box (inclusive) and the picture's colour.
TEST_F(GameDataTest, SpritesKeepTheirStatedSizesOriginsFramesAndMasks)
{
    constexpr int None = -1;
    const struct {
        int index;
        const char* name;
        int width, height, xorigin, yorigin, frames;
        std::array<int, 4> box;  // left, top, right, bottom; None: not stated
        int precise;             // None: not stated
    } stated[] = {
        {0, "spr_quilllogo", 636, 771, 318, 385, 1, {None}, None},
        {1, "sprite0", None, None, None, None, None, {None}, 1},
        {9, "sprite13", 32, 32, None, None, None, {None}, None},
        {10, "spr_circ32", 32, 32, 16, 16, 1, {None}, 1},
        {11, "spr_circind", 200, 201, 100, 100, 1, {None}, None},
        {12, "sprite1", 32, 32, 16, 16, 1, {None}, 1},
        {13, "spr_controller_diagram", 901, 520, 56, 521, 1, {None}, None},
        {14, "spr_controller_diagram_kb", 901, 468, 56, 468, 1, {None}, None},
        {15, "spr_deerheadsill", 80, 80, 40, 50, 1, {None}, None},
        {17, "spr_endskull", 200, 246, 100, 146, 1, {None}, None},
        {19, "spr_gameover_paper", 1540, 440, 770, 80, 2, {None}, None},
        {20, "spr_house", 192, 384, 96, 192, None, {None}, 1},
        {23, "spr_lightpole", 128, 128, None, None, 1, {52, 52, 75, 75}, 1},
        {21, "spr_howtopaper", 800, 1080, 400, 0, None, {None}, None},
        {22, "spr_howtopaper_kb", 801, 1080, 400, 0, None, {None}, None},
        {24, "spr_ls_badge", 360, 360, 184, 194, 4, {None}, None},
        {26, "sprite6", 64, 16, 0, 8, None, {0, 0, 63, 15}, 0},
        {28, "sprite2", 8, 8, 4, 4, None, {0, 0, 7, 7}, None},
        {29, "spr_hexbg", 32, 32, 16, 16, 1, {None}, None},
        {31, "spr_mvpcrown", 32, 32, 16, 16, 1, {None}, None},
        {32, "spr_playbutton", 50, 100, 25, 50, 1, {None}, None},
        {33, "sprite3", 48, 48, 24, 24, None, {8, 8, 39, 39}, None},
        {34, "sprite39", 128, 128, 64, 64, 1, {32, 32, 96, 96}, None},
        {35, "spr_portspin", 256, 256, None, None, 8, {None}, None},
        {36, "spr_river", 32, 32, 0, 0, None, {0, 0, 31, 31}, None},
        {40, "spr_schoolfacade", 16, 16, 0, 8, None, {None}, 1},
        {41, "spr_simpleskull", 200, 200, 100, 100, 1, {None}, None},
        {43, "spr_staticgif", 384, 216, 192, 108, 7, {None}, None},
        {44, "spr_superpower_back", 1920, 800, 960, 416, 1, {None}, None},
        {45, "spr_logo1424", 1424, 146, 712, 73, 1, {None}, None},
        {48, "spr_weps", 704, 417, 352, 208, 42, {None}, None},
        {49, "spr_dreams", 250, 251, 125, 125, 41, {None}, None},
        {51, "spr_paper_back", 251, 251, 125, 125, 1, {None}, None},
        {53, "spr_maps", 64, 64, 32, 32, 4, {None}, None},
        {55, "spr_enemintro", 800, 1080, 400, 1080, 14, {None}, None},
        {56, "spr_trashcan", 32, 32, 16, 16, None, {0, 0, 31, 31}, 0},
        {57, "spr_tree32", 32, 32, None, None, 1, {14, 14, 18, 18}, 1},
        {58, "spr_tree32_2", 32, 32, None, None, 1, {14, 14, 18, 18}, 1},
        {60, "spr_weapon_back", 1720, 801, 860, 416, 1, {None}, None},
        {63, "spr_btn_back", 180, 64, 90, 32, 1, {None}, None},
        {64, "spr_btn_shop", 180, 64, 90, 32, 1, {None}, None},
        {65, "spr_btn_shop_ps", 180, 64, 90, 32, 1, {None}, None},
        {66, "spr_shop_ekey", 180, 64, 90, 32, 1, {None}, None},
        {67, "spr_btn_esc", 180, 64, 90, 32, 1, {None}, None},
        {68, "sprite12", 32, 32, 16, 16, None, {0, 0, 31, 31}, None},
        {69, "spr_btn_back_ps", 180, 64, 90, 32, 1, {None}, None},
        {70, "spr_btn_a", 64, 64, 32, 32, 1, {None}, None},
        {71, "spr_btn_space", 64, 64, 32, 32, 1, {None}, None},
        {72, "spr_btn_x", 64, 64, 32, 32, 1, {None}, None},
        {73, "spr_btn_ps_x", 64, 64, 32, 32, 1, {None}, None},
        {74, "spr_btn_ps_square", 64, 64, 32, 32, 1, {None}, None},
        {75, "spr_btn_ekey", 77, 77, 38, 38, 1, {None}, None},
        {76, "sprite22", 32, 32, 16, 16, None, {0, 0, 31, 31}, None},
        {77, "spr_arrow_down", 8, 8, 4, 4, 1, {None}, None},
        {80, "spr_weapons_stickersheet", 1080, 564, 540, 564, 1, {None}, None},
        {81, "spr_weapons_stickersheet_4", 1390, 563, 528, 563, 1, {None}, None},
        {83, "spr_circbg", 128, 128, 64, 80, 1, {None}, None},
        {84, "sprite67", 32, 32, 16, 16, None, {0, 0, 31, 31}, 1},
        {85, "sprite7", 16, 16, 0, 8, None, {None}, None},
        {90, "spr_ticket_lofi", 156, 120, 156, 121, 1, {None}, None},
        {91, "spr_shop_item", 32, 32, 16, 16, 19, {None}, None},
        {92, "spr_shop_lock", 32, 32, 16, 16, 1, {None}, None},
        {93, "spr_crosshair", 16, 16, 8, 8, 1, {None}, None},
        {94, "spr_heartoutline", 130, 130, 65, 65, 1, {None}, None},
        {95, "spr_heartfilledred", 130, 130, 65, 65, 1, {None}, None},
        {97, "spr_mm_difficulty", 120, 120, 60, 60, 4, {None}, None},
        {98, "spr_credits", 752, 600, 375, 0, 1, {None}, None},
        {105, "spr_lslogofortv_full", 1000, 271, 500, 34, 1, {None}, None},
        {106, "spr_tvport", 96, 80, 0, 0, 12, {None}, None},
        {None, "spr_btn_dialouge_skip_2", 94, 64, 47, 32, None, {None}, None},
        {None, "spr_btn_dialouge_skip_esc", 94, 64, 47, 32, None, {None}, None},
        {None, "spr_btn_dialouge_skip_ps", 94, 64, 47, 32, None, {None}, None},
    };
    for (const auto& s : stated) {
        SCOPED_TRACE(s.name);
        const int32_t index = Sprite_IndexOfName(s.name);
        ASSERT_GE(index, 0);
        if (s.index != None) {
            EXPECT_EQ(index, s.index);
        }
        const CSprite* sprite = Sprite_FromIndex(index);
        ASSERT_NE(sprite, nullptr);
        const std::array<int, 5> got{sprite->width, sprite->height, sprite->xorigin, sprite->yorigin, sprite->frameCount};
        const std::array<int, 5> want{s.width, s.height, s.xorigin, s.yorigin, s.frames};
        for (size_t k = 0; k < got.size(); ++k)
            if (want[k] != None) {
                EXPECT_EQ(got[k], want[k]) << "width, height, x and y origin, frames: " << k;
            }
        if (s.box[0] != None) {
            EXPECT_EQ((std::array<int, 4>{sprite->bboxLeft, sprite->bboxTop, sprite->bboxRight, sprite->bboxBottom}), s.box);
        }
        if (s.precise != None) {
            EXPECT_EQ(sprite->precise != 0, s.precise == 1);
        }
    }
    // Their stated pictures: sprite1 all opaque grey (192, 192, 192); a white
    // disc, crown and skull; the shade black in its middle, clear at its corners.
    const auto pixel = [](const char* name, int32_t x, int32_t y) {
        return PagePixel(Sprite_FromIndex(Sprite_IndexOfName(name))->entries[0], x, y);
    };
    for (const auto& [x, y] : {std::pair{0, 0}, {16, 16}, {31, 31}, {0, 31}})
        EXPECT_EQ(pixel("sprite1", x, y), (std::array<int, 4>{192, 192, 192, 255})) << x << ", " << y;
    EXPECT_EQ(pixel("spr_circind", 100, 100), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(pixel("spr_circind", 100, 150), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(pixel("spr_mvpcrown", 16, 20), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(pixel("spr_simpleskull", 100, 60), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(pixel("spr_endskull", 100, 20), (std::array<int, 4>{255, 255, 255, 255})) << "the crown";
    EXPECT_EQ(pixel("sprite39", 64, 64), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(pixel("sprite39", 0, 0)[3], 0);

    // The stated masks of the trees and the street light: a disc of 21
    // pixels, 5 across, at the centre of the 32 x 32 sprite (only the trunk
    // counts), and a patch 24 pixels across at the centre of the 128 x 128
    // one (only the pole).
    const struct {
        const char* name;
        int across, pixels;
    } discs[] = {{"spr_tree32", 5, 21}, {"spr_tree32_2", 5, 21}, {"spr_lightpole", 24, 0}};
    for (const auto& d : discs) {
        SCOPED_TRACE(d.name);
        CSprite* sprite = Sprite_FromIndex(Sprite_IndexOfName(d.name));
        ASSERT_NE(sprite, nullptr);
        sprite->DecodeMasks();
        ASSERT_EQ(sprite->maskCount, 1);
        const int32_t w = sprite->width, h = sprite->height;
        int solid = 0, left = w, top = h, right = -1, bottom = -1;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (sprite->masks[0][size_t(y) * size_t(w) + size_t(x)]) {
                    ++solid;
                    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
                }
        EXPECT_EQ(right - left + 1, d.across);
        EXPECT_EQ(bottom - top + 1, d.across);
        EXPECT_LE(std::abs(left + right + 1 - w), 1) << "off the centre across";
        EXPECT_LE(std::abs(top + bottom + 1 - h), 1) << "off the centre down";
        if (d.pixels > 0) {
            EXPECT_EQ(solid, d.pixels);
        }
        // Round: the box's corners clear, its sides' middles solid.
        const auto at = [&](int32_t x, int32_t y) { return sprite->masks[0][size_t(y) * size_t(w) + size_t(x)] != 0; };
        EXPECT_FALSE(at(left, top) || at(right, top) || at(left, bottom) || at(right, bottom));
        EXPECT_TRUE(at(left, (top + bottom) / 2) && at(right, (top + bottom) / 2) && at((left + right) / 2, top) &&
                    at((left + right) / 2, bottom));
        EXPECT_EQ((std::array<int, 4>{sprite->bboxLeft, sprite->bboxTop, sprite->bboxRight, sprite->bboxBottom}),
                  (std::array<int, 4>{left, top, right, bottom}));
    }
}

// A "disc N" shape in sprite_masks.tsv is a disc N pixels across about the
// sprite's origin: the manifest refuses one that the image cuts off (a disc
// about an origin at the image's edge was taken and built as half a disc),
// and takes one that fills the image to its edges. Each row is one row of
// the game's manifest changed, in a copy of it.
TEST(SpriteMaskRowsTest, ADiscAboutTheOriginMustLieWithinTheImage)
{
    const struct {
        const char* sprite;  // its size and origin as the game's manifest gives them
        const char* shape;
        int opaque;  // pixels left opaque once built; -1: the row is refused
    } rows[] = {
        {"spr_schoolfacade", "disc 16", -1},  // 16 x 16, origin (0, 8): 8 of it west of the image
        {"spr_schoolfacade", "disc 2", -1},   // one pixel west of the image
        {"spr_schoolfacade", "disc 1", 1},    // the origin's pixel alone
        {"spr_trafficcone", "disc 25", -1},   // 24 x 24 about (12, 12): wider than the image
        {"spr_trafficcone", "disc 24", 448},  // to the image's edges
        {"spr_tree32", "disc 0", -1},
        {"spr_tree32", "disc 5x", -1},
    };
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(testing::TempDir()) / "sprite_mask_rows";
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.sprite) + " " + row.shape);
        fs::remove_all(folder);
        fs::copy(KW_CONTENT_MANIFEST, folder, fs::copy_options::recursive);
        std::ifstream in(folder / "sprite_masks.tsv");
        std::string text, line;
        bool listed = false;
        const std::string written = std::string(row.sprite) + "\t0\t-\t1\t" + row.shape + "\t-";
        while (std::getline(in, line)) {
            const bool its = line.rfind(std::string(row.sprite) + "\t", 0) == 0;
            listed |= its;
            text += (its ? written : line) + "\n";
        }
        in.close();
        if (!listed) text += written + "\n";
        std::ofstream(folder / "sprite_masks.tsv") << text;
        Manifest changed;
        std::string error;
        const bool loads = Manifest_Load(folder.string(), &changed, &error);
        EXPECT_EQ(loads, row.opaque >= 0) << error;
        if (!loads) {
            EXPECT_NE(error.find("\"disc N\""), std::string::npos) << error;
            continue;
        }
        ManifestBuildOptions options;
        options.withMedia = false;
        ArchiveDescription archive;
        std::vector<ManifestFile> beside;
        ASSERT_TRUE(Manifest_BuildArchive(changed, options, &archive, &beside, &error)) << error;
        int opaque = -1;
        for (const auto& sprite : archive.sprites)
            if (sprite && sprite->name == row.sprite)
                opaque = int(std::count_if(sprite->frames[0].pixels.begin(), sprite->frames[0].pixels.end(),
                                           [](uint32_t p) { return (p >> 24) != 0; }));
        EXPECT_EQ(opaque, row.opaque);
    }
    fs::remove_all(folder);
}

// The wall family, as its members are tested by collision_line and the like:
// each has a sprite of one frame and no mask of its own, and every member but
// six is tested against its mask (precise); the six answer by their box.
TEST_F(GameDataTest, TheWallFamilyIsTestedAgainstItsMasksButForSix)
{
    const std::set<std::string> byTheirBox = {"obj_trashcan",         "obj_stopsign",       "obj_tollbooth",
                                              "obj_tollboothbarrier", "obj_basketballhoop", "obj_flagpole"};
    const char* members[] = {"obj_house1",     "obj_wall_generic", "obj_schoolfacade",    "obj_trashcan",
                             "obj_rock",       "obj_rock_big",     "obj_barrier",         "obj_stopsign",
                             "obj_tollboothbarrier", "obj_tree",   "obj_tree2",           "obj_watertower_wall",
                             "obj_trafficcone", "obj_pottedplant", "obj_basketballhoop",  "obj_flagpole",
                             "obj_tetherballpole", "obj_table",    "obj_merrygoround",    "obj_streetlight",
                             "obj_tollbooth",  "obj_mossylog",     "obj_tent",            "obj_statue",
                             "obj_junglegym",  "obj_bleachers",    "obj_car"};
    const int32_t wall = ObjectIndex("obj_wall");
    int family = 0;
    for (int32_t index = 0; index < ObjectCount; ++index) {
        CObjectDef* object = Object_Get(index);
        if (object && index != wall && object->IsDescendantOf(wall)) ++family;
    }
    EXPECT_EQ(family, int(std::size(members)));
    for (const char* name : members) {
        SCOPED_TRACE(name);
        CObjectDef* object = Object_Get(ObjectIndex(name));
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->IsDescendantOf(wall));
        CSprite* sprite = Sprite_FromIndex(object->sprite);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->frameCount, 1);
        // The merry-go-round meets by its turning bars' own mask: the sprite
        // it shares is the jungle gym's round body.
        const bool ownMask = std::string(name) == "obj_merrygoround";
        EXPECT_EQ(object->mask >= 0, ownMask);
        const CSprite* mask = Sprite_FromIndex(ownMask ? object->mask : object->sprite);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->precise != 0, !byTheirBox.count(name));
    }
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
    EXPECT_EQ(menu->glyphCount, 96);   // 32 to 127: 127, which the face lacks, shows its box
    EXPECT_EQ(menu->GetLineHeight(), 43);
}

// The display font's glyphs carry a rim, yet the game measures its texts as
// the plain face: every layout that centres or stacks them stays put.
TEST_F(GameDataTest, TheDisplayFontMeasuresAsItsPlainFace)
{
    const ManifestFont& row = manifest.fonts.at(1);
    ASSERT_EQ(row.name, "fnt_upheaval");
    ManifestFont withoutRim = row;
    withoutRim.outline = 0;
    FontDescription plain;
    std::string error;
    ASSERT_TRUE(Manifest_BuildFont(withoutRim, ManifestBuildOptions(), &plain, &error)) << error;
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
        {0, "is_xbone"}, {1, "xbone_inited"}, {41, "gp_w"}, {84, "tex_boombox"}, {144, "mdl_boombox"}, {372, "i"},
        {382, "ach_pool"}, {403, "weapon"}, {407, "mdl"}, {408, "tex"}, {422, "ammo_4_charge"}, {544, "target_enem"},
        {557, "tex_foot"}, {564, "mdl_foot_r"}, {565, "mdl_foot_l"}, {604, "pulse_bounce_sz"}, {715, "pulse"},
        {716, "pulse_sz"}, {748, "char_on"}, {756, "done_loading"}, {758, "mdl_body"}, {761, "mdl_dresser"},
        {762, "mdl_controller"}, {775, "sfx_mm"}, {878, "pulse_rt"}, {964, "fps_mode"}, {969, "go_in"}, {1069, "tex_h"},
        {1070, "tex_h_tv"}, {1071, "tex_foot2"}, {1073, "tex_dresser"}, {1074, "tex_controller"}, {1076, "plyr_head"},
        {1077, "plyr_joined"}, {1078, "plyr_done"}, {1080, "numb_chars"}, {1083, "start_game_now"}, {1089, "fd_player"},
        {1100, "gp_can_choose_2"}, {1102, "keyed"}, {1106, "cam_start_game_now"}, {1107, "cam_start_game_now_2"},
        {1119, "ach_fd"}, {1120, "ach_fd2"}, {1122, "uxb_fd"}, {1126, "uxa_fd"}, {1129, "plyrsel_ux_fd"},
        {1133, "shop_column"}, {1134, "shop_row"}, {1135, "which_shop_item"}, {1168, "which_ach_item_selected"},
        {1173, "ii"}, {1175, "this_ach"}, {1176, "shop_this"},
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

// Every room setting stated for a room, read from the archive's room records;
// -1 (or NaN for the world's numbers) where nothing is stated for that room.
TEST_F(GameDataTest, EveryRoomKeepsItsStatedSettings)
{
    const float unstated = std::nanf("");
    struct Case {
        const char* room;
        int32_t width, height, speed;
        int64_t colour;         // 0xBBGGRR
        int showColour, persistent, views, physics;
        float gravityX, gravityY, pixelsToMetres;
        int placed;             // placed instances
    } cases[] = {
        // rm_mm: 1920 x 1080 at 60, dark grey 25/25/25 shown, views on, a world without gravity at 0.1 metres per pixel.
        {"rm_mm", 1920, 1080, 60, 0x191919, 1, 0, 1, 1, 0, 0, 0.1f, 2},
        // The four maps: 2560 x 2560 at 60, a world with gravity (0, 0) and 0.1 metres per pixel.
        {"room0", 2560, 2560, 60, -1, -1, 0, -1, 1, 0, 0, 0.1f, 429},
        {"rm_forest", 2560, 2560, 60, -1, -1, 0, -1, 1, 0, 0, 0.1f, 183},
        {"rm_recess", 2560, 2560, 60, -1, -1, 0, -1, 1, 0, 0, 0.1f, 263},
        {"rm_void", 2560, 2560, 60, -1, -1, 0, -1, 1, 0, 0, 0.1f, 2},
        // The test room: at 60 like every room, a world with gravity (0, 10) and 0.1 metres per pixel.
        {"rm_test", -1, -1, 60, -1, -1, -1, -1, 1, 0, 10, 0.1f, -1},
        // The model load rooms: 1024 x 768 at 60, grey 192 shown, views off, no world, one instance each.
        {"rm_d3dloadtest", 1024, 768, 60, 0xC0C0C0, 1, 0, 0, 0, unstated, unstated, unstated, 1},
        {"rm_d3dbuffertest", 1024, 768, 60, 0xC0C0C0, 1, 0, 0, 0, unstated, unstated, unstated, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        CRoomData* room = Room_Get(Room_FindByName(c.room));
        ASSERT_NE(room, nullptr);
        if (c.width >= 0) { EXPECT_EQ(room->width, c.width) << "width"; }
        if (c.height >= 0) { EXPECT_EQ(room->height, c.height) << "height"; }
        if (c.speed >= 0) { EXPECT_EQ(room->speed, c.speed) << "speed"; }
        if (c.colour >= 0) { EXPECT_EQ(room->colour, uint32_t(c.colour)) << "colour"; }
        if (c.showColour >= 0) { EXPECT_EQ(room->showColour != 0, c.showColour == 1) << "show colour"; }
        if (c.persistent >= 0) { EXPECT_EQ(room->persistent != 0, c.persistent == 1) << "persistent"; }
        if (c.views >= 0) { EXPECT_EQ(room->viewsEnabled != 0, c.views == 1) << "views"; }
        EXPECT_EQ(room->physicsWorldEnabled != 0, c.physics == 1) << "physics world";
        if (!std::isnan(c.gravityX)) { EXPECT_EQ(float(room->gravityX), c.gravityX) << "gravity x"; }
        if (!std::isnan(c.gravityY)) { EXPECT_EQ(float(room->gravityY), c.gravityY) << "gravity y"; }
        if (!std::isnan(c.pixelsToMetres)) { EXPECT_FLOAT_EQ(room->pixelsToMetres, c.pixelsToMetres) << "pixels to metres"; }
        // No room of the game has a creation code, backgrounds or tiles.
        EXPECT_EQ(room->creationCode, nullptr) << "creation code";
        for (const RoomBackground* b : room->backgrounds) EXPECT_FALSE(b && b->visible) << "background";
        EXPECT_EQ(room->tileCount, 0) << "tiles";
        if (c.placed >= 0) {
            ASSERT_NE(room->placedInstances, nullptr);
            EXPECT_EQ(room->placedInstances->count, c.placed) << "placed instances";
        }
    }
    // rm_mm shows view 0 alone: the whole room on a port of its size.
    CRoomData* mm = Room_Get(Room_FindByName("rm_mm"));
    const RoomView* v = mm->views[0];
    EXPECT_EQ((std::array<float, 4>{v->viewX, v->viewY, v->viewW, v->viewH}), (std::array<float, 4>{0, 0, 1920, 1080}));
    EXPECT_EQ((std::array<int32_t, 4>{v->portX, v->portY, v->portW, v->portH}), (std::array<int32_t, 4>{0, 0, 1920, 1080}));
    EXPECT_TRUE(v->visible);
    for (int i = 1; i < 8; ++i) EXPECT_FALSE(mm->views[i]->visible) << "view " << i;
}

// The placements a statement fixes beyond the coded ones: the object at a
// position, with its scale and angle, and no creation code.
TEST_F(GameDataTest, UncodedPlacementsKeepTheirStatedPositionsScalesAndAngles)
{
    struct Case {
        const char* room;
        const char* object;
        int x, y;
        float xScale, yScale, rotation;
    } cases[] = {
        {"rm_mm", "obj_ctrlp", 0, 64, 1, 1, 0},
        {"rm_mm", "obj_mm", 0, 0, 1, 1, 0},
        {"room0", "obj_tollbooth", 1015, 2473, 1, 1, 270},
        {"room0", "obj_tollboothbarrier", 848, 2527, 1, 1, 0},
        {"room0", "obj_watertower", 2064, 480, 8, 8, 0},
        {"room0", "obj_sandbox", 1300, 1750, 8, 6, 0},
        {"room0", "obj_pottedplant", 1058, 665, 1, 1, 0},
        {"rm_forest", "obj_campfire", 1993, 1805, 1, 1, 0},
        {"rm_forest", "obj_pottedplant", 510, 681, 1, 1, 0},
        {"rm_recess", "obj_pottedplant", 2564, -98, 1, 1, 0},
        {"rm_recess", "obj_flagpole", 1448, 1304, 1, 1, 0},
        {"rm_recess", "obj_statue", 2016, 2208, 1, 1, 0},
        {"rm_recess", "obj_tetherballpole", 1344, 832, 1, 1, 0},
        {"rm_recess", "obj_tetherballpole", 1472, 512, 1, 1, 0},
        {"rm_recess", "obj_swingset", 400, 560, 1, 6, 0},
        {"rm_recess", "obj_mancannon", 683, 2476, 1.25f, 1.25f, 0},
        {"rm_recess", "obj_mancannon", 684, 1878, 1.25f, 1.25f, 90},
        {"rm_recess", "obj_mancannon", 85, 1877, 1.25f, 1.25f, 180},
        {"rm_recess", "obj_mancannon", 85, 2476, 1.25f, 1.25f, 270},
        {"rm_d3dloadtest", "obj_d3dloader", 0, 0, 1, 1, 0},
        {"rm_d3dbuffertest", "obj_d3dbuffertest", 0, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.room) + " " + c.object + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        CRoomData* room = Room_Get(Room_FindByName(c.room));
        ASSERT_NE(room, nullptr);
        ASSERT_NE(room->placedInstances, nullptr);
        const PlacedInstanceRecord* found = nullptr;
        for (int i = 0; i < room->placedInstances->count && !found; ++i)
            if (PlacedIn(room, i)->objectIndex == ObjectIndex(c.object) && PlacedIn(room, i)->x == c.x &&
                PlacedIn(room, i)->y == c.y)
                found = PlacedIn(room, i);
        ASSERT_NE(found, nullptr) << "no such placement";
        EXPECT_EQ(found->xScale, c.xScale);
        EXPECT_EQ(found->yScale, c.yScale);
        EXPECT_EQ(found->rotation, c.rotation);
        EXPECT_EQ(CodeTable_Get(found->creationCode), nullptr);
        EXPECT_EQ(found->colour, 0xFFFFFFFFu) << "white blend, full alpha";
    }
    // The spring pony of room0 is stretched to twice its width; the trash cans
    // stand turned 180 and 270 in room0, 34 in rm_forest, 90 or 270 in rm_recess.
    CRoomData* suburb = Room_Get(Room_FindByName("room0"));
    std::multiset<float> cans, ponyScales;
    for (int i = 0; i < suburb->placedInstances->count; ++i) {
        if (PlacedIn(suburb, i)->objectIndex == ObjectIndex("obj_pony"))
            ponyScales.insert(PlacedIn(suburb, i)->xScale / PlacedIn(suburb, i)->yScale);
        if (PlacedIn(suburb, i)->objectIndex == ObjectIndex("obj_trashcan")) cans.insert(PlacedIn(suburb, i)->rotation);
    }
    EXPECT_EQ(ponyScales, (std::multiset<float>{2}));
    EXPECT_EQ(cans, (std::multiset<float>{180, 270}));
    // The trees of room0 are placed at scale 3 (their bodies 12 round), those
    // of rm_forest at scale 1 (4 round); both are drawn at 1 to 1.5 whatever
    // the placement, so the suburb's bodies stand beyond their trunks.
    for (const auto& [name, scale] : {std::pair{"room0", 3.0f}, {"rm_forest", 1.0f}}) {
        CRoomData* room = Room_Get(Room_FindByName(name));
        std::multiset<std::pair<float, float>> trees;
        for (int i = 0; i < room->placedInstances->count; ++i)
            if (PlacedIn(room, i)->objectIndex == ObjectIndex("obj_tree"))
                trees.insert({PlacedIn(room, i)->xScale, PlacedIn(room, i)->yScale});
        EXPECT_EQ(trees.size(), std::string(name) == "room0" ? 14u : 18u) << name;
        EXPECT_EQ(trees.count({scale, scale}), trees.size()) << name << " trees not at scale " << scale;
    }
    for (const auto& [name, turns] : {std::pair<const char*, std::set<float>>{"rm_forest", {34}}, {"rm_recess", {90, 270}}}) {
        CRoomData* room = Room_Get(Room_FindByName(name));
        for (int i = 0; i < room->placedInstances->count; ++i)
            if (PlacedIn(room, i)->objectIndex == ObjectIndex("obj_trashcan")) {
                EXPECT_EQ(turns.count(PlacedIn(room, i)->rotation), 1u) << name << " " << PlacedIn(room, i)->rotation;
            }
    }
}

TEST_F(GameDataTest, PlayRoomsHoldTheirStatedInstances)
{
    struct RoomCase {
        const char* name;
        int count;
    } rooms[] = {{"room0", 429}, {"rm_forest", 183}, {"rm_recess", 263}, {"rm_void", 2}};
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
        EXPECT_EQ(room->gravityY, 0);
    }
    EXPECT_EQ(Room_Get(Room_FindByName("rm_test"))->gravityY, 10);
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
        {"rm_void", "obj_portalzone", 1},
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

// The placed instances hold the ids 100000 to 100880 in placement order
// across the rooms, and the header's counter stands at 100881, so the first
// instance made in play is 100882.
TEST_F(GameDataTest, InstanceIdsRunOnInPlacementOrderAcrossTheRooms)
{
    int32_t next = 100000;
    for (int r = 0; r < RoomOrderCount; ++r) {
        CRoomData* room = Room_Get(RoomOrder[r]);
        if (!room->placedInstances) continue;
        for (int i = 0; i < room->placedInstances->count; ++i, ++next)
            ASSERT_EQ(PlacedIn(room, i)->id, next) << Room_GetName(RoomOrder[r]) << " placement " << i;
    }
    EXPECT_EQ(next - 1, 100880) << "the last placed id";
    EXPECT_EQ(NextInstanceId, 100881);
    const struct {
        const char* room;
        int32_t first, last;
    } rooms[] = {{"rm_mm", 100000, 100001},           {"room0", 100002, 100430},
                 {"rm_forest", 100431, 100613},       {"rm_recess", 100614, 100876},
                 {"rm_void", 100877, 100878},         {"rm_d3dloadtest", 100879, 100879},
                 {"rm_d3dbuffertest", 100880, 100880}};
    for (const auto& c : rooms) {
        CRoomData* room = Room_Get(Room_FindByName(c.room));
        ASSERT_NE(room->placedInstances, nullptr) << c.room;
        EXPECT_EQ(PlacedIn(room, 0)->id, c.first) << c.room;
        EXPECT_EQ(PlacedIn(room, room->placedInstances->count - 1)->id, c.last) << c.room;
    }
    // The test room places nothing: only the four maps hold a match controller and zones.
    CRoomData* test = Room_Get(Room_FindByName("rm_test"));
    EXPECT_TRUE(!test->placedInstances || test->placedInstances->count == 0);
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

// Crates land only inside a portal zone and clear of walls: the set-up's
// first fifteen 100 clear of every wall and farther than 600 from the
// players' start, those Alarm 3 drops later 90 clear, with B-DAY within 320
// on each axis of the living players' centre. Each draws again until a
// point passes, and a room without one ends the game. So the zones lie
// within the crates' range (100 to the room's size less 100), a good share
// of the set-up's draws passes, and wherever the players' centre is in the
// room its B-DAY square holds a point of a zone 90 clear of every wall: the
// suburb's and the camp's zones left half their fields without one, the
// school's its lower third with the players' start, and a match of bots in
// the suburb drew for a crate there without end.
TEST_F(GameDataTest, PortalZonesHoldEveryCrateTheMatchDrops)
{
    struct Case {
        const char* room;
        double spawnX, spawnY;
    } cases[] = {{"room0", 1064, 1064}, {"rm_forest", 1450, 575}, {"rm_recess", 1600, 2000},
                 {"rm_void", 1280, 1280}};
    const int wall = ObjectIndex("obj_wall"), zone = ObjectIndex("obj_portalzone");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        CRoomData* room = Room_Get(Room_FindByName(c.room));
        const PlacedBoxes walls = BoxesOf(room, wall, true), zones = BoxesOf(room, zone, false);
        for (int i = 0; i < room->placedInstances->count; ++i) {
            const PlacedInstanceRecord* z = PlacedIn(room, i);
            if (z->objectIndex != zone) continue;
            SCOPED_TRACE("zone " + std::to_string(z->id));
            ASSERT_EQ(z->rotation, 0.0f);
            const auto box = PlacedBox(z);
            EXPECT_GE(std::min(box[0].first, box[2].first), 100);
            EXPECT_GE(std::min(box[0].second, box[2].second), 100);
            EXPECT_LE(std::max(box[0].first, box[2].first), room->width - 100);
            EXPECT_LE(std::max(box[0].second, box[2].second), room->height - 100);
        }
        // How far a point lies from the nearest wall, up to `most`.
        std::vector<std::array<double, 4>> bounds;  // each wall's extent: x0, y0, x1, y1
        for (const auto& box : walls) {
            std::array<double, 4> b = {1e30, 1e30, -1e30, -1e30};
            for (const auto& [bx, by] : box) b = {std::min(b[0], bx), std::min(b[1], by), std::max(b[2], bx), std::max(b[3], by)};
            bounds.push_back(b);
        }
        auto clearance = [&](double x, double y, double most) {
            double nearest = most;
            for (size_t k = 0; k < walls.size(); ++k) {
                const std::array<double, 4>& b = bounds[k];
                if (x < b[0] - nearest || x > b[2] + nearest || y < b[1] - nearest || y > b[3] + nearest) continue;
                nearest = std::min(nearest, DistanceToBox(x, y, walls[k]));
            }
            return nearest;
        };
        // The set-up's draws, over the crates' range.
        int setUp = 0, draws = 0;
        for (double x = 120; x < room->width - 100; x += 40)
            for (double y = 120; y < room->height - 100; y += 40) {
                ++draws;
                setUp += InsideAny(zones, x, y) && std::hypot(x - c.spawnX, y - c.spawnY) > 600 && clearance(x, y, 101) > 100;
            }
        EXPECT_GE(setUp * 20, draws) << setUp << " of " << draws << " of the set-up's draws pass";
        // The points a B-DAY crate may land on, every 20 units, counted
        // over the rows and columns up to each.
        const int32_t step = 20, nx = room->width / step, ny = room->height / step;
        std::vector<int> sum(size_t(nx + 1) * size_t(ny + 1));
        auto at = [&](int32_t i, int32_t j) -> int& { return sum[size_t(j) * size_t(nx + 1) + size_t(i)]; };
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t i = 0; i < nx; ++i) {
                const double x = (i + 0.5) * step, y = (j + 0.5) * step;
                at(i + 1, j + 1) = int(InsideAny(zones, x, y) && clearance(x, y, 91) > 90) + at(i, j + 1) + at(i + 1, j) - at(i, j);
            }
        int without = 0;
        for (int32_t j = 0; j < ny; j += 2)
            for (int32_t i = 0; i < nx; i += 2) {
                const int32_t r = 320 / step, i0 = std::max(0, i - r), j0 = std::max(0, j - r);
                const int32_t i1 = std::min(nx, i + r + 1), j1 = std::min(ny, j + r + 1);
                without += at(i1, j1) - at(i0, j1) - at(i1, j0) + at(i0, j0) == 0;
            }
        EXPECT_EQ(without, 0) << "players' centres whose B-DAY square holds no point for a crate";
    }
}

// A BLINKY dash puts its player 100 along the facing wherever a circle of 110
// about that point meets a portal zone, and the room's edges are single
// segments that hold a body on whichever side of them it stands. With the
// zones 100 from the edges a bot's dash in the camp ended beyond the west
// edge, the players gathered out there, and the crate draw near their centre
// found no zone point and stopped the match with an error. So every point
// within the dash's reach of a zone keeps the player's whole body inside.
TEST_F(GameDataTest, PortalZonesKeepABlinkDashInsideTheRoom)
{
    constexpr double DashReach = 110 + 1;  // the dash's circle, and the pixel its precise test may add
    const CObjectDef* player = Object_Get(ObjectIndex("obj_player"));
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->physicsShape, 0);
    const double radius = player->shapePoints[2];
    const int zone = ObjectIndex("obj_portalzone");
    for (const char* name : {"room0", "rm_forest", "rm_recess", "rm_void"}) {
        SCOPED_TRACE(name);
        CRoomData* room = Room_Get(Room_FindByName(name));
        ASSERT_NE(room, nullptr);
        int zones = 0;
        for (int i = 0; i < room->placedInstances->count; ++i) {
            const PlacedInstanceRecord* z = PlacedIn(room, i);
            if (z->objectIndex != zone) continue;
            ++zones;
            SCOPED_TRACE("zone " + std::to_string(z->id));
            const auto box = PlacedBox(z);
            const double x0 = std::min(box[0].first, box[2].first), x1 = std::max(box[0].first, box[2].first);
            const double y0 = std::min(box[0].second, box[2].second), y1 = std::max(box[0].second, box[2].second);
            EXPECT_GE(x0 - DashReach, radius);
            EXPECT_GE(y0 - DashReach, radius);
            EXPECT_LE(x1 + DashReach, room->width - radius);
            EXPECT_LE(y1 + DashReach, room->height - radius);
        }
        EXPECT_GE(zones, 1);
    }
}

// The suburb's east-shore walls are ours: as bars 32 tall 150 apart they were
// a comb, and a tank wedged in a gap for good in the soak. They are one wall
// beyond the room's east edge, where the world drawing's tree line stands,
// with no gap from the north edge to y 980 (inside the field they stopped
// players short of the tree line, with nothing drawn there).
TEST_F(GameDataTest, TheSuburbsEastShoreWallIsClosed)
{
    CRoomData* room = Room_Get(Room_FindByName("room0"));
    const PlacedBoxes bars = BoxesOf(room, ObjectIndex("obj_wall_generic"), false);
    ASSERT_EQ(bars.size(), 5u);
    for (double y = 0; y <= 975; y += 1)
        for (double x : {2570.0, 2628.0, 2686.0}) EXPECT_TRUE(InsideAny(bars, x, y)) << x << "," << y;
    for (const auto& bar : bars)
        for (const auto& [x, y] : bar) EXPECT_GE(x, room->width) << "a corner in the field at " << x << "," << y;
}

// The camp's south-cliff blocks are ours too: as blocks 128 wide 150 apart
// with a 4 strip between them and the room's south edge, they left notches
// along the edge, and a tank was pressed out through the edge there and held
// outside for good. They are one wall from the room's south edge, where the
// cliff drops, on past it (their top 36 inside the field stopped players
// short of the cliff, with nothing drawn there).
TEST_F(GameDataTest, TheCampsSouthCliffWallIsClosedToTheRoomsEdge)
{
    CRoomData* room = Room_Get(Room_FindByName("rm_forest"));
    const PlacedBoxes blocks = BoxesOf(room, ObjectIndex("obj_wall_generic"), false);
    ASSERT_EQ(blocks.size(), 6u);
    for (double x = 1075; x <= 1975; x += 1)
        for (double y : {2560.0, 2561.0, 2600.0, 2655.0}) EXPECT_TRUE(InsideAny(blocks, x, y)) << x << "," << y;
    for (const auto& block : blocks)
        for (const auto& [x, y] : block) EXPECT_GE(y, room->height) << "a corner in the field at " << x << "," << y;
}

// A wall's physics body where it stands: a convex polygon (its object's
// points, scaled and turned as placed), or a circle (its radius scaled when
// both scales agree). The merry-go-round binds its bars in its Create; its
// ring of radius 80 keeps enemies off them and is what they meet.
struct PlacedBody {
    std::vector<std::pair<double, double>> points;  // none for a circle
    double cx = 0, cy = 0, radius = 0;
};

PlacedBody PlacedBodyOf(const PlacedInstanceRecord* p)
{
    const CObjectDef* o = Object_Get(p->objectIndex);
    PlacedBody body;
    body.cx = p->x;
    body.cy = p->y;
    if (o->name == std::string("obj_merrygoround")) {
        body.radius = 80;
        return body;
    }
    const float* q = o->shapePoints;
    if (o->physicsShape == 0) {
        const double scale = std::fabs(p->xScale - p->yScale) < 0.0001f ? p->xScale : 1;
        body.cx += q[0] * scale;
        body.cy += q[1] * scale;
        body.radius = q[2] * scale;
        return body;
    }
    const double a = p->rotation * 3.14159265358979 / 180.0, c = std::cos(a), n = std::sin(a);
    for (int32_t k = 0; k < o->shapePointCount; ++k) {
        const double u = q[2 * k] * p->xScale, v = q[2 * k + 1] * p->yScale;
        body.points.push_back({p->x + u * c + v * n, p->y - u * n + v * c});
    }
    return body;
}

// How far a point lies from a convex polygon: 0 inside or on it (a polygon of
// two points is a line).
double DistanceToPolygon(double x, double y, const std::vector<std::pair<double, double>>& polygon)
{
    double best = 1e30;
    int left = 0, right = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const auto [ax, ay] = polygon[i];
        const auto [bx, by] = polygon[(i + 1) % polygon.size()];
        const double dx = bx - ax, dy = by - ay, length = dx * dx + dy * dy;
        const double t = length == 0 ? 0 : std::clamp(((x - ax) * dx + (y - ay) * dy) / length, 0.0, 1.0);
        best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
        const double side = dx * (y - ay) - dy * (x - ax);
        left += side > 1e-9;
        right += side < -1e-9;
    }
    // Two points are a line, which holds no point within it.
    return polygon.size() > 2 && (left == 0 || right == 0) ? 0 : best;
}

// The gap between two bodies: 0 where they touch or overlap.
double BodyGap(const PlacedBody& a, const PlacedBody& b)
{
    if (a.points.empty() && b.points.empty())
        return std::max(0.0, std::hypot(a.cx - b.cx, a.cy - b.cy) - a.radius - b.radius);
    if (a.points.empty()) return std::max(0.0, DistanceToPolygon(a.cx, a.cy, b.points) - a.radius);
    if (b.points.empty()) return std::max(0.0, DistanceToPolygon(b.cx, b.cy, a.points) - b.radius);
    // Two convex polygons apart: the nearest points are a corner of one and a
    // side of the other; crossing sides make them meet without a corner inside.
    double gap = 1e30;
    for (const auto& [x, y] : a.points) gap = std::min(gap, DistanceToPolygon(x, y, b.points));
    for (const auto& [x, y] : b.points) gap = std::min(gap, DistanceToPolygon(x, y, a.points));
    const auto cross = [](std::pair<double, double> o, std::pair<double, double> p, std::pair<double, double> q) {
        return (p.first - o.first) * (q.second - o.second) - (p.second - o.second) * (q.first - o.first);
    };
    for (size_t i = 0; i < a.points.size(); ++i)
        for (size_t j = 0; j < b.points.size(); ++j) {
            const auto p1 = a.points[i], p2 = a.points[(i + 1) % a.points.size()];
            const auto q1 = b.points[j], q2 = b.points[(j + 1) % b.points.size()];
            if (cross(p1, p2, q1) * cross(p1, p2, q2) < 0 && cross(q1, q2, p1) * cross(q1, q2, p2) < 0) return 0;
        }
    return gap;
}

// The enemies' walk tests masks only and does not see the room's edge: a wall
// that stands on or near the edge leaves a corner or strip where an enemy
// whose target is behind the wall keeps stepping into the edge and never
// leaves. In the school (our placements) a tank was held so at the east end
// of the south bleachers, 20 from the edge, and at the west ends of an
// invisible wall and of the facade, both standing on the top edge. The
// bleachers keep a gap wider than the widest enemy to every edge and to
// every other wall; the top edge is closed by walls from the room's west
// edge to its east edge, with no end standing on the edge between (the two
// fronts on the north edge stood 8 apart, a notch into which a tank pressed
// the bots and held them for good).
// Two walls hold an enemy the same way: a gap between them wider than an
// enemy's mask (32) and narrower than its body lets its walk lead it in and
// its body be pushed back out, step after step; two that touch hold an enemy
// made inside them (a portal may stand at a wall, and its enemies are made
// 16 to 32 beyond it) at the seam, each pushing it towards the other. A
// robot made in a school table was held at the seam of two tables laid end
// to end, and one in the suburb's barriers end to end; the wizard boss in the
// 88 between the camp's car and mossy log; the worm boss's tail in the gaps
// of the suburb's beach rocks, laid in rows 80 apart, 60 from the edge, and
// the worm boss at the suburb's cones on the crossroads, 4 apart. So in
// every map each wall of ours that reaches into the portal area (the portal
// zones, and the square 250 each way about the spawn centre where the first
// and the day waves set their portals), or stands by one that does, keeps
// the widest enemy's body from every other wall's body, the water tower's
// posts included, and from each room edge it does not reach past. Two
// placements whose place the game states are left as they stand.
TEST_F(GameDataTest, WallsOfOursNearTheSchoolsEdgesLeaveNoPocket)
{
    constexpr double WidestEnemy = 2 * 46.2;  // the wizard boss's circle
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
    for (double x = 0; x < room->width; x += 1)
        for (double y : {0.0, 32.0, 63.0}) EXPECT_TRUE(InsideAny(walls, x, y)) << x << "," << y;

    // Walls placed where the game states, without a creation code (the coded
    // ones keep their stated places too).
    struct StatedPlace {
        const char* room;
        int32_t x, y;
    };
    const StatedPlace stated[] = {
        {"room0", 771, 983},      {"room0", 2336, 2288},    {"room0", 1925, 2476},  {"room0", 2355, 2049},
        {"room0", 2054, 2352},    {"room0", 2448, 1946},    {"room0", 2515, 1967},  {"room0", 1058, 665},
        {"room0", 1015, 2473},    {"room0", 848, 2527},     {"rm_forest", 510, 681}, {"rm_forest", 10, 2403},
        {"rm_recess", 2564, -98}, {"rm_recess", 1448, 1304}, {"rm_recess", 2016, 2208}, {"rm_recess", 1344, 832},
        {"rm_recess", 1472, 512},
    };
    const int32_t tower = ObjectIndex("obj_watertower"), zone = ObjectIndex("obj_portalzone");
    const struct {
        const char* map;
        double centreX, centreY;  // the match controller's xx_p, yy_p
    } maps[] = {{"room0", 1064, 1064}, {"rm_forest", 1450, 575}, {"rm_recess", 1600, 2000}, {"rm_void", 1280, 1280}};
    for (const auto& m : maps) {
        const char* map = m.map;
        const double centreX = m.centreX, centreY = m.centreY;
        SCOPED_TRACE(map);
        CRoomData* in = Room_Get(Room_FindByName(map));
        struct Wall {
            std::string name;
            PlacedBody body;
            bool ours;
        };
        std::vector<Wall> all;
        std::vector<PlacedBody> zones = {{{{centreX - 250, centreY - 250}, {centreX + 250, centreY - 250},
                                           {centreX + 250, centreY + 250}, {centreX - 250, centreY + 250}}}};
        for (int i = 0; i < in->placedInstances->count; ++i) {
            const PlacedInstanceRecord* p = PlacedIn(in, i);
            if (p->objectIndex == zone) {
                const auto box = PlacedBox(p);
                zones.push_back({{box.begin(), box.end()}});
            }
            // The tower's posts, made by its Create: two at fixed places, one under it.
            if (p->objectIndex == tower)
                for (const auto& [x, y] : {std::pair<double, double>{1977, 425}, {2150, 425}, {p->x, p->y + 84.0}})
                    all.push_back({"the water tower's post", {{}, x, y, 12}, false});
            if (p->objectIndex == wall || !Object_Get(p->objectIndex)->IsDescendantOf(wall)) continue;
            const bool placeStated =
                CodeTable_Get(p->creationCode) != nullptr ||
                std::any_of(std::begin(stated), std::end(stated), [&](const StatedPlace& s) {
                    return s.room == std::string(map) && s.x == p->x && s.y == p->y;
                });
            all.push_back({std::string(Object_Get(p->objectIndex)->name) + " " + std::to_string(p->id) + " at (" +
                               std::to_string(p->x) + "," + std::to_string(p->y) + ")",
                           PlacedBodyOf(p), !placeStated});
        }
        ASSERT_GE(zones.size(), 2u);
        std::vector<bool> reaches;
        for (const Wall& w : all)
            reaches.push_back(std::any_of(zones.begin(), zones.end(), [&](const PlacedBody& z) { return BodyGap(w.body, z) == 0; }));
        for (size_t i = 0; i < all.size(); ++i) {
            const Wall& a = all[i];
            if (a.ours && reaches[i]) {
                double x0 = a.body.cx - a.body.radius, x1 = a.body.cx + a.body.radius;
                double y0 = a.body.cy - a.body.radius, y1 = a.body.cy + a.body.radius;
                if (!a.body.points.empty()) {
                    x0 = y0 = 1e30;
                    x1 = y1 = -1e30;
                    for (const auto& [x, y] : a.body.points)
                        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
                for (const double strip : {x0, y0, in->width - x1, in->height - y1})
                    EXPECT_TRUE(strip <= 0 || strip >= WidestEnemy) << a.name << " stands " << strip << " from an edge";
            }
            for (size_t j = i + 1; j < all.size(); ++j) {
                const Wall& b = all[j];
                if (!(a.ours || b.ours) || !(reaches[i] || reaches[j])) continue;
                const double gap = BodyGap(a.body, b.body);
                EXPECT_GE(gap, WidestEnemy) << a.name << " and " << b.name;
            }
        }
    }
}

// A player beyond a room's edge is put back one pixel inside it, and goes on
// to a place clear of every wall only when its centre lands in one. A static
// body standing less than a player's width from the edge leaves a slit where
// the centre lands clear but the body does not: pushed by the edge and by the
// wall, the player ends inside the wall for good (the suburb's big rock at
// (2515, 1967) at scale 2, 3.5 from the east edge). So in every play room each
// placed static body, the fences' edges included, meets or passes each edge
// or keeps a player's width from it; the placements whose scale a creation
// code's row states are left as they stand.
TEST_F(GameDataTest, NoWallLeavesASlitNarrowerThanAPlayerToARoomsEdge)
{
    const CObjectDef* player = Object_Get(ObjectIndex("obj_player"));
    ASSERT_TRUE(player && player->physicsShape == 0 && player->shapePointCount >= 2);
    const double width = 2 * player->shapePoints[2];
    const int32_t fence = ObjectIndex("obj_fence");
    for (const char* map : {"room0", "rm_forest", "rm_recess"}) {
        SCOPED_TRACE(map);
        CRoomData* in = Room_Get(Room_FindByName(map));
        ASSERT_NE(in, nullptr);
        int bodies = 0;
        for (int i = 0; i < in->placedInstances->count; ++i) {
            const PlacedInstanceRecord* p = PlacedIn(in, i);
            const CObjectDef* o = Object_Get(p->objectIndex);
            PlacedBody body;
            if (p->objectIndex == fence) {  // the edge its Create binds, 32 long along its turn
                const double a = p->rotation * 3.14159265358979 / 180.0;
                for (const double u : {-16.0, 16.0}) body.points.push_back({p->x + u * std::cos(a), p->y - u * std::sin(a)});
            } else if (o->physicsEnabled && !o->physicsSensor && o->density == 0 && !o->kinematic &&
                       o->shapePointCount >= 2 && CodeTable_Get(p->creationCode) == nullptr) {
                body = PlacedBodyOf(p);
            } else {
                continue;
            }
            ++bodies;
            double x0 = body.cx - body.radius, x1 = body.cx + body.radius;
            double y0 = body.cy - body.radius, y1 = body.cy + body.radius;
            if (!body.points.empty()) {
                x0 = y0 = 1e30;
                x1 = y1 = -1e30;
                for (const auto& [x, y] : body.points)
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
            // The strip to each edge the body lies along (within the room's span).
            const bool alongWestEast = y1 > 0 && y0 < in->height, alongNorthSouth = x1 > 0 && x0 < in->width;
            const struct {
                const char* edge;
                double strip;
                bool along;
            } strips[] = {{"west", x0, alongWestEast},
                          {"east", in->width - x1, alongWestEast},
                          {"north", y0, alongNorthSouth},
                          {"south", in->height - y1, alongNorthSouth}};
            for (const auto& e : strips)
                if (e.along) {
                    EXPECT_TRUE(e.strip <= 0 || e.strip >= width - 1e-3)
                        << o->name << " " << p->id << " at (" << p->x << "," << p->y << ") leaves " << e.strip
                        << " to the " << e.edge << " edge";
                }
        }
        EXPECT_GT(bodies, 100);
    }
}

// A street light hangs its lamp 55 to 79 out from its pole along its turn,
// its cone (base radius 30) under the lamp and its healing circle (radius
// 40) about the point 67 out: its body takes the placement's turn, so its
// phy_rotation is minus that turn and the circle's centre lies at (x + 67 cos
// a, y - 67 sin a). In every room each light's circle, which holds the lamp
// and the cone, and its arm out from the pole lie clear of every wall's body
// and every fence (a piece's edge, 32 along its turn; a tall fence's panel,
// 256), on the pole's side of them: one turned over the suburb's yard fence
// row healed players on both sides of it, 30 % of its circle in the yard.
TEST_F(GameDataTest, StreetLightsHangTheirLightClearOfEveryWallAndFence)
{
    constexpr double Out = 67, Circle = 40, Pi = 3.14159265358979;
    const int32_t wall = ObjectIndex("obj_wall"), light = ObjectIndex("obj_streetlight");
    const int32_t fence = ObjectIndex("obj_fence"), tallFence = ObjectIndex("obj_tallfence");
    const int32_t tower = ObjectIndex("obj_watertower"), swingset = ObjectIndex("obj_swingset");
    int lights = 0;
    for (int r = 0; r < Room_Count(); ++r) {
        CRoomData* room = Room_Get(r);
        if (!room || !room->placedInstances) continue;
        struct Named {
            std::string name;
            PlacedBody body;
        };
        std::vector<Named> bodies;
        for (int i = 0; i < room->placedInstances->count; ++i) {
            const PlacedInstanceRecord* p = PlacedIn(room, i);
            const std::string name = std::string(Object_Get(p->objectIndex)->name) + " " + std::to_string(p->id);
            // The tower's posts, made by its Create: two at fixed places, one under it;
            // the swing set's legs, 90 along its bar either side.
            if (p->objectIndex == tower)
                for (const auto& [x, y] : {std::pair<double, double>{1977, 425}, {2150, 425}, {p->x, p->y + 84.0}})
                    bodies.push_back({"the water tower's post", {{}, x, y, 12}});
            if (p->objectIndex == swingset)
                for (const double dy : {-90.0, 90.0})
                    bodies.push_back({"a leg of " + name, {{}, double(p->x), p->y + dy, 12}});
            const double half = p->objectIndex == fence ? 16 : p->objectIndex == tallFence ? 128 : 0;
            if (half > 0) {
                const double a = p->rotation * Pi / 180, ux = half * p->xScale * std::cos(a),
                             uy = -half * p->xScale * std::sin(a);
                bodies.push_back({name, {{{p->x - ux, p->y - uy}, {p->x + ux, p->y + uy}}}});
            }
            if (p->objectIndex != wall && Object_Get(p->objectIndex)->IsDescendantOf(wall))
                bodies.push_back({name, PlacedBodyOf(p)});
        }
        for (int i = 0; i < room->placedInstances->count; ++i) {
            const PlacedInstanceRecord* p = PlacedIn(room, i);
            if (p->objectIndex != light) continue;
            ++lights;
            const std::string self = "obj_streetlight " + std::to_string(p->id);
            const double a = p->rotation * Pi / 180;
            const double cx = p->x + Out * std::cos(a), cy = p->y - Out * std::sin(a);
            SCOPED_TRACE(std::string(Room_GetName(r)) + ": " + self + " at (" + std::to_string(p->x) + "," +
                         std::to_string(p->y) + ") turned " + std::to_string(p->rotation));
            const PlacedBody circle{{}, cx, cy, Circle};
            // The arm as a thin body from the pole to the circle's centre.
            const PlacedBody arm{{{p->x, p->y}, {cx, cy}}};
            for (const Named& b : bodies) {
                if (b.name == self) continue;
                EXPECT_GT(BodyGap(circle, b.body), 0) << "the circle about (" << cx << "," << cy << ") meets " << b.name;
                EXPECT_GT(BodyGap(arm, b.body), 0) << "the arm out to (" << cx << "," << cy << ") crosses " << b.name;
            }
        }
    }
    EXPECT_EQ(lights, 12 + 1 + 3);
}

// An enemy steers around walls by their masks (mp_potential_step_object
// against obj_wall) and is held by their bodies; a bot fires when
// collision_line against obj_wall meets no mask. A mask short of its body lets
// enemies walk into the wall and pile up, and bots fire into it; one beyond
// the body (or beyond what else keeps enemies off it) traps an enemy pushed
// into the gap. So every descendant of obj_wall, read from the archive, has a
// mask that fits its body where it is placed (its scale and its turn: a box
// mask turned off the right angles grows to the turned box's bounds, so a
// turned or polygon body needs a precise mask), unless its mask is a stated
// one. The enemies' own mask is the stated box.
TEST_F(GameDataTest, EveryWallMaskFitsItsBodyWherePlacedAndEnemiesKeepTheStatedMask)
{
    CSprite* enemy = Sprite_FromIndex(33);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ((std::array<int32_t, 4>{enemy->bboxLeft, enemy->bboxTop, enemy->bboxRight, enemy->bboxBottom}),
              (std::array<int32_t, 4>{8, 8, 39, 39}));
    EXPECT_FALSE(enemy->precise);
    // Its stored mask is that rectangle alone: a precise player or prop tests
    // it pixel by pixel, and a frame solid round the box met a player at the
    // corners of a turned enemy's bounds, beyond its 32 x 32 square.
    enemy->DecodeMasks();
    ASSERT_EQ(enemy->maskCount, 1);
    int inBox = 0, beyond = 0;
    for (int32_t y = 0; y < enemy->height; ++y)
        for (int32_t x = 0; x < enemy->width; ++x)
            if (enemy->masks[0][size_t(y) * size_t(enemy->width) + size_t(x)])
                ++(x >= 8 && x <= 39 && y >= 8 && y <= 39 ? inBox : beyond);
    EXPECT_EQ(inBox, 32 * 32);
    EXPECT_EQ(beyond, 0) << "solid pixels outside the stated rectangle";

    // Masks whose size and box the game states, kept as stated even where
    // they do not fit: sprite1 (32 x 32 at its centre), sprite2 (its whole
    // image), sprite22 (its full frame), spr_trashcan (a rectangle),
    // spr_tree32 and spr_tree32_2 (a disc 5 across at the centre, narrower
    // than the trees' bodies: only the trunk counts).
    const std::set<std::string> statedMasks = {"sprite1",      "sprite2",    "sprite22",
                                               "spr_trashcan", "spr_tree32", "spr_tree32_2"};
    // Bodies the object record does not hold: the merry-go-round's Create
    // binds two crossed bars 128 long and 4 wide that turn as players push
    // them, and its ring of radius 80 keeps enemies off them. Its mask is
    // those bars, its own (the game states none for it): the sprite it
    // shares with the jungle gym is that round body. Players and bots
    // stand between the bars, where a mask over them blinded a bot.
    struct BoundBody {
        const char* object;
        float reach, keptOff;
        bool turns;
        float barHalfWidth;  // crossed bars through the origin, as wide as this twice
    };
    const BoundBody bound[] = {{"obj_merrygoround", 64, 80, true, 2}};
    const std::set<std::string> ownMasks = {"obj_merrygoround"};

    const int32_t wall = ObjectIndex("obj_wall");
    ASSERT_GE(wall, 0);
    std::set<std::string> keptAsStated;
    for (int32_t index = 0; index < ObjectCount; ++index) {
        CObjectDef* object = Object_Get(index);
        if (!object || index == wall || !object->IsDescendantOf(wall)) continue;
        SCOPED_TRACE(object->name);
        if (!ownMasks.count(object->name)) {
            EXPECT_LT(object->mask, 0) << "the wall family's collision areas are their sprites, no mask of their own";
        }
        const int32_t maskIndex = object->mask >= 0 ? object->mask : object->sprite;
        CSprite* sprite = Sprite_FromIndex(maskIndex);
        ASSERT_NE(sprite, nullptr);
        if (statedMasks.count(Sprite_GetName(maskIndex))) {
            keptAsStated.insert(object->name);
            continue;
        }
        // The body's box about the instance at scale 1, how far enemies are
        // kept off it, and whether it is round.
        std::array<float, 4> body{1e9f, 1e9f, -1e9f, -1e9f};
        float keptOff = 0;
        bool turnsInPlay = false;
        const auto row = std::find_if(std::begin(bound), std::end(bound),
                                      [&](const BoundBody& b) { return std::string(b.object) == object->name; });
        if (row != std::end(bound)) {
            body = {-row->reach, -row->reach, row->reach, row->reach};
            keptOff = row->keptOff;
            turnsInPlay = row->turns;
            // The bars' shape: every pixel on them solid, none beyond a pixel of them.
            if (row->barHalfWidth > 0) {
                sprite->DecodeMasks();
                ASSERT_EQ(sprite->maskCount, 1);
                int onClear = 0, offSolid = 0;
                for (int32_t y = 0; y < sprite->height; ++y)
                    for (int32_t x = 0; x < sprite->width; ++x) {
                        const float u = std::fabs(x + 0.5f - float(sprite->xorigin));
                        const float v = std::fabs(y + 0.5f - float(sprite->yorigin));
                        const auto within = [&](float w, float r) {
                            return (u <= w && v <= r) || (v <= w && u <= r);
                        };
                        const bool solid = sprite->masks[0][size_t(y) * size_t(sprite->width) + size_t(x)] != 0;
                        if (within(row->barHalfWidth, row->reach) && !solid) ++onClear;
                        if (!within(row->barHalfWidth + 1, row->reach + 1) && solid) ++offSolid;
                    }
                EXPECT_EQ(onClear, 0) << "pixels on the bars left clear";
                EXPECT_EQ(offSolid, 0) << "pixels off the bars solid";
            }
        } else {
            ASSERT_TRUE(object->physicsEnabled && object->shapePointCount >= 2) << "a wall with no body to fit";
            const float* p = object->shapePoints;
            if (object->physicsShape == 0) {  // circle: centre, then the radius
                body = {p[0] - p[2], p[1] - p[2], p[0] + p[2], p[1] + p[2]};
            } else {
                for (int32_t k = 0; k < object->shapePointCount; ++k)
                    body = {std::min(body[0], p[2 * k]), std::min(body[1], p[2 * k + 1]),
                            std::max(body[2], p[2 * k]), std::max(body[3], p[2 * k + 1])};
            }
        }
        const bool round = row == std::end(bound) && object->physicsShape == 0;
        // Where it stands: every placement's scale and turn (scale 1 when it is never placed).
        std::vector<const PlacedInstanceRecord*> placed;
        for (int32_t r = 0; r < Room_Count(); ++r) {
            CRoomData* room = Room_Get(r);
            if (!room || !room->placedInstances) continue;
            for (int i = 0; i < room->placedInstances->count; ++i)
                if (PlacedIn(room, i)->objectIndex == index) placed.push_back(PlacedIn(room, i));
        }
        const PlacedInstanceRecord unplaced{0, 0, index, 0, -1, 1, 1, 0xFFFFFFFFu, 0};
        if (placed.empty()) placed.push_back(&unplaced);
        for (const PlacedInstanceRecord* at : placed) {
            SCOPED_TRACE("scale " + std::to_string(at->xScale) + " x " + std::to_string(at->yScale) + ", turned " +
                         std::to_string(at->rotation));
            // A round body takes the scale only when it is the same both ways.
            const float bx = round && at->xScale != at->yScale ? 1 : at->xScale;
            const float by = round && at->xScale != at->yScale ? 1 : at->yScale;
            const auto scaled = [](float a, float b, float s) {
                return s >= 0 ? std::array<float, 2>{a * s, b * s} : std::array<float, 2>{b * s, a * s};
            };
            const auto [bodyL, bodyR] = scaled(body[0], body[2], bx);
            const auto [bodyT, bodyB] = scaled(body[1], body[3], by);
            const auto [maskL, maskR] = scaled(float(sprite->bboxLeft - sprite->xorigin),
                                               float(sprite->bboxRight + 1 - sprite->xorigin), at->xScale);
            const auto [maskT, maskB] = scaled(float(sprite->bboxTop - sprite->yorigin),
                                               float(sprite->bboxBottom + 1 - sprite->yorigin), at->yScale);
            const float reachX = keptOff > 0 ? keptOff * std::fabs(bx) : 0, reachY = keptOff > 0 ? keptOff * std::fabs(by) : 0;
            // Within a pixel of the image, as scaled: covers the body...
            const float tx = std::max(1.0f, std::fabs(at->xScale)), ty = std::max(1.0f, std::fabs(at->yScale));
            EXPECT_LE(maskL, bodyL + tx);
            EXPECT_LE(maskT, bodyT + ty);
            EXPECT_GE(maskR, bodyR - tx);
            EXPECT_GE(maskB, bodyB - ty);
            // ... and reaches no farther than it, or than what keeps enemies off it.
            EXPECT_GE(maskL, (keptOff > 0 ? -reachX : bodyL) - tx);
            EXPECT_GE(maskT, (keptOff > 0 ? -reachY : bodyT) - ty);
            EXPECT_LE(maskR, (keptOff > 0 ? reachX : bodyR) + tx);
            EXPECT_LE(maskB, (keptOff > 0 ? reachY : bodyB) + ty);
            const bool turned = turnsInPlay || std::fmod(std::fabs(at->rotation), 90.0f) != 0.0f;
            if (turned || object->physicsShape == 2) { EXPECT_TRUE(sprite->precise); }
        }
    }
    // Only these walls keep a stated mask; every other one is checked above.
    EXPECT_EQ(keptAsStated, (std::set<std::string>{"obj_wall_generic", "obj_trashcan", "obj_stopsign", "obj_tree",
                                                    "obj_tree2", "obj_watertower_wall", "obj_basketballhoop",
                                                    "obj_flagpole", "obj_tetherballpole"}));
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
        // A bitmap sprite, neither transparent, smoothed nor preloaded.
        EXPECT_EQ((std::array<int32_t, 4>{sprite->kind, sprite->transparent, sprite->smooth, sprite->preload}),
                  (std::array<int32_t, 4>{SPRITE_KIND_BITMAP, 0, 0, 0}));
        precise += sprite->precise ? 1 : 0;
        ++modes[sprite->bboxMode];
    }
    EXPECT_EQ(precise, 30);
    EXPECT_EQ(modes, (std::map<int32_t, int>{{0, 104}, {1, 1}, {2, 7}}));

    // The stated shapes: spr_circ32 a precise disc, sprite67 a precise full
    // square, the portal's sprite39 a manual box from 32 to 96, the river's
    // spr_river a full square, the effects' sprite2 its whole 8 x 8 image and
    // the player's sprite0 precise.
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
        // Precise, so that a turned strip meets by its own rectangle.
        {"spr_river", true, 1, {0, 0, 31, 31}, true, true},
        {"sprite2", false, 2, {0, 0, 7, 7}, true, true},
        // The player's sprite: precise masks, as its object states, over its
        // whole square.
        {"sprite0", true, 0, {0, 0, 31, 31}, true, true},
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

// The areas tested where players stand (place_meeting or a point) meet by
// the rectangle their sprites state, turned with them, each by its own
// sprite (no mask of its own), every pixel of it solid. A test by a mask
// that is not precise meets by the box round a turned rectangle (a camp
// strip reached 344 past its water): the river is met so (the footsteps'
// splash and the splats), so its own sprite is precise. The fade zone and
// the fire wall keep their sprites as stated, not precise (sprite22 is the
// flagpole's and the hoops' too): the game tests them only from a player,
// whose sprite0 is precise, so a player meets them pixel by pixel on their
// turned rectangle. And every placement of such an area that is turned off
// the right angles is met so.
TEST_F(GameDataTest, TurnedAreasCollideByTheirOwnRectangle)
{
    const CSprite* player = Sprite_FromIndex(Object_Get(ObjectIndex("obj_player"))->sprite);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->precise);
    const struct {
        const char* object;
        bool precise;
        bool onlyFromAPlayer;
    } areas[] = {{"obj_river", true, false}, {"obj_fdzone", false, true}, {"obj_firewall", false, true}};
    std::set<int32_t> metByPixels;
    for (const auto& a : areas) {
        SCOPED_TRACE(a.object);
        CObjectDef* object = Object_Get(ObjectIndex(a.object));
        ASSERT_NE(object, nullptr);
        EXPECT_LT(object->mask, 0) << "its sprite is its area";
        CSprite* mask = Sprite_FromIndex(object->mask >= 0 ? object->mask : object->sprite);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->precise != 0, a.precise);
        if (mask->precise || (a.onlyFromAPlayer && player->precise)) metByPixels.insert(ObjectIndex(a.object));
        mask->DecodeMasks();
        ASSERT_EQ(mask->maskCount, 1);
        EXPECT_EQ(std::count(mask->masks[0], mask->masks[0] + size_t(mask->width) * size_t(mask->height), 0), 0)
            << "pixels of the rectangle left clear";
    }
    const std::set<int32_t> standIn = {ObjectIndex("obj_river"),     ObjectIndex("obj_fdzone"),
                                       ObjectIndex("obj_firewall"),  ObjectIndex("obj_mancannon"),
                                       ObjectIndex("obj_portalzone"), ObjectIndex("obj_sandbox"),
                                       ObjectIndex("obj_goop"),      ObjectIndex("obj_base_squarefx")};
    int32_t turned = 0;
    for (int32_t r = 0; r < Room_Count(); ++r) {
        CRoomData* room = Room_Get(r);
        if (!room || !room->placedInstances) continue;
        for (int i = 0; i < room->placedInstances->count; ++i) {
            const PlacedInstanceRecord* at = PlacedIn(room, i);
            if (!standIn.count(at->objectIndex) || std::fmod(std::fabs(at->rotation), 90.0f) == 0.0f) continue;
            ++turned;
            CObjectDef* object = Object_Get(at->objectIndex);
            const CSprite* mask = Sprite_FromIndex(object->mask >= 0 ? object->mask : object->sprite);
            ASSERT_NE(mask, nullptr);
            EXPECT_TRUE(mask->precise || metByPixels.count(at->objectIndex))
                << object->name << " " << at->id << " turned " << at->rotation;
        }
    }
    EXPECT_EQ(turned, 7) << "the camp's six strips and its fade zone";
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

// The header's counter stands one past the highest id placed; with nothing
// placed, one below the first instance id, so that instances made in play
// take ids from it on (and a save of that game is one its load accepts).
TEST(ContentManifestTest, TheInstanceCounterStartsBelowTheFirstInstanceIdWhenNothingIsPlaced)
{
    struct Row {
        const char* name;
        std::vector<int32_t> placed;
        int32_t counter;
    };
    const Row rows[] = {{"nothing placed", {}, 99999}, {"two placed", {100004, 100002}, 100005}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Manifest manifest;
        manifest.objects.resize(1);
        manifest.objects[0].name = "obj_a";
        manifest.rooms.resize(1);
        manifest.rooms[0].name = "rm_a";
        for (int32_t id : row.placed) {
            ManifestPlacement p;
            p.id = id;
            p.object = "obj_a";
            manifest.rooms[0].instances.push_back(p);
        }
        ArchiveDescription archive;
        std::vector<ManifestFile> beside;
        std::string error;
        ASSERT_TRUE(Manifest_BuildArchive(manifest, ManifestBuildOptions(), &archive, &beside, &error)) << error;
        EXPECT_EQ(archive.header.lastInstanceId, row.counter);
    }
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

// A placeholder takes the colour its name says, for pictures whose colour no
// one states (bg_blue, for one, is a yellow: its row gives it).
TEST(ContentManifestTest, PlaceholderColoursFollowTheirNames)
{
    EXPECT_EQ(Manifest_PlaceholderImage("bg_red5", 4, 4).pixels[5], 0xFFD03030u);
    EXPECT_EQ(Manifest_PlaceholderImage("bg_blue3", 4, 4).pixels[5], 0xFF3050D0u);
    const ImageDescription image = Manifest_PlaceholderImage("spr_x", 3, 2);
    EXPECT_EQ(image.pixels.size(), 6u);
}

}  // namespace
