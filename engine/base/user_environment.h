// The environment the user started the program with, for the programs it
// starts. The program sets a few variables for its own libraries (the sound
// libraries' log level); those are its own business: a started program sees
// each as the user had it, unset where the user had not set it.
#pragma once

#include <vector>

// Sets name to value in this program's environment, for its libraries,
// unless the user set it; true when it was set. Call while no other thread
// runs: setenv is not safe beside a getenv of another thread.
bool UserEnvironment_SetForLibraries(const char* name, const char* value);
// The user's environment, null-terminated, for a program to be started: the
// process environment without the variables set for the libraries. Its
// pointers reach into the process environment.
std::vector<char*> UserEnvironment_Get();
