// Room and game control built-ins: room requests through the pending room
// code (the last request of a step wins, errors stop the game), the room
// order queries, the game speed, the saved-game cores, and the Game group's
// registration order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/base/console.h"
#include "engine/runtime/error_report.h"
#include "engine/services/game_clock.h"
#include "engine/world/run_globals.h"
#include "engine/world/run_services.h"
#include "tests/builtins/game_fixture.h"
#include "tests/support/test_game.h"
#include "engine/world/error_display.h"

namespace {

class RoomBuiltinsTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Load({ScriptedObject("obj_a")}, 3);
    }
    void TearDown() override
    {
        MainGameClock.SetFPS(0);
        RunServices_Reset();
        GameFixture::TearDown();
    }
};

TEST_F(RoomBuiltinsTest, RequestsSetThePendingCodeAndTheLastOneWins)
{
    TransitionKind = 3;
    CallOn(nullptr, "game_end");
    EXPECT_EQ(PendingRoomCode, -100);
    CallOn(nullptr, "room_goto", {1});
    EXPECT_EQ(PendingRoomCode, 1);
    EXPECT_EQ(TransitionKind, 0);
    CallOn(nullptr, "game_restart");
    EXPECT_EQ(PendingRoomCode, -200);
    CallOn(nullptr, "room_restart");
    EXPECT_EQ(PendingRoomCode, 0);
    CallOn(nullptr, "room_goto_next");
    EXPECT_EQ(PendingRoomCode, 1);
}

TEST_F(RoomBuiltinsTest, RoomErrorsAreFatalAndStopTheGame)
{
    ErrorCapture errors;
    CallOn(nullptr, "room_goto", {999});
    EXPECT_EQ(errors.Last(), "Unexisting room number: 999");
    EXPECT_TRUE(errors.LastFatal());
    EXPECT_EQ(PendingRoomCode, -400);

    PendingRoomCode = -1;
    CallOn(nullptr, "room_goto_previous");
    EXPECT_EQ(errors.Last(), "Moving to previous room before the first room.");
    EXPECT_EQ(PendingRoomCode, -400);

    ActiveRoomIndex = 2;
    PendingRoomCode = -1;
    CallOn(nullptr, "room_goto_next");
    EXPECT_EQ(errors.Last(), "Moving to next room after the last room.");
    EXPECT_EQ(PendingRoomCode, -400);
    EXPECT_EQ(errors.Count(), 3u);
}

TEST_F(RoomBuiltinsTest, NeighboursInTheRoomOrder)
{
    const struct {
        const char* name;
        int room;
        double expected;
    } cases[] = {
        {"room_next", 0, 1}, {"room_next", 1, 2}, {"room_next", 2, -1}, {"room_next", 7, -1}, {"room_next", -1, -1},
        {"room_previous", 2, 1}, {"room_previous", 0, -1}, {"room_previous", 9, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(CallOn(nullptr, c.name, {c.room}).Real(), c.expected) << c.name << " " << c.room;
}

TEST_F(RoomBuiltinsTest, GameSpeedInFramesOrMicroseconds)
{
    CallOn(nullptr, "game_set_speed", {60, 0});
    EXPECT_DOUBLE_EQ(CallOn(nullptr, "game_get_speed", {0}).Real(), 60);
    EXPECT_DOUBLE_EQ(CallOn(nullptr, "game_get_speed", {1}).Real(), 1000000.0 / 60);
    CallOn(nullptr, "game_set_speed", {20000, 1});
    EXPECT_DOUBLE_EQ(CallOn(nullptr, "game_get_speed", {0}).Real(), 50);
    CallOn(nullptr, "game_set_speed", {30, 7});  // unknown type: no change
    EXPECT_DOUBLE_EQ(CallOn(nullptr, "game_get_speed", {0}).Real(), 50);
    CallOn(nullptr, "game_set_speed", {0, 0});
    EXPECT_EQ(CallOn(nullptr, "game_get_speed", {0}).Real(), 0);
    EXPECT_EQ(CallOn(nullptr, "game_get_speed", {1}).Real(), 0);
}

TEST_F(RoomBuiltinsTest, NegativeGameSpeedIsShownAndChangesNothing)
{
    CallOn(nullptr, "game_set_speed", {30, 0});
    const bool headless = HeadlessMode;
    HeadlessMode = true;
    ConsoleCapture console;
    CallOn(nullptr, "game_set_speed", {-1, 0});
    HeadlessMode = headless;
    ASSERT_NE(LastErrorText, nullptr);
    EXPECT_STREQ(LastErrorText->text, "game_set_speed() - game time can't run backwards");
    EXPECT_FALSE(ErrorQuitting);
    EXPECT_EQ(CallOn(nullptr, "game_get_speed", {0}).Real(), 30);
}

TEST_F(RoomBuiltinsTest, StubsAndSleep)
{
    EXPECT_EQ(CallOn(nullptr, "transition_define", {1, 2}).Real(), -1);
    EXPECT_EQ(CallOn(nullptr, "transition_exists", {1}).Real(), -1);
    EXPECT_EQ(CallOn(nullptr, "sleep", {0}).Kind(), VALUE_UNDEFINED);
}

TEST_F(RoomBuiltinsTest, SaveAndLoadReachTheirCores)
{
    static std::string seen;
    seen.clear();
    Game_Services.saveToFile = [](const char* file) {
        seen += std::string("save ") + (file ? file : "(none)") + ";";
        return true;
    };
    Game_Services.saveToBuffer = [](int32_t buffer) {
        seen += "save buffer " + std::to_string(buffer) + ";";
        return true;
    };
    Game_Services.loadQueueBuffer = [](int32_t buffer) {
        seen += "load buffer " + std::to_string(buffer) + ";";
        return false;
    };
    Run_Services.gameLoadFromFile = [](const char* file) {
        seen += std::string("load ") + file + ";";
        return true;
    };
    EXPECT_EQ(CallOn(nullptr, "game_save", {"a.sav"}).Kind(), VALUE_UNDEFINED);
    CallOn(nullptr, "game_load", {"a.sav"});
    CallOn(nullptr, "game_save_buffer", {3});
    CallOn(nullptr, "game_load_buffer", {4});
    EXPECT_EQ(seen, "save a.sav;load a.sav;save buffer 3;load buffer 4;");

    ErrorCapture errors;
    CallOn(nullptr, "game_save", {5});
    EXPECT_EQ(errors.Last(), "game_save argument 1 incorrect type (number) expecting a String (VTGS)");
    EXPECT_EQ(seen, "save a.sav;load a.sav;save buffer 3;load buffer 4;save (none);");
}

// The group's table order, with the argument counts and flags of some rows.
TEST(GameGroupRegistration, NamesInOrderAndInstanceCreateOnlyWithoutLayers)
{
    GameBuiltins_RegisterOnce();
    for (bool layers : {false, true}) {
        const bool saved = LayersMode;
        LayersMode = layers;
        const int before = Code_Function_Count();
        Game_RegisterBuiltins();
        LayersMode = saved;
        const int count = Code_Function_Count() - before;
        EXPECT_EQ(count, layers ? 93 : 94);
        const BuiltinFunctionEntry* first = Code_Function_Entry(before);
        const BuiltinFunctionEntry* last = Code_Function_Entry(before + count - 1);
        EXPECT_STREQ(first->name, "move_random");
        EXPECT_STREQ(last->name, "rectangle_in_circle");
        EXPECT_EQ(last->argumentCount, 7);
        EXPECT_EQ(last->flag, 1);
        const BuiltinFunctionEntry* at55 = Code_Function_Entry(before + 55);
        EXPECT_STREQ(at55->name, layers ? "instance_create_depth" : "instance_create");
        const BuiltinFunctionEntry* destroy = Code_Function_Entry(before + (layers ? 59 : 60));
        EXPECT_STREQ(destroy->name, "instance_destroy");
        EXPECT_EQ(destroy->argumentCount, -1);
    }
}

// The results as an author reads them through typeof: every request, the
// saves and loads (whatever their cores answer), sleep and game_set_speed
// leave the result undefined; the room order, the stubs and game_get_speed
// give numbers, -1 included.
TEST_F(RoomBuiltinsTest, ResultKindsOnEveryPath)
{
    ErrorCapture errors;
    ConsoleCapture console;
    Game_Services.saveToFile = [](const char*) { return true; };
    Game_Services.saveToBuffer = [](int32_t) { return false; };
    Game_Services.loadQueueBuffer = [](int32_t) { return true; };
    Run_Services.gameLoadFromFile = [](const char*) { return true; };
    ExpectResultKinds(nullptr, {
        {"room_previous", {1}, "number"},
        {"room_previous", {0}, "number"},
        {"room_next", {1}, "number"},
        {"room_next", {99}, "number"},
        {"transition_define", {1, 2}, "number"},
        {"transition_exists", {1}, "number"},
        {"game_set_speed", {60, 0}, "undefined"},
        {"game_set_speed", {-1, 0}, "undefined"},
        {"game_get_speed", {0}, "number"},
        {"game_get_speed", {1}, "number"},
        {"game_save", {"a.sav"}, "undefined"},
        {"game_load", {"a.sav"}, "undefined"},
        {"game_save_buffer", {3}, "undefined"},
        {"game_load_buffer", {3}, "undefined"},
        {"sleep", {0}, "undefined"},
        {"room_goto", {1}, "undefined"},
        {"room_goto", {99}, "undefined"},
        {"room_goto_next", {}, "undefined"},
        {"room_goto_previous", {}, "undefined"},
        {"room_restart", {}, "undefined"},
        {"game_restart", {}, "undefined"},
        {"game_end", {}, "undefined"},
    });
    MainGameClock.SetFPS(0);
    EXPECT_EQ(CallOn(nullptr, "game_get_speed", {0}).Kind(), VALUE_REAL);  // no target: the real 0
}

}  // namespace
