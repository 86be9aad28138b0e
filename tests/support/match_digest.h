// A digest of a running game's state, for replay tests: every live
// instance (in id order) with its object, position, motion, alarms and user
// variables (in slot order), and the global variables, hashed. Two runs with
// the same input that end in the same state give the same digest; where they
// differ, the per-instance lines show the first instance that went apart.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct MatchDigest {
    uint64_t hash = 0;
    int32_t instances = 0;
    // "id object x y #hash" per instance, then "global #hash"; with details,
    // the variables' lines after each.
    std::vector<std::string> lines;

    std::string Hex() const;
    // The first lines where two digests differ, "" when none does.
    static std::string FirstDifference(const MatchDigest& a, const MatchDigest& b);
};

struct CInstance;

// The instances that are not destroyed, in id order.
std::vector<CInstance*> MatchDigest_LiveInstances();

struct RValue;
struct VTObjectBase;
// An object's user variables as (slot, value), in slot order (the member
// map's own order depends on the order the cells were made).
std::vector<std::pair<int32_t, const RValue*>> MatchDigest_MemberCells(const VTObjectBase* object);

// detailed: a line per variable after its instance's line (name, slot and
// hash), to find what went apart; the hash is the same either way.
MatchDigest MatchDigest_Compute(bool detailed = false);
