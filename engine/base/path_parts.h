// A name read part by part as the file functions resolve it, from the text
// alone: a folder that links elsewhere changes nothing. Empty and "." parts
// stay where they are, ".." takes back the part before it.
#pragma once

#include <cstddef>
#include <string>

struct PathParts {
    // The parts that are left, joined by '/' ("" when none is).
    std::string resolved;
    // A ".." found no part before it: the name climbs above where it starts
    // (the walk itself stays there and goes on).
    bool climbsOut = false;
    // The last part is empty, "." or "..": the name ends on a folder, not on
    // a file.
    bool namesFolder = true;
};

// The first `length` characters of `name`, parted by any of `separators`.
PathParts Path_ResolveParts(const char* name, size_t length, const char* separators);
// All of `name`.
PathParts Path_ResolveParts(const char* name, const char* separators);
