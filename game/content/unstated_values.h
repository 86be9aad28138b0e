// Values of the content tables that the game's own design documents never
// give; each is our choice, kept in this one table so it can be revised at once.
#pragma once

namespace UnstatedValues {

// Descriptions of the achievements whose description is not stated (by
// achievement number); the stated ones are in scr_init_ach.
inline constexpr const char* AchievementDescription2 = "Defeat the WORM BOSS on NORMAL difficulty.";   // as row 1, worm boss
inline constexpr const char* AchievementDescription3 = "Defeat the ALIEN BOSS on NORMAL difficulty.";  // as row 1, alien boss
inline constexpr const char* AchievementDescription7 = "Choose every SUPERPOWER.";   // the superpower tracker counts 40
inline constexpr const char* AchievementDescription8 = "Choose every WEAPON.";       // the weapon tracker counts 41
inline constexpr const char* AchievementDescription12 = "A secret achievement.";     // nothing says what it asks

// Tickets paid for each wave beaten on NORMAL (scr_waveend_tickets): the
// same for every wave; a shop item costs 50 to 1337, so a match buys one.
inline constexpr double TicketsPerWave = 25;

}  // namespace UnstatedValues
