// The runner: program entry, start-up, main loop and shutdown.
#pragma once

int Runner_Main(int argc, char** argv);
