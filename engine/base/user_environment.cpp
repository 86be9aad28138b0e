#include "engine/base/user_environment.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace {

// The names set for the libraries; written only at the start.
std::vector<std::string>& OwnNames()
{
    static std::vector<std::string> names;
    return names;
}

bool IsOwn(const char* entry)
{
    for (const std::string& name : OwnNames())
        if (std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=') return true;
    return false;
}

}  // namespace

bool UserEnvironment_SetForLibraries(const char* name, const char* value)
{
    if (std::getenv(name) || setenv(name, value, 0) != 0) return false;
    OwnNames().emplace_back(name);
    return true;
}

std::vector<char*> UserEnvironment_Get()
{
    std::vector<char*> out;
    for (char** entry = environ; entry && *entry; ++entry)
        if (!IsOwn(*entry)) out.push_back(*entry);
    out.push_back(nullptr);
    return out;
}
