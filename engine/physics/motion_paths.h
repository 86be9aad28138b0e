// What the motion planners and the grid search need of a path resource: empty
// it as a straight open path, append points, reverse it, measure it. The path
// assets install these entries; while an entry is empty no path exists and
// every planner that writes a path answers false.
#pragma once

#include <cstdint>

struct MotionPathAccess {
    bool (*exists)(int32_t path);
    // Removes every point and makes the path straight (kind 0) and open.
    void (*resetStraightOpen)(int32_t path);
    void (*addPoint)(int32_t path, float x, float y, float speed);
    void (*reverse)(int32_t path);
    double (*length)(int32_t path);
};

extern MotionPathAccess MotionPath_Access;

bool MotionPath_Exists(int32_t path);
