// The environment of a program a test starts as a user would: what the test
// sets, then what the test's programs always get, then the rest of this
// process's own.
#pragma once

#include <string>
#include <vector>

// `settings` ("NAME=value", or a bare "NAME" for one left unset), then each of
// `defaults` whose name `settings` does not name, then every entry of this
// process's environment named by neither.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& settings,
                                          const std::vector<std::string>& defaults = {});
// The entries as execve takes them: pointers into `environment`, a null last.
std::vector<char*> ChildEnvironmentPointers(std::vector<std::string>& environment);
