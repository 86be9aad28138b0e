#include "tests/support/match_digest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/runtime/value.h"
#include "engine/world/instance.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_names.h"

namespace {

// FNV-1a, 64 bits: stable across runs and builds.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* data, size_t n)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    template <typename T>
    void Add(T v)
    {
        Bytes(&v, sizeof v);
    }
};

void HashValue(Hasher& h, const RValue* v, int depth)
{
    const uint32_t kind = Value_Kind(v);
    h.Add(kind);
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        h.Add(v->real);
        break;
    case VALUE_INT32:
        h.Add(v->v32);
        break;
    case VALUE_INT64:
        h.Add(v->v64);
        break;
    case VALUE_STRING:
        if (v->str && v->str->text) h.Bytes(v->str->text, std::strlen(v->str->text));
        break;
    case VALUE_ARRAY:
        // Nested arrays are walked a few levels deep; a cycle cannot loop.
        if (!v->arr || depth > 4) break;
        h.Add(v->arr->rowCount);
        for (int32_t r = 0; r < v->arr->rowCount; ++r) {
            const RValueArrayRow& row = v->arr->rows[r];
            h.Add(row.length);
            for (int32_t i = 0; i < row.length; ++i) HashValue(h, &row.items[i], depth + 1);
        }
        break;
    default:
        // Pointers and objects differ by address from run to run: their kind
        // is all that can be compared.
        break;
    }
}

// The object's user variables by slot number.
void HashMembers(Hasher& h, const VTObjectBase* object, std::vector<std::string>* detail)
{
    const auto cells = MatchDigest_MemberCells(object);
    for (const auto& [slot, value] : cells) {
        if (!value || Value_Kind(value) == VALUE_UNSET || value->kind == VALUE_CELL_UNMADE) continue;
        h.Add(slot);
        HashValue(h, value, 0);
        if (detail) {
            Hasher one;
            HashValue(one, value, 0);
            const char* name = Code_Variable_NameAt(slot);
            char line[160];
            std::snprintf(line, sizeof line, "  %s (slot %d) #%016llx", name ? name : "?", slot,
                          static_cast<unsigned long long>(one.h));
            detail->emplace_back(line);
        }
    }
}

}  // namespace

std::string MatchDigest::Hex() const
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string MatchDigest::FirstDifference(const MatchDigest& a, const MatchDigest& b)
{
    // The first few lines that differ: an instance's and then its variables'.
    const size_t n = std::min(a.lines.size(), b.lines.size());
    std::string out;
    int found = 0;
    for (size_t i = 0; i < n && found < 6; ++i)
        if (a.lines[i] != b.lines[i]) {
            out += a.lines[i] + " / " + b.lines[i] + "\n";
            ++found;
        }
    if (found) return out;
    if (a.lines.size() != b.lines.size())
        return "instances " + std::to_string(a.lines.size()) + " / " + std::to_string(b.lines.size());
    return "";
}

std::vector<std::pair<int32_t, const RValue*>> MatchDigest_MemberCells(const VTObjectBase* object)
{
    std::vector<std::pair<int32_t, const RValue*>> cells;
    if (object->memberMap) {
        int32_t cursor = -1;
        while (const auto* slot = object->memberMap->Next(&cursor)) cells.emplace_back(slot->key, slot->value);
    } else if (object->slots) {
        for (int32_t i = 0; i < object->slotCount; ++i) cells.emplace_back(i, &object->slots[i]);
    }
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return cells;
}

std::vector<CInstance*> MatchDigest_LiveInstances()
{
    std::vector<CInstance*> live;
    HashIterator<CInstance> it;
    for (CInstance* i = InstanceIdMap_Get().FirstEntry(it); i; i = InstanceIdMap_Get().NextEntry(it))
        if (!i->destroyed) live.push_back(i);
    std::sort(live.begin(), live.end(), [](const CInstance* a, const CInstance* b) { return a->id < b->id; });
    return live;
}

MatchDigest MatchDigest_Compute(bool detailed)
{
    const std::vector<CInstance*> live = MatchDigest_LiveInstances();

    MatchDigest digest;
    Hasher all;
    for (const CInstance* i : live) {
        Hasher h;
        h.Add(i->id);
        h.Add(i->object_index);
        for (float f : {i->x, i->y, i->xprevious, i->yprevious, i->direction, i->speed, i->image_angle,
                        i->image_index, i->image_xscale, i->image_yscale, i->image_alpha, i->depth})
            h.Add(f);
        h.Add(i->sprite_index);
        h.Add(i->visible);
        h.Add(i->deactivated);
        h.Bytes(i->alarm, sizeof i->alarm);
        std::vector<std::string> detail;
        HashMembers(h, i, detailed ? &detail : nullptr);
        char line[160];
        std::snprintf(line, sizeof line, "%d object %d at %.3f %.3f #%016llx", i->id, i->object_index, i->x, i->y,
                      static_cast<unsigned long long>(h.h));
        digest.lines.emplace_back(line);
        digest.lines.insert(digest.lines.end(), detail.begin(), detail.end());
        all.Add(h.h);
    }
    if (GlobalObject) {
        Hasher h;
        std::vector<std::string> detail;
        HashMembers(h, GlobalObject, detailed ? &detail : nullptr);
        char line[64];
        std::snprintf(line, sizeof line, "global #%016llx", static_cast<unsigned long long>(h.h));
        digest.lines.emplace_back(line);
        digest.lines.insert(digest.lines.end(), detail.begin(), detail.end());
        all.Add(h.h);
    }
    digest.instances = int32_t(live.size());
    digest.hash = all.h;
    return digest;
}
