// Degree trigonometry of the shell and the game. Angles are in degrees, 0 up
// the screen and clockwise, so a direction a moves by (sin a, -cos a).
//
// Two roundings are in use, and each is part of the numbers it produces:
// - SinDeg/CosDeg form the radian argument in single precision (degrees x
//   ZUMP_DEG_TO_RAD as a float product) and round the result to single. Ball
//   flight, the aim, the text layout and the screens all use this one.
// - SinDegExact/CosDegExact work in double with the exact pi / 180; the
//   scoreboard's wobble uses them, and the pause toy its atan2.
// The course generator has a third, its own, in game/world.cpp: the argument
// formed in double from the single-precision factor.
#pragma once

#include <cmath>

const float ZUMP_DEG_TO_RAD = 0.017453292f;
const float ZUMP_RAD_TO_DEG = 57.29578f;

inline float bb_zump_SinDeg(float degrees) { return (float)std::sin((double)(degrees * ZUMP_DEG_TO_RAD)); }
inline float bb_zump_CosDeg(float degrees) { return (float)std::cos((double)(degrees * ZUMP_DEG_TO_RAD)); }

inline double bb_zump_SinDegExact(double degrees) { return std::sin(degrees * (3.14159265358979323846 / 180.0)); }
inline double bb_zump_CosDegExact(double degrees) { return std::cos(degrees * (3.14159265358979323846 / 180.0)); }

// The same in double, rounded once at the end by the caller.
inline double bb_zump_Atan2DegExact(double y, double x) { return std::atan2(y, x) * 57.295779513082323; }

// The angle of (x, y) from the up direction: atan2 in double, rounded to
// single, then scaled in single precision.
inline float bb_zump_Atan2Deg(float y, float x) { return (float)std::atan2((double)y, (double)x) * ZUMP_RAD_TO_DEG; }
