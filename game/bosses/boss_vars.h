// Instance variables of the bosses, in free variable slots of the manifest.
#pragma once

#include <cstdint>

namespace V {

inline constexpr int32_t my_hp = 101233;
inline constexpr int32_t my_max_hp = 101248;
inline constexpr int32_t burst = 101249;
inline constexpr int32_t end_id = 101250;
inline constexpr int32_t amend = 101251;
inline constexpr int32_t numb = 101256;
inline constexpr int32_t connect_id = 101257;
inline constexpr int32_t tl_scl = 101260;
inline constexpr int32_t drawstuff = 101261;
inline constexpr int32_t tele_delay = 101267;
inline constexpr int32_t tele_x = 101268;
inline constexpr int32_t tele_y = 101269;

}  // namespace V
