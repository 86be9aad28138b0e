// The stand-in sounds of the game: short generated effects shaped by what
// the sound's name says it is (a shot, a hit, a pickup, a menu tick, a
// voice ...), and little tunes for the jingles and the music, so that a
// player hears which event happened. Deterministic: the name seeds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The kind of effect a sound's name tells; "tune" for music and jingles.
std::string ContentSounds_Kind(const std::string& name, bool music);

// Mono samples of the sound, exactly seconds × rate of them.
std::vector<int16_t> ContentSounds_Samples(const std::string& name, bool music, double seconds, int32_t rate);
