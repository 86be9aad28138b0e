// The program entry: everything happens in the engine's runner, and the
// process leaves through the runner's one exit.
#include "engine/base/exit.h"
#include "engine/runner/runner.h"

int main(int argc, char** argv)
{
    Runner_Exit(Runner_Main(argc, argv));
}
