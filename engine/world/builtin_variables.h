// The built-in variables: the table's filling order, the conversion rules
// their setters share, and the values the game-wide group owns (score,
// lives, health, captions, the cursor sprite, the working directory, ...).
#pragma once

#include <cstdint>

#include "engine/runtime/value.h"
#include "engine/world/variable_access.h"

struct RValueString;

// Clears the table and registers the instance group, the boundary, the
// global group and the platform group (209 entries).
void BuiltinVariables_Init();
void BuiltinVariables_RegisterInstance();
void BuiltinVariables_RegisterGlobal();
// The platform group (os_type, os_device, os_version, os_browser,
// browser_width, browser_height), registered by the platform services.
void Vantoo_Functions_RegisterVariables();

// The physics values of an instance, as the physics subsystem answers them
// (Physics_GetInstanceVariable / Physics_SetInstanceVariable).
enum PhysicsVariable : int32_t {
    PHY_ROTATION, PHY_POSITION_X, PHY_POSITION_Y, PHY_ANGULAR_VELOCITY, PHY_LINEAR_VELOCITY_X,
    PHY_LINEAR_VELOCITY_Y, PHY_SPEED_X, PHY_SPEED_Y, PHY_ANGULAR_DAMPING, PHY_LINEAR_DAMPING, PHY_BULLET,
    PHY_FIXED_ROTATION, PHY_ACTIVE, PHY_MASS, PHY_INERTIA, PHY_COM_X, PHY_COM_Y, PHY_SPEED, PHY_DYNAMIC,
    PHY_KINEMATIC, PHY_SLEEPING, PHY_POSITION_XPREVIOUS, PHY_POSITION_YPREVIOUS, PHY_COLLISION_POINTS,
    PHY_COLLISION_X, PHY_COLLISION_Y, PHY_COL_NORMAL_X, PHY_COL_NORMAL_Y,
};

// ---- Conversion rules of the setters ------------------------------------------------

double Convert_Real(RValue* v);
float Convert_Single(RValue* v);
int32_t Convert_NearestInteger(RValue* v);   // ties to even
int32_t Convert_NarrowInteger(RValue* v);    // single first, then nearest
bool Convert_Switch(RValue* v);              // nearest integer >= 1
bool Convert_NonZeroSwitch(RValue* v);       // narrow integer != 0
bool Convert_HalfSwitch(RValue* v);          // real > 0.5
int32_t Convert_Int32(RValue* v);

// Writes a number into a getter's result, releasing what it held.
void BuiltinVariable_PutReal(RValue* result, double value);
// The array index of an indexed variable when it lies in 0..last, else 0.
int32_t BuiltinVariable_Slot(ArrayIndex index, int32_t last);

// ---- Values the game-wide group owns -----------------------------------------------

struct BuiltinGameValues {
    int32_t score;
    int32_t lives;
    double health;
    int32_t transitionKind;
    uint8_t showScore, showLives, showHealth;
    uint8_t captionSet;
    RValueString* captionScore;
    RValueString* captionLives;
    RValueString* captionHealth;
    int32_t cursorSprite;
    int32_t fontTexturePageSize;
    char* workingDirectory;
    RValueString* lastError;   // the last error text shown (error_last)
};
extern BuiltinGameValues GameValues;

// Sets the owned values to their start values (captions "Score: '",
// "Lives: ", "Health: ", score 0, lives -1, health 100, ...).
void BuiltinVariables_ResetGameValues();
// Releases the captions (the end of each run). The last error's text stays:
// error_last keeps it until a new error replaces it, also in a later game of
// the process (the process's end releases it).
void BuiltinVariables_FreeGameValues();
// Keeps the text of the last error shown, for error_last.
void BuiltinVariables_SetLastError(const char* text);
// The working directory from the game file's path; the first call wins.
void WorkingDirectory_Init(const char* gamePath);
