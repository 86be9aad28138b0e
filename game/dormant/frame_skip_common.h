// What the frame-skip helpers share: the engine-wide draw switch, the timer
// and the script rules they compute with.
#pragma once

#include <cmath>

#include "game/kwl/kwl.h"

namespace frame_skip {

using namespace kwl;

inline void DrawEvents(Ctx& c, bool on) { CallBuiltin(c, KWL_BUILTIN("draw_enable_drawevent"), {on ? 1 : 0}); }
inline double Timer(Ctx& c) { return CallBuiltin(c, KWL_BUILTIN("get_timer"), {}).real(); }
inline double RoomSpeed(Ctx& c) { return GetB(c, KWL_BVAR("room_speed")).real(); }
// x mod y on reals: the remainder with the sign of x.
inline double Mod(double x, double y) { return std::fmod(x, y); }

// The mean of the sample ring vals[0 .. count - 1], summed in index order.
inline double MeanOfSamples(Ctx& c, double count)
{
    double sum = 0;
    const auto n = int32_t(std::trunc(count));
    for (int32_t i = 0; i < n; ++i) sum += Get(c, V::vals, 0, i).real();
    return sum / count;
}

// Fills the sample ring with `count` copies of `value`, from index 0.
inline void FillSamples(Ctx& c, double count, double value)
{
    Set(c, V::valat, 0);
    const auto n = int32_t(std::trunc(count));
    for (int32_t i = 0; i < n; ++i) {
        Set(c, V::vals, int32_t(GetReal(c, V::valat)), Val(value));
        Set(c, V::valat, GetReal(c, V::valat) + 1);
    }
    Set(c, V::valat, 0);
}

}  // namespace frame_skip
