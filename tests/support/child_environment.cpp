#include "tests/support/child_environment.h"

#include <unistd.h>

#include <cstring>

namespace {

// Whether a list sets (or leaves unset) the variable of an entry.
bool Among(const std::vector<std::string>& list, const char* entry)
{
    const size_t length = std::strcspn(entry, "=");
    for (const std::string& set : list)
        if (std::strcspn(set.c_str(), "=") == length && set.compare(0, length, entry, length) == 0) return true;
    return false;
}

}  // namespace

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& settings,
                                          const std::vector<std::string>& defaults)
{
    std::vector<std::string> environment;
    const auto named = [&](const char* entry) { return Among(settings, entry) || Among(environment, entry); };
    for (const std::string& setting : settings)
        if (setting.find('=') != std::string::npos) environment.push_back(setting);
    for (const std::string& standard : defaults)
        if (!named(standard.c_str())) environment.push_back(standard);
    for (char** e = environ; *e; ++e)
        if (!named(*e)) environment.push_back(*e);
    return environment;
}

std::vector<char*> ChildEnvironmentPointers(std::vector<std::string>& environment)
{
    std::vector<char*> pointers;
    for (std::string& entry : environment) pointers.push_back(entry.data());
    pointers.push_back(nullptr);
    return pointers;
}
