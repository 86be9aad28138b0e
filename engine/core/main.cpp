// The program entry: everything happens in the engine's runner.
#include "engine/core/runner.h"

int main(int argc, char** argv)
{
    return Runner_Main(argc, argv);
}
