// Contact movement, bounces and the linear and potential-field planners.
// Directions are degrees counter-clockwise on screen: a step of length d in
// direction a moves by (d cos a, -d sin a).
#pragma once

#include <cstdint>

struct CInstance;

struct PotentialSettings {
    float maximumRotation;  // largest turn per step, degrees
    float rotationStep;     // degrees between the directions tried
    float ahead;            // step lengths ahead that must be free
    bool onTheSpot;         // turn by the maximum rotation when boxed in
};
extern PotentialSettings Motion_Potential;

// Each of the three numbers below 1 becomes 1.
void Motion_PotentialSettings(float maximumRotation, float rotationStep, float ahead, bool onTheSpot);
// Back to 30, 10, 3, true.
void Motion_ResetPotentialSettings();

void Motion_MoveContact(CInstance* instance, float direction, float maximum, bool all);
bool Motion_MoveOutside(CInstance* instance, float direction, float maximum, bool all);
void Motion_MoveBounce(CInstance* instance, bool advanced, bool all);

bool Motion_IsFree(CInstance* instance, float x, float y, int32_t target, bool all);
double Motion_PointDirection(double x1, double y1, double x2, double y2);
double Motion_AngleDifference(double a, double b);

bool Motion_LinearStep(CInstance* instance, float x, float y, float step, int32_t target, bool all);
bool Motion_PotentialStep(CInstance* instance, float x, float y, float step, int32_t target, bool all);
bool Motion_LinearPath(CInstance* instance, int32_t path, float x, float y, float step, int32_t target, bool all);
bool Motion_PotentialPath(CInstance* instance, int32_t path, float x, float y, float step, float factor,
                          int32_t target, bool all);
