// The game's play rooms entered through the engine's room switch: every
// placed instance comes into being, and each Create runs followed by the
// instance's creation code, in the stored order (the match controller's
// Create first: the props read what it sets up).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/physics/physics_services.h"
#include "engine/world/run_commands.h"
#include "tests/support/run_game_fixture.h"
#include "tools/lib/content_manifest.h"

namespace {

enum Code : int32_t {
    CREATE = 1,
    CREATION_CODE = 2,
};

using PlayRoomsTest = RunGameFixture<>;

TEST_F(PlayRoomsTest, EnteringAPlayRoomMakesEveryPlacedInstanceInItsOrder)
{
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(Manifest_Load(KW_CONTENT_MANIFEST, &manifest, &error)) << error;
    ManifestBuildOptions options;
    options.withMedia = false;
    ArchiveDescription game;
    std::vector<ManifestFile> beside;
    ASSERT_TRUE(Manifest_BuildArchive(manifest, options, &game, &beside, &error)) << error;
    // The game's handlers are not linked here: every Create and every
    // creation code calls a recording handler instead.
    game.scripts.clear();
    for (auto& o : game.objects)
        if (o) o->events = {EventDescription{0, 0, CREATE, 1}};
    for (auto& r : game.rooms)
        if (r)
            for (PlacedInstanceDescription& p : r->instances)
                if (p.creationCode >= 0) p.creationCode = CREATION_CODE;
    Assets_Install();
    Physics_InstallGameServices();
    ASSERT_TRUE(RunGame::Load(game));
    Run_Start();
    Run_FrameTick();

    for (const char* name : {"room0", "rm_forest", "rm_recess", "rm_void", "rm_test"}) {
        SCOPED_TRACE(name);
        const int32_t index = Room_FindByName(name);
        RunGame::Calls().clear();
        RunCmd_GotoRoom(index);
        Run_FrameTick();
        ASSERT_EQ(ActiveRoomIndex, index);
        std::vector<std::pair<int32_t, int32_t>> expected, seen;
        for (const PlacedInstanceDescription& p : game.rooms[size_t(index)]->instances) {
            expected.emplace_back(CREATE, p.id);
            if (p.creationCode >= 0) expected.emplace_back(CREATION_CODE, p.id);
        }
        for (const RunGameCall& call : RunGame::Calls()) seen.emplace_back(call.code, call.self);
        EXPECT_EQ(seen, expected);
        // The persistent controller of the menu room comes along; the room's own are new.
        int placed = 0, bodies = 0, physical = 0;
        for (CInstance* i = ActiveRoom->activeHead; i; i = i->roomNext) {
            if (i->object->flags & OBJECT_PERSISTENT) continue;
            ++placed;
            bodies += i->physicsObject != nullptr;
            physical += i->object->physicsEnabled && i->object->sprite >= 0;
        }
        EXPECT_EQ(placed, int(game.rooms[size_t(index)]->instances.size()));
        EXPECT_EQ(bodies, physical);
    }
}

}  // namespace
