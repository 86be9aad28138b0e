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

// Full ammunition (wep_pool column 4) of the weapons whose amount nothing
// gives, by weapon row; each near the stated amounts of weapons that fire alike.
inline constexpr double AmmoMarshmallowGun = 60;   // row 2: rapid fire, as the narf gun's 55
inline constexpr double AmmoBowNArrow = 20;        // row 4: single arrows, as the snowball's 16
inline constexpr double AmmoHairDryer = 120;       // row 5: a stream, as the pinwheel's 120
inline constexpr double AmmoBottleRocket = 12;     // row 6: explosive, as the mortar launcher's 12
inline constexpr double AmmoBoombox = 20;          // row 7: tier 4, as the cymbal's 20
inline constexpr double AmmoBoomerang = 16;        // row 9: thrown and returned, as the frisbee's 16
inline constexpr double AmmoWaterPistol = 40;      // row 13: small water shots
inline constexpr double AmmoMegaSoaker = 20;       // row 14: bursts of many drops
inline constexpr double AmmoDogDoo = 13;           // row 15: thrown, as the kite's 13
inline constexpr double AmmoPaperAirplane = 16;    // row 17: thrown, as the frisbee's 16
inline constexpr double AmmoConfettiPopper = 16;   // row 18: thrown, as the water balloon's 16
inline constexpr double AmmoSodaCan = 16;          // row 19: thrown, as the water balloon's 16

// Superpower titles (dream_pool column 1) nothing names, by superpower row;
// each says what the superpower's effect is.
inline constexpr const char* SuperTitle26 = "BIG HEART";       // more maximum health
inline constexpr const char* SuperTitle29 = "LONE RUNNER";     // extra speed out of the Friend Zone
inline constexpr const char* SuperTitle30 = "MELEE RUSH";      // extra speed with a melee weapon
inline constexpr const char* SuperTitle33 = "CHOPPER BUDDY";   // the friendly helicopter
inline constexpr const char* SuperTitle41 = "NOTHING";         // never offered (dream_amt is 40)

// Superpower descriptions (dream_pool column 5) nothing gives; written from the
// effect each superpower's own Parts describe ('#' breaks the line).
inline constexpr const char* SuperDescription5 = "Weapon pickups come#to you";
inline constexpr const char* SuperDescription13 = "Melee hits have a chance#to ignite enemies";
inline constexpr const char* SuperDescription15 = "Weapon pickups heal you";
inline constexpr const char* SuperDescription16 = "Fever makes you#stronger";
inline constexpr const char* SuperDescription18 = "Next weapon comes sooner";
inline constexpr const char* SuperDescription19 = "Explosion when out#of ammunition";
inline constexpr const char* SuperDescription23 = "One more option for#weapon choosing";
inline constexpr const char* SuperDescription24 = "Dash into a teammate#for an explosion";
inline constexpr const char* SuperDescription26 = "More maximum health";
inline constexpr const char* SuperDescription28 = "Heal when out#of ammunition";
inline constexpr const char* SuperDescription29 = "Extra speed when out#of the Friend Zone";
inline constexpr const char* SuperDescription30 = "Extra speed with a#melee weapon equipped";
inline constexpr const char* SuperDescription33 = "A friendly helicopter#fights with you";
inline constexpr const char* SuperDescription37 = "More presents";
inline constexpr const char* SuperDescription40 = "Dashing pushes enemies away";
inline constexpr const char* SuperDescription41 = "Nothing";

// The Xbox One statistics service's configuration id (scr_init_xbone_proceed):
// nothing gives it, and the platform's functions report failure here anyway.
inline constexpr const char* XboxServiceConfigId = "";

}  // namespace UnstatedValues
