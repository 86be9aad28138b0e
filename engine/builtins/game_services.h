// What the Game group's built-ins ask of the subsystems that own the work:
// the collision and contact-motion cores, the motion planners and the
// motion-planning grids of the physics subsystem, and the saved-game cores of
// the engine. The owners install their entries at start-up (the physics
// subsystem when its group registers, the saved-game code with the engine);
// an entry left empty answers as a world with nothing in it: every place is
// free and empty, no instance is met, nothing moves, no grid exists, nothing
// is saved or loaded. Tests install fakes of their own.
#pragma once

#include <cstdint>

struct CInstance;

struct GameBuiltinServices {
    // ---- Collision queries; null: no instance found ----
    CInstance* (*collisionRectangle)(CInstance* caller, float x1, float y1, float x2, float y2, int32_t target,
                                     bool precise, bool notMe);
    CInstance* (*collisionLine)(CInstance* caller, float x1, float y1, float x2, float y2, int32_t target,
                                bool precise, bool notMe);
    // The first instance of the target met by the instance moved to (x, y).
    CInstance* (*instancePlace)(CInstance* instance, float x, float y, int32_t target);
    bool (*placeMeeting)(CInstance* instance, int32_t target, float x, float y);
    bool (*placeEmpty)(CInstance* instance, float x, float y);   // no instance at all
    bool (*placeFree)(CInstance* instance, float x, float y);    // no solid instance

    // ---- Contact movement; a maximum distance of 0 or less means 1000 steps ----
    void (*moveContact)(CInstance* instance, float direction, float maximum, bool all);
    bool (*moveOutside)(CInstance* instance, float direction, float maximum, bool all);
    void (*moveBounce)(CInstance* instance, bool advanced, bool all);

    // ---- Motion planners: true when the goal is (or was) reached ----
    bool (*linearStep)(CInstance* instance, float x, float y, float step, int32_t target, bool all);
    bool (*potentialStep)(CInstance* instance, float x, float y, float step, int32_t target, bool all);
    bool (*linearPath)(CInstance* instance, int32_t path, float x, float y, float step, int32_t target, bool all);
    bool (*potentialPath)(CInstance* instance, int32_t path, float x, float y, float step, float factor,
                          int32_t target, bool all);
    void (*potentialSettings)(float maximumRotation, float rotationStep, float ahead, bool onTheSpot);

    // ---- Motion-planning grids, by the index gridCreate gave ----
    int32_t (*gridCreate)(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth,
                          int32_t cellHeight);
    void (*gridDestroy)(int32_t grid);
    void (*gridClearAll)(int32_t grid);
    void (*gridClearCell)(int32_t grid, int32_t h, int32_t v);
    void (*gridClearRectangle)(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void (*gridAddCell)(int32_t grid, int32_t h, int32_t v);
    int32_t (*gridGetCell)(int32_t grid, int32_t h, int32_t v);   // -1 outside the grid or without one
    void (*gridAddRectangle)(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void (*gridAddInstance)(int32_t grid, CInstance* instance, bool precise);
    bool (*gridPath)(int32_t grid, int32_t path, int32_t xStart, int32_t yStart, int32_t xGoal, int32_t yGoal,
                     bool diagonal);
    void (*gridDraw)(int32_t grid);
    void (*gridToDsGrid)(int32_t grid, int32_t dsGrid);

    // ---- Saved games (loading a file goes through Run_Services.gameLoadFromFile) ----
    bool (*saveToFile)(const char* file);
    bool (*saveToBuffer)(int32_t buffer);
    bool (*loadQueueBuffer)(int32_t buffer);
};

extern GameBuiltinServices Game_Services;

// Empties every entry (the neutral answers above).
void GameServices_Reset();
