// The gp_* constants: the codes the gamepad built-ins take for a pad's
// buttons and axes.
#pragma once

#include <cstdint>

namespace kwl {

inline constexpr int32_t GpFace1 = 32769, GpFace2 = 32770, GpFace3 = 32771, GpFace4 = 32772;
inline constexpr int32_t GpShoulderL = 32773, GpShoulderR = 32774, GpShoulderLB = 32775, GpShoulderRB = 32776;
inline constexpr int32_t GpSelect = 32777, GpStart = 32778, GpStickL = 32779, GpStickR = 32780;
inline constexpr int32_t GpPadU = 32781, GpPadD = 32782, GpPadL = 32783, GpPadR = 32784;
inline constexpr int32_t GpAxisLH = 32785, GpAxisLV = 32786, GpAxisRH = 32787, GpAxisRV = 32788;

}  // namespace kwl
