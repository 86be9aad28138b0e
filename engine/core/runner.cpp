#include "engine/core/runner.h"

#include "engine/core/console.h"

int Runner_Main(int, char**)
{
    RunnerConsole->Print("Lawnsiege runner: start-up is not built yet\n");
    return 0;
}
