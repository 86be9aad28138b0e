#include "engine/base/path_parts.h"

#include <cstring>
#include <vector>

PathParts Path_ResolveParts(const char* name, size_t length, const char* separators)
{
    PathParts parts;
    if (!name) name = "";
    const char* const stop = name + length;
    const auto separator = [&](char c) { return c != '\0' && std::strchr(separators, c) != nullptr; };
    // Where each part left in `resolved` starts: a part may hold a '/' when
    // '/' parts nothing.
    std::vector<size_t> starts;
    for (const char* part = name;;) {
        const char* end = part;
        while (end < stop && !separator(*end)) ++end;
        const size_t size = size_t(end - part);
        const bool up = size == 2 && part[0] == '.' && part[1] == '.';
        const bool stay = size == 0 || (size == 1 && part[0] == '.');
        if (up) {
            if (starts.empty()) {
                parts.climbsOut = true;
            } else {
                const size_t start = starts.back();
                starts.pop_back();
                parts.resolved.resize(start == 0 ? 0 : start - 1);
            }
        } else if (!stay) {
            if (!parts.resolved.empty()) parts.resolved += '/';
            starts.push_back(parts.resolved.size());
            parts.resolved.append(part, size);
        }
        parts.namesFolder = up || stay;
        if (end == stop) break;
        part = end + 1;
    }
    return parts;
}

PathParts Path_ResolveParts(const char* name, const char* separators)
{
    return Path_ResolveParts(name, name ? std::strlen(name) : 0, separators);
}
