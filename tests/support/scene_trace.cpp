#include "tests/support/scene_trace.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "engine/assets/texture.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/value.h"
#include "engine/world/instance.h"
#include "engine/world/object.h"
#include "engine/world/variable_access.h"
#include "engine/world/variable_names.h"
#include "tests/support/match_digest.h"

namespace {

// The sound and draw built-ins: every name with one of these beginnings.
constexpr const char* TracedPrefixes[] = {"audio_", "sound_", "draw_", "d3d_", "texture_", "part_", "effect_"};

SceneTrace*& Current()
{
    static SceneTrace* current = nullptr;
    return current;
}
std::vector<BuiltinFunction>& Originals()
{
    static std::vector<BuiltinFunction> originals;
    return originals;
}
// Calls since the last snapshot, by the instance they ran for (-1 for none).
std::map<int32_t, std::vector<std::string>>& Calls()
{
    static std::map<int32_t, std::vector<std::string>> calls;
    return calls;
}

void AddNumber(std::string& out, double d)
{
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, d);
    out.append(text, r.ptr);
}

void AddQuoted(std::string& out, const char* s)
{
    out += '"';
    for (; s && *s; ++s) {
        if (*s == '"' || *s == '\\') out += '\\';
        if (*s == '\n') {
            out += "\\n";
            continue;
        }
        if (*s == '\r') {
            out += "\\r";
            continue;
        }
        out += *s;
    }
    out += '"';
}

void AddValue(std::string& out, const RValue* v, int depth);

void AddArray(std::string& out, const RValue* v, int depth)
{
    std::string inner = "[";
    for (int32_t r = 0; r < v->arr->rowCount; ++r) {
        const RValueArrayRow& row = v->arr->rows[r];
        inner += r ? "; " : "";
        for (int32_t i = 0; i < row.length; ++i) {
            inner += i ? " " : "";
            AddValue(inner, &row.items[i], depth + 1);
        }
    }
    inner += "]";
    out += inner;
}

void AddValue(std::string& out, const RValue* v, int depth)
{
    switch (Value_Kind(v)) {
    case VALUE_REAL:
        AddNumber(out, v->real);
        return;
    case VALUE_BOOL:
        out += v->real != 0 ? "true" : "false";
        return;
    case VALUE_INT32:
        out += std::to_string(v->v32) + "i";
        return;
    case VALUE_INT64:
        out += std::to_string(v->v64) + "l";
        return;
    case VALUE_STRING:
        AddQuoted(out, v->str ? v->str->text : "");
        return;
    case VALUE_UNDEFINED:
        out += "undefined";
        return;
    case VALUE_ARRAY:
        if (!v->arr) {
            out += "[]";
        } else if (depth > 3) {
            // Nested deeper than the game nests: a cycle cannot loop.
            out += "[deep]";
        } else {
            AddArray(out, v, depth);
        }
        return;
    case VALUE_PTR: {
        // A texture: its id, or the page entry it names. An address differs
        // from run to run and is never written.
        const intptr_t value = reinterpret_cast<intptr_t>(v->ptr);
        if (value >= -1 && value <= Texture_GetCount()) {
            out += "texture " + std::to_string(value);
        } else if (const TPageEntry* e = TPageEntry_FromValue(value)) {
            char text[96];
            std::snprintf(text, sizeof text, "entry %d:%d,%d %dx%d", e->textureId, e->sourceX, e->sourceY,
                          e->sourceWidth, e->sourceHeight);
            out += text;
        } else {
            out += "pointer";
        }
        return;
    }
    default:
        out += "kind " + std::to_string(Value_Kind(v));
        return;
    }
}

void Hook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
{
    const int32_t index = int32_t(CurrentBuiltin - BuiltinTable.entries);
    std::string call = CurrentBuiltin->name;
    for (int i = 0; i < argc; ++i) {
        call += ' ';
        AddValue(call, &args[i], 0);
    }
    Calls()[self ? self->id : -1].push_back(std::move(call));
    Originals()[size_t(index)](result, self, other, argc, args);
}

// Fills a unit's entries over those of the step before: their texts are
// written into the strings already there (a step makes tens of thousands
// of entries, and a string made anew for each cost more than the step).
class Filler {
public:
    explicit Filler(SceneUnit& unit) : u_(unit) {}
    ~Filler() { u_.entries.resize(used_); }
    // The next entry's value, emptied, under `key`.
    std::string& Entry(const char* key, size_t length)
    {
        if (used_ == u_.entries.size()) u_.entries.emplace_back();
        auto& [k, value] = u_.entries[used_++];
        k.assign(key, length);
        value.clear();
        return value;
    }
    std::string& Entry(const std::string& key) { return Entry(key.data(), key.size()); }
    std::string& Entry(const char* key) { return Entry(key, std::strlen(key)); }
    // The entries filled so far.
    size_t Used() const { return used_; }
    const std::string& KeyAt(size_t n) const { return u_.entries[n].first; }

private:
    SceneUnit& u_;
    size_t used_ = 0;
};

void AddEntry(Filler& u, const char* key, double value) { AddNumber(u.Entry(key), value); }

// A variable: one entry, or one per element of a one- or two-row array.
void AddVariable(Filler& u, const std::string& name, const RValue* v)
{
    if (Value_Kind(v) == VALUE_ARRAY && v->arr) {
        const bool rows = v->arr->rowCount > 1;
        u.Entry(name) = "array " + std::to_string(v->arr->rowCount);
        std::string key;
        for (int32_t r = 0; r < v->arr->rowCount; ++r) {
            const RValueArrayRow& row = v->arr->rows[r];
            for (int32_t i = 0; i < row.length; ++i) {
                key.assign(name);
                key += '[';
                if (rows) {
                    key += std::to_string(r);
                    key += "][";
                }
                key += std::to_string(i);
                key += ']';
                AddValue(u.Entry(key), &row.items[i], 1);
            }
        }
        return;
    }
    AddValue(u.Entry(name), v, 0);
}

void AddMembers(Filler& u, const VTObjectBase* object)
{
    const auto cells = MatchDigest_MemberCells(object);
    for (const auto& [slot, value] : cells) {
        if (!value || Value_Kind(value) == VALUE_UNSET || value->kind == VALUE_CELL_UNMADE) continue;
        const char* name = Code_Variable_NameAt(slot);
        AddVariable(u, name ? name : "slot" + std::to_string(slot), value);
    }
}

void AddCalls(Filler& u, std::vector<std::string>& calls)
{
    for (size_t n = 0; n < calls.size(); ++n) u.Entry("call" + std::to_string(n)).swap(calls[n]);
    calls.clear();
}

}  // namespace

std::string SceneTrace_ValueText(const RValue* v)
{
    std::string out;
    AddValue(out, v, 0);
    return out;
}

SceneTrace::SceneTrace()
{
    Current() = this;
    Calls().clear();
    Originals().assign(size_t(BuiltinTable.count), nullptr);
    for (int32_t i = 0; i < BuiltinTable.count; ++i) {
        BuiltinFunctionEntry& e = BuiltinTable.entries[i];
        Originals()[size_t(i)] = e.entryPoint;
        for (const char* prefix : TracedPrefixes)
            if (e.entryPoint && std::strncmp(e.name, prefix, std::strlen(prefix)) == 0) {
                e.entryPoint = Hook;
                hooked_.push_back(i);
                break;
            }
    }
}

SceneTrace::~SceneTrace()
{
    for (int32_t i : hooked_) BuiltinTable.entries[i].entryPoint = Originals()[size_t(i)];
    Calls().clear();
    Current() = nullptr;
}

SceneState SceneTrace::Snapshot()
{
    SceneState state;
    Snapshot(state);
    return state;
}

void SceneTrace::Snapshot(SceneState& state)
{
    const std::vector<CInstance*> live = MatchDigest_LiveInstances();

    state.resize(live.size() + 1);
    SceneUnit& global = state.front();
    global.id = -1;
    global.object = "global";
    Filler g(global);
    if (GlobalObject) AddMembers(g, GlobalObject);
    AddCalls(g, Calls()[-1]);
    static const std::string alarms[12] = {"alarm[0]", "alarm[1]", "alarm[2]", "alarm[3]",  "alarm[4]",  "alarm[5]",
                                           "alarm[6]", "alarm[7]", "alarm[8]", "alarm[9]", "alarm[10]", "alarm[11]"};
    for (size_t n = 0; n < live.size(); ++n) {
        CInstance* i = live[n];
        SceneUnit& unit = state[n + 1];
        unit.id = i->id;
        unit.object = Object_GetName(i->object_index);
        Filler u(unit);
        const std::pair<const char*, double> fields[] = {
            {"x", i->x},
            {"y", i->y},
            {"xprevious", i->xprevious},
            {"yprevious", i->yprevious},
            {"xstart", i->xstart},
            {"ystart", i->ystart},
            {"direction", i->direction},
            {"speed", i->speed},
            {"hspeed", i->hspeed},
            {"vspeed", i->vspeed},
            {"friction", i->friction},
            {"gravity", i->gravity},
            {"gravity_direction", i->gravity_direction},
            {"image_angle", i->image_angle},
            {"image_index", i->image_index},
            {"image_speed", i->image_speed},
            {"image_xscale", i->image_xscale},
            {"image_yscale", i->image_yscale},
            {"image_alpha", i->image_alpha},
            {"image_blend", double(i->image_blend)},
            {"depth", i->depth},
            {"sprite_index", double(i->sprite_index)},
            {"mask_index", double(i->mask_index)},
            {"visible", double(i->visible)},
            {"deactivated", double(i->deactivated)},
            {"path_index", double(i->path_index)},
            {"path_position", i->path_position},
        };
        for (const auto& [key, value] : fields) AddEntry(u, key, value);
        for (int32_t a = 0; a < 12; ++a) AddNumber(u.Entry(alarms[a]), i->alarm[a]);
        AddMembers(u, reinterpret_cast<const VTObjectBase*>(i));
        auto calls = Calls().find(i->id);
        if (calls != Calls().end()) AddCalls(u, calls->second);
    }
    // Calls for instances gone by the step's end are kept with the globals'.
    size_t n = 0;
    for (size_t e = 0; e < g.Used(); ++e) n += g.KeyAt(e).rfind("call", 0) == 0;
    for (auto& [id, calls] : Calls()) {
        for (std::string& call : calls) {
            std::string& entry = g.Entry("call" + std::to_string(n++));
            entry = "(by gone " + std::to_string(id) + ") ";
            entry += call;
        }
        calls.clear();
    }
    Calls().clear();
}


// ---- The record ------------------------------------------------------------------------

namespace {

const char* const Gone = "(none)";

bool WholeNumber(const std::string& token, double& out)
{
    const char* end = token.data() + token.size();
    const auto r = std::from_chars(token.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// The value foreseen from the last two: the same, or each number in it as far
// on again as it went.
std::string Foresee(const std::string& last, const std::string& before)
{
    if (last == before) return last;
    std::vector<std::string> a, b;
    for (const std::string* s : {&last, &before}) {
        std::vector<std::string>& out = s == &last ? a : b;
        size_t at = 0;
        while (at <= s->size()) {
            size_t end = s->find(' ', at);
            if (end == std::string::npos) end = s->size();
            out.push_back(s->substr(at, end - at));
            at = end + 1;
        }
    }
    if (a.size() != b.size()) return last;
    std::string out;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i) out += ' ';
        double x, y;
        if (a[i] != b[i] && WholeNumber(a[i], x) && WholeNumber(b[i], y))
            AddNumber(out, x + (x - y));
        else
            out += a[i];
    }
    return out;
}

void Fnv(uint32_t& h, const std::string& s)
{
    for (unsigned char ch : s) {
        h ^= ch;
        h *= 16777619u;
    }
    h ^= 0xFF;
    h *= 16777619u;
}

// A value's hash as the record keeps it: the two halves of its FNV-1a hash
// folded into 16 bits.
uint16_t ValueHash(const std::string& value)
{
    uint32_t h = 2166136261u;
    Fnv(h, value);
    return uint16_t((h >> 16) ^ (h & 0xFFFF));
}

}  // namespace

std::string SceneRecorder::Step::Text() const
{
    std::string out = "step " + std::to_string(step) + "\n";
    for (const auto& [id, object] : added) out += "+ " + std::to_string(id) + " " + object + "\n";
    for (int32_t id : removed) out += "- " + std::to_string(id) + "\n";
    // Each value that went otherwise as 16 bits of its hash, the names first
    // so that a run of names seen step after step packs well; the whole
    // step's values as a 32-bit hash: a difference is missed only when that
    // collides, and a value's hash that collides (one time in 65536) leaves
    // that value unnamed, not the difference unseen.
    char hash[16];
    uint32_t all = 2166136261u;
    for (const Unit& u : units) {
        out += "u " + std::to_string(u.id) + " ";
        for (size_t i = 0; i < u.keys.size(); ++i) out += (i ? "," : "") + u.keys[i];
        out += " #";
        for (uint16_t h : u.hashes) {
            std::snprintf(hash, sizeof hash, "%04x", h);
            out += hash;
        }
        out += "\n";
        all = (all ^ u.hash) * 16777619u;
    }
    std::snprintf(hash, sizeof hash, "h %08x\n", all);
    return out + hash;
}

SceneRecorder::Step SceneRecorder::Next(int64_t step, const SceneState& state)
{
    Step out;
    out.step = step;
    std::set<int32_t> live;
    for (const SceneUnit& u : state) {
        live.insert(u.id);
        if (!history_.count(u.id) || objects_[u.id] != u.object) {
            out.added.emplace_back(u.id, u.object);
            history_[u.id].clear();
            places_.erase(u.id);
            objects_[u.id] = u.object;
        }
        std::map<std::string, History>& h = history_[u.id];
        Unit unit;
        unit.id = u.id;
        auto surprise = [&](const std::string& key, const std::string& value, const std::string& foreseen) {
            unit.keys.push_back(key);
            unit.values.push_back(value);
            unit.foreseen.push_back(foreseen);
            unit.hashes.push_back(ValueHash(value));
        };
        // An instance's entries come in the same order step after step: each
        // is first looked for where it stood last time (one comparison, not a
        // search of the names), and marked as seen in this step.
        ++pass_;
        std::vector<std::map<std::string, History>::iterator>& places = places_[u.id];
        std::vector<std::map<std::string, History>::iterator> now;
        now.reserve(u.entries.size());
        std::string foreseenHere;
        int32_t order = 0;
        for (const auto& [key, value] : u.entries) {
            const size_t at = size_t(order);
            auto found = at < places.size() && places[at]->first == key ? places[at] : h.try_emplace(key).first;
            now.push_back(found);
            History& e = found->second;
            e.order = order++;
            e.pass = pass_;
            const std::string* foreseen = &e.last;
            if (e.seen == 0) {
                foreseenHere = Gone;
                foreseen = &foreseenHere;
            } else if (e.seen > 1 && e.last != e.before) {
                foreseenHere = Foresee(e.last, e.before);
                foreseen = &foreseenHere;
            }
            if (value != *foreseen) surprise(key, value, *foreseen);
            e.before.swap(e.last);
            e.last = value;
            ++e.seen;
        }
        for (auto e = h.begin(); e != h.end();) {
            if (e->second.pass == pass_) {
                ++e;
                continue;
            }
            surprise(e->first, Gone, e->second.seen == 1 ? e->second.last : Foresee(e->second.last, e->second.before));
            e = h.erase(e);
        }
        places = std::move(now);
        if (unit.keys.empty()) continue;
        uint32_t hash = 2166136261u;
        for (size_t i = 0; i < unit.keys.size(); ++i) {
            Fnv(hash, unit.keys[i]);
            Fnv(hash, unit.values[i]);
        }
        unit.hash = hash;
        out.units.push_back(std::move(unit));
    }
    for (auto h = history_.begin(); h != history_.end();) {
        if (live.count(h->first)) {
            ++h;
            continue;
        }
        out.removed.push_back(h->first);
        places_.erase(h->first);
        h = history_.erase(h);
    }
    return out;
}

std::string SceneRecorder::ObjectOf(int32_t id) const
{
    auto o = objects_.find(id);
    return o == objects_.end() ? "?" : o->second;
}

std::vector<std::string> SceneRecorder::SplitSteps(const std::string& text)
{
    std::vector<std::string> steps;
    size_t at = text.find("step ");
    while (at != std::string::npos) {
        size_t next = text.find("\nstep ", at);
        steps.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at));
        at = next == std::string::npos ? next : next + 1;
    }
    return steps;
}

bool SceneRecorder::Parse(const std::string& text, Step& out)
{
    out = Step{};
    size_t at = 0;
    while (at < text.size()) {
        size_t eol = text.find('\n', at);
        if (eol == std::string::npos) eol = text.size();
        const std::string line = text.substr(at, eol - at);
        at = eol + 1;
        if (line.rfind("step ", 0) == 0) {
            out.step = std::stoll(line.substr(5));
            continue;
        }
        if (line.rfind("h ", 0) == 0) continue;
        if (line.size() < 3) return false;
        const size_t idEnd = line.find(' ', 2);
        const int32_t id = std::stoi(line.substr(2, idEnd - 2));
        const std::string rest = idEnd == std::string::npos ? "" : line.substr(idEnd + 1);
        if (line[0] == '+') {
            out.added.emplace_back(id, rest);
        } else if (line[0] == '-') {
            out.removed.push_back(id);

        } else if (line[0] == 'u') {
            Unit u;
            u.id = id;
            const size_t hashAt = rest.rfind(" #");
            if (hashAt == std::string::npos) return false;
            const std::string keys = rest.substr(0, hashAt), hashes = rest.substr(hashAt + 2);
            for (size_t k = 0; k <= keys.size();) {
                size_t end = keys.find(',', k);
                if (end == std::string::npos) end = keys.size();
                u.keys.push_back(keys.substr(k, end - k));
                k = end + 1;
            }
            if (hashes.size() != 4 * u.keys.size()) return false;
            for (size_t k = 0; k < hashes.size(); k += 4) {
                uint16_t h = 0;
                const auto r = std::from_chars(hashes.data() + k, hashes.data() + k + 4, h, 16);
                if (r.ec != std::errc() || r.ptr != hashes.data() + k + 4) return false;
                u.hashes.push_back(h);
            }
            out.units.push_back(std::move(u));
        } else {
            return false;
        }
    }
    return true;
}

std::string SceneRecorder::FirstDifference(const Step& recorded, const Step& now) const
{
    auto who = [&](int32_t id) { return ObjectOf(id) + " (id " + std::to_string(id) + ")"; };
    std::set<int32_t> wasAdded, isAdded, wasRemoved, isRemoved;
    for (const auto& a : recorded.added) wasAdded.insert(a.first);
    for (const auto& a : now.added) isAdded.insert(a.first);
    for (int32_t id : isAdded)
        if (!wasAdded.count(id)) return who(id) + ": made now, not in the record";
    for (const auto& [id, object] : recorded.added)
        if (!isAdded.count(id)) return object + " (id " + std::to_string(id) + "): made in the record, not now";
    wasRemoved.insert(recorded.removed.begin(), recorded.removed.end());
    isRemoved.insert(now.removed.begin(), now.removed.end());
    for (int32_t id : isRemoved)
        if (!wasRemoved.count(id)) return who(id) + ": gone now, not in the record";
    for (int32_t id : wasRemoved)
        if (!isRemoved.count(id)) return who(id) + ": gone in the record, not now";

    std::map<int32_t, const Unit*> was, is;
    for (const Unit& u : recorded.units) was[u.id] = &u;
    for (const Unit& u : now.units) is[u.id] = &u;
    std::set<int32_t> ids;
    for (const auto& w : was) ids.insert(w.first);
    for (const auto& i : is) ids.insert(i.first);
    // A name's place among the instance's entries now (one gone comes last)
    // and its value now, for a name that went as foreseen here.
    auto entry = [&](int32_t id, const std::string& key) -> const History* {
        auto h = history_.find(id);
        if (h == history_.end()) return nullptr;
        auto e = h->second.find(key);
        return e == h->second.end() ? nullptr : &e->second;
    };
    auto hex = [](uint16_t h) {
        char text[8];
        std::snprintf(text, sizeof text, "%04x", h);
        return std::string(text);
    };
    for (int32_t id : ids) {
        const Unit* a = was.count(id) ? was[id] : nullptr;
        const Unit* b = is.count(id) ? is[id] : nullptr;
        if (a && b && a->keys == b->keys && a->hashes == b->hashes) continue;
        // Each name that differs, with what the message says of it; the first
        // among the instance's entries is named.
        struct Found {
            int32_t order;
            std::string text;
        };
        std::vector<Found> found;
        auto place = [&](const std::string& key) {
            const History* e = entry(id, key);
            return e ? e->order : INT32_MAX;
        };
        std::map<std::string, size_t> recordedAt, nowAt;
        if (a)
            for (size_t i = 0; i < a->keys.size(); ++i) recordedAt[a->keys[i]] = i;
        if (b)
            for (size_t i = 0; i < b->keys.size(); ++i) nowAt[b->keys[i]] = i;
        if (b)
            for (size_t i = 0; i < b->keys.size(); ++i) {
                auto r = recordedAt.find(b->keys[i]);
                if (r == recordedAt.end())
                    found.push_back({place(b->keys[i]), b->keys[i] + ": recorded " + b->foreseen[i] + ", now " +
                                                            b->values[i]});
                else if (a->hashes[r->second] != b->hashes[i])
                    found.push_back({place(b->keys[i]), b->keys[i] + ": now " + b->values[i] + " (hash " +
                                                            hex(b->hashes[i]) + "), recorded otherwise (hash " +
                                                            hex(a->hashes[r->second]) + ")"});
            }
        if (a)
            for (size_t i = 0; i < a->keys.size(); ++i) {
                if (nowAt.count(a->keys[i])) continue;
                const History* e = entry(id, a->keys[i]);
                const std::string value = e ? e->last : Gone;
                found.push_back({place(a->keys[i]), a->keys[i] + ": now " + value +
                                                        " as foreseen, recorded otherwise (hash " +
                                                        hex(a->hashes[i]) + ")"});
            }
        if (found.empty()) continue;
        const auto first = std::min_element(found.begin(), found.end(),
                                            [](const Found& x, const Found& y) { return x.order < y.order; });
        return who(id) + " " + first->text;
    }
    return "another value among those that went otherwise than foreseen (their 16-bit hashes agree, the step's "
           "hash does not)";
}
