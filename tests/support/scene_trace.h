// The state of a running game step by step, for the kept scenes: every live
// instance's built-in fields and variables (arrays element by element), the
// global variables, and the sound and draw built-ins each instance called
// during the step (name and arguments), all as exact text. A scene's record
// is the first step's state followed by each step's changes; a run compared
// with a record names the first step, instance and variable or call where
// the two part.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One instance (or the globals, id -1, with the calls made for no instance):
// its entries in a fixed order, key and exact value.
struct SceneUnit {
    int32_t id = 0;
    std::string object;
    std::vector<std::pair<std::string, std::string>> entries;
};
using SceneState = std::vector<SceneUnit>;  // by id

// Hooks the sound and draw built-ins (names beginning audio_, sound_, draw_,
// d3d_, texture_, part_, effect_) for as long as it lives, and keeps the
// calls made since the last Snapshot by instance. One at a time; the game's
// built-in table must outlive it.
class SceneTrace {
public:
    SceneTrace();
    ~SceneTrace();
    SceneTrace(const SceneTrace&) = delete;
    SceneTrace& operator=(const SceneTrace&) = delete;

    // The state now with the calls made since the last snapshot (then cleared).
    SceneState Snapshot();
    // The same written over `state` (a step's state before), whose strings
    // it reuses.
    void Snapshot(SceneState& state);
    size_t Hooked() const { return hooked_.size(); }

private:
    std::vector<int32_t> hooked_;  // built-in indices re-pointed at the trace
};

// A value as the trace writes it: reals and integers exactly (shortest text
// that reads back the same), texts quoted, a texture as its page entry.
std::string SceneTrace_ValueText(const struct RValue* v);

// The record of a scene, kept small: each value is foreseen from its last
// two (the same as before, or as far on again as it went: a timer counting
// down, an alarm, a steady motion, a call's arguments moving with it), and
// a step records only the instances with a value that went otherwise: their
// ids, the names of those values and a 16-bit hash of each. A play compared
// with the record foresees the same values from the same past, so the first
// step whose record differs names the instance and the value: with the value
// foreseen (which is what the other run had) when only one run went
// otherwise, else with the value now and both hashes.
class SceneRecorder {
public:
    struct Unit {
        int32_t id = 0;
        std::vector<std::string> keys;               // values not as foreseen
        std::vector<std::string> values, foreseen;   // now, and as foreseen
        std::vector<uint16_t> hashes;                // of each value, kept in the record
        uint32_t hash = 0;  // of all its values, folded into the step's hash
    };
    struct Step {
        int64_t step = 0;
        std::vector<std::pair<int32_t, std::string>> added;  // id and object
        std::vector<int32_t> removed;
        std::vector<Unit> units;
        std::string Text() const;
    };
    Step Next(int64_t step, const SceneState& state);
    // The object an id had in the run.
    std::string ObjectOf(int32_t id) const;

    // A record's text cut into steps (each with its "step" line).
    static std::vector<std::string> SplitSteps(const std::string& text);
    static bool Parse(const std::string& text, Step& out);
    // What the recorded step has otherwise than this run's step now.
    std::string FirstDifference(const Step& recorded, const Step& now) const;

private:
    struct History {
        std::string last, before;
        int seen = 0;
        int32_t order = 0;  // its place among the instance's entries now
        uint64_t pass = 0;  // the last Next that saw it
    };
    std::map<int32_t, std::string> objects_;
    std::map<int32_t, std::map<std::string, History>> history_;
    // Each instance's entries in the order the last step gave them.
    std::map<int32_t, std::vector<std::map<std::string, History>::iterator>> places_;
    uint64_t pass_ = 0;
};
