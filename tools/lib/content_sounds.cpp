#include "tools/lib/content_sounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

uint32_t Hash(const std::string& text)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

bool Has(const std::string& name, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (name.find(w) != std::string::npos) return true;
    return false;
}

// A small deterministic noise source.
struct Noise {
    uint32_t state;
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
    }
};

}  // namespace

std::string ContentSounds_Kind(const std::string& name, bool music)
{
    std::string n = name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (music) return "tune";
    if (Has(n, {"explode", "boom", "crash", "kite_lightning"})) return "blast";
    if (Has(n, {"ghostnoise"})) return "moan";
    if (Has(n, {"yell", "scream", "roar", "noise", "plorm", "boomoo"})) return "voice";
    if (Has(n, {"die", "dead", "death", "weapon_end", "menu_error"})) return "fall";
    if (Has(n, {"revive", "heal", "born", "boost", "tele"})) return "rise";
    if (Has(n, {"pickup", "ting", "ding", "complete", "slotmachine", "elec_note", "trumpet", "squeak"})) return "chime";
    if (Has(n, {"menublip", "boop", "tut_talk"})) return "tick";
    if (Has(n, {"shoot", "shot", "throw", "pop", "spray", "blow", "magshoot"})) return "shot";
    if (Has(n, {"swoosh", "woosh", "swing", "flip", "dash", "spin", "boomerang", "roll"})) return "whoosh";
    if (Has(n, {"footstep", "stomp", "land"})) return "step";
    return "hit";   // hits, breaks, bites, chops, bursts and the unnamed ones
}

std::vector<int16_t> ContentSounds_Samples(const std::string& name, bool music, double seconds, int32_t rate)
{
    const size_t count = size_t(seconds * rate);
    std::vector<int16_t> samples(count, 0);
    const std::string kind = ContentSounds_Kind(name, music);
    const uint32_t h = Hash(name);
    Noise noise{h | 1u};
    // Each sound of a kind at its own pitch.
    const double pitch = 1.0 + double(h % 97u) / 97.0;
    double phase = 0, smooth = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        double v = 0, frequency = 0;
        if (kind == "tune") {
            // An arpeggio of the name's chord, a note every quarter second.
            static const double major[] = {0, 4, 7, 12}, minor[] = {0, 3, 7, 10};
            const bool sad = Has(name, {"gameover", "death"});
            const size_t note = size_t(t * 4);
            const double semitone = sad ? minor[3 - note % 4] : major[note % 4];
            frequency = 196.0 * pitch * std::pow(2.0, semitone / 12.0);
            const double within = t * 4 - double(note);
            v = 0.08 * std::exp(-within * 3.0) * (std::sin(phase) + 0.3 * std::sin(2 * phase));
        } else if (kind == "blast") {
            smooth += (noise.Next() - smooth) * 0.15;
            v = 0.9 * smooth * std::exp(-t * 7.0) * 3.0;
        } else if (kind == "moan") {
            // A low hollow "oooh" at one level from its first sample to its
            // last: it is played looping, so it neither swells nor fades, and
            // its pitch wobble and its tone make whole cycles over the sound
            // (the phase is worked out in closed form), so the loop has no seam.
            const double wobbles = std::max(1.0, std::round(seconds * 0.75));
            const double base = std::max(1.0, std::round(110.0 * seconds)) / seconds;
            const double lfo = 2 * M_PI * wobbles / seconds;
            const double depth = 0.06 * base;
            const double p = 2 * M_PI * base * t - 2 * M_PI * depth / lfo * (std::cos(lfo * t) - 1.0);
            v = 0.32 * (std::sin(p) + 0.45 * std::sin(2 * p) + 0.2 * std::sin(3 * p)) / 1.65;
        } else if (kind == "voice") {
            frequency = 140.0 * pitch * (1.0 + 0.08 * std::sin(2 * M_PI * 7 * t));
            const double saw = std::fmod(phase / (2 * M_PI), 1.0) * 2.0 - 1.0;
            v = 0.3 * saw * std::min(1.0, t * 30) * std::max(0.0, 1.0 - t / seconds);
        } else if (kind == "fall") {
            frequency = 600.0 * pitch * std::exp(-t * 4.0);
            v = 0.3 * std::sin(phase) * std::max(0.0, 1.0 - t / seconds);
        } else if (kind == "rise") {
            frequency = 300.0 * pitch * std::exp(t * 4.0);
            v = 0.25 * std::sin(phase) * std::max(0.0, 1.0 - t / seconds);
        } else if (kind == "chime") {
            frequency = (t < 0.08 ? 880.0 : 1320.0) * pitch;
            v = 0.3 * std::sin(phase) * std::exp(-(t < 0.08 ? t : t - 0.08) * 12.0);
        } else if (kind == "tick") {
            frequency = 1500.0 * pitch;
            v = t < 0.04 ? 0.3 * std::sin(phase) * (1.0 - t / 0.04) : 0.0;
        } else if (kind == "shot") {
            frequency = 90.0 * pitch;
            v = (0.7 * noise.Next() + 0.5 * std::sin(phase)) * std::exp(-t * 30.0);
        } else if (kind == "whoosh") {
            smooth += (noise.Next() - smooth) * (0.02 + 0.2 * std::sin(M_PI * t / seconds));
            v = 1.2 * smooth * std::sin(M_PI * t / seconds);
        } else if (kind == "step") {
            frequency = 70.0 * pitch;
            v = 0.5 * std::sin(phase) * std::exp(-t * 40.0);
        } else {   // hit: a thud and a crack
            frequency = 160.0 * pitch * std::exp(-t * 6.0);
            v = (0.45 * std::sin(phase) + 0.35 * noise.Next() * std::exp(-t * 60.0)) * std::exp(-t * 14.0);
        }
        phase += 2 * M_PI * frequency / rate;
        samples[i] = int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32000.0));
    }
    return samples;
}
