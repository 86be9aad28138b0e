// The program entry: everything happens in the engine's runner, and the
// process leaves through the runner's one exit.
#include <cstring>

#include "engine/base/exit.h"
#include "engine/runner/runner.h"
#include "engine/world/descriptor.h"

int main(int argc, char** argv)
{
    // The linked game's code belongs to its own data: a game file named with
    // -game is another game and runs without it.
    bool otherGame = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-game") == 0) otherGame = true;
    if (!otherGame) CompiledGame_SetFill(CompiledGame_Fill);
    Runner_Exit(Runner_Main(argc, argv));
}
