// The program entry plays a writer-built game from its file through several
// rooms on the offscreen GL device, as the executable does: a persistent
// controller carried from room to room steps on with room_goto_next, each
// fresh room runs its creation code and Room Start, and the game ends in the
// last room with game_end (exit code 0) or by stepping past it (a fatal
// error: exit code 1).
#include <glob.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/exit.h"
#include "engine/runner/runner.h"
#include "engine/world/descriptor.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/run_commands.h"
#include "tests/support/run_game.h"
#include "tools/lib/archive_writer.h"

namespace {

enum Code : int32_t {
    CODE_ROOM_START = 1,  // controller: Room Start
    CODE_STEP = 2,        // controller: Step
    CODE_GAME_END = 3,    // controller: Game End
    CODE_ROOM_FIRST = 10, // creation code of room r: CODE_ROOM_FIRST + r
};

// Where the child's handlers write what happened, one line each, and the
// screen it saves in the last room.
std::string tracePath;
std::string screenPath;
// The last room's step: end the game, or step past the last room.
bool stepPastTheEnd = false;

void Trace(const char* what)
{
    if (std::FILE* file = std::fopen(tracePath.c_str(), "a")) {
        std::fprintf(file, "%s %s\n", what, Room_GetName(ActiveRoomIndex));
        std::fclose(file);
    }
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The path of a file the game saved under the data folder (in the folder of
// the game's name); "" when there is none.
std::string SavedFile(const std::string& data, const std::string& name)
{
    glob_t found;
    std::string path;
    if (glob((data + "/*/" + name).c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0) path = found.gl_pathv[0];
    globfree(&found);
    return path;
}

class EndToEndTest : public testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/end_to_end_test_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        tracePath = folder + "/rooms.log";
        // Files the game writes land in its save area, here inside the folder.
        screenPath = "last.png";
        const char* previous = std::getenv("XDG_DATA_HOME");
        previousData = previous ? previous : "";
        setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    }
    void TearDown() override
    {
        // Back to the test program's own data folder, never the user's.
        if (previousData.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", previousData.c_str(), 1);
        std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Four rooms played in the order title, two, one, end; the controller
    // is placed in the first only, and room two draws through a view.
    std::string WriteGame()
    {
        ObjectDescription controller = RunGame::Object(
            "obj_controller", {{7, 4, CODE_ROOM_START}, {3, 0, CODE_STEP}, {7, 3, CODE_GAME_END}});
        controller.persistent = true;
        const char* names[] = {"rm_title", "rm_one", "rm_two", "rm_end"};
        std::vector<RoomDescription> rooms;
        for (int32_t r = 0; r < 4; ++r) {
            RoomDescription room = RunGame::Room(names[r], {}, CODE_ROOM_FIRST + r);
            room.width = 64;
            room.height = 48;
            room.speed = 60;
            rooms.push_back(room);
        }
        rooms[0].instances = {RunGame::Placed(0, 100001, 8, 8)};
        rooms[2].flags = 1;  // views on
        rooms[2].views[0] = {1, 0, 0, 32, 24, 0, 0, 64, 48, 32, 32, -1, -1, -1};
        ArchiveDescription game = RunGame::Game({controller}, rooms);
        game.header.roomOrder = {0, 2, 1, 3};
        game.header.windowWidth = 64;
        game.header.windowHeight = 48;
        game.header.optionFlags &= ~0x1u;  // windowed
        const std::string path = folder + "/game.win";
        EXPECT_TRUE(ArchiveWriter_WriteFile(game, path.c_str()));
        return path;
    }

    // Runs the program entry on the game with this test's compiled functions
    // and leaves through the runner's exit with its code.
    [[noreturn]] static void Play(const std::string& game)
    {
        setenv("LAWNSIEGE_OFFSCREEN", "1", 1);
        RunGame::Handlers()[CODE_ROOM_START] = [](CInstance*, CInstance*) { Trace("start"); };
        RunGame::Handlers()[CODE_GAME_END] = [](CInstance*, CInstance*) { Trace("end"); };
        RunGame::Handlers()[CODE_STEP] = [](CInstance*, CInstance*) {
            if (ActiveRoomIndex == Room_Last() && !stepPastTheEnd) {
                RunCmd_SaveScreen(screenPath.c_str());
                RunCmd_EndGame();
            } else {
                RunCmd_GotoNextRoom();
            }
        };
        for (int32_t r = 0; r < 4; ++r)
            RunGame::Handlers()[size_t(CODE_ROOM_FIRST + r)] = [](CInstance*, CInstance*) { Trace("code"); };
        CompiledGame_SetFill(&RunGame::Fill);
        std::vector<std::string> arguments = {"lawnsiege", "-game", game, "-noerrors"};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        Runner_Exit(Runner_Main(int(argv.size()), argv.data()));
    }

    std::string folder;
    std::string previousData;  // XDG_DATA_HOME before the test
};

const char* const RoomsInOrder =
    "code rm_title\nstart rm_title\n"
    "code rm_two\nstart rm_two\n"
    "code rm_one\nstart rm_one\n"
    "code rm_end\nstart rm_end\n";

TEST_F(EndToEndTest, TheGameWalksItsRoomsAndEndsNormally)
{
    const std::string game = WriteGame();
    EXPECT_EXIT(Play(game), testing::ExitedWithCode(0), "");
    // Game End runs in the last room before the program ends.
    std::string expected = RoomsInOrder;
    expected += "end rm_end\n";
    EXPECT_EQ(ReadFile(tracePath), expected);
    // screen_save wrote the window's back buffer: a PNG of 64 x 48.
    const std::string png = ReadFile(SavedFile(folder + "/data", screenPath));
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x40\0\0\0\x30", 8));
}

TEST_F(EndToEndTest, SteppingPastTheLastRoomIsFatal)
{
    const std::string game = WriteGame();
    EXPECT_EXIT(
        {
            stepPastTheEnd = true;
            Play(game);
        },
        testing::ExitedWithCode(1), "");
    const std::string trace = ReadFile(tracePath);
    const std::string rooms = RoomsInOrder;
    EXPECT_EQ(trace.substr(0, rooms.size()), rooms);
    // No room is entered after the last.
    EXPECT_EQ(trace.find("start", rooms.size()), std::string::npos) << trace;
}

}  // namespace
