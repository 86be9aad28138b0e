#include "engine/services/ds_json.h"

#include <json-c/json.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/runtime/value.h"
#include "engine/runtime/value_convert.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_mutex.h"
#include "engine/services/ds_table.h"

namespace {

json_object* Double(double d)
{
    // Reals print as C's "%lf" (3 gives 3.000000).
    char text[400];
    std::snprintf(text, sizeof text, "%lf", d);
    return json_object_new_double_s(d, text);
}

// Releases a JSON tree one container at a time: json-c's own release goes
// down a level per call, and a tree nested tens of thousands deep would
// overflow the native stack. A container's values are taken over before it
// is released, so its release frees nothing below it.
void ReleaseTree(json_object* root)
{
    std::vector<json_object*> pending{root};
    while (!pending.empty()) {
        json_object* json = pending.back();
        pending.pop_back();
        if (json_object_is_type(json, json_type_object)) {
            for (lh_entry* e = lh_table_head(json_object_get_object(json)); e; e = lh_entry_next(e))
                if (auto* member = static_cast<json_object*>(lh_entry_v(e))) pending.push_back(json_object_get(member));
        } else if (json_object_is_type(json, json_type_array)) {
            for (size_t i = 0, n = json_object_array_length(json); i < n; ++i)
                if (json_object* e = json_object_array_get_idx(json, i)) pending.push_back(json_object_get(e));
        }
        json_object_put(json);
    }
}

// A container whose values are being converted, innermost last. The walk
// keeps them here, not on the native stack: scripts nest maps, lists and
// arrays tens of thousands deep (a loop wrapping an array in another, a
// container text read back), and a recursion that deep overflows the stack.
struct OpenContainer {
    enum Kind { MAP, LIST, ARRAY } kind;
    const void* container;
    json_object* json;
    const CDS_MapNode* node;  // map: the next element
    int32_t row, column;      // list: the next index in column; array: the next row and column
};

class ValueToJson {
public:
    json_object* Convert(const RValue* value)
    {
        DsMutexGuard lock;
        json_object* root = Open(value);
        while (!open.empty()) {
            OpenContainer& at = open.back();
            json_object* parent = at.json;
            if (at.kind == OpenContainer::MAP) {
                char number[16];
                const char* name = nullptr;
                const CDS_MapNode* n = at.node;
                for (; n && !(name = KeyName(&n->element.key, number)); n = Map(at)->NextNode(n)) {
                }
                if (!n) {
                    Close();
                    continue;
                }
                at.node = Map(at)->NextNode(n);
                AddMember(parent, name, Open(&n->element.value));  // may open a container: `at` is not used after
            } else if (at.kind == OpenContainer::LIST) {
                CDS_List* list = static_cast<CDS_List*>(const_cast<void*>(at.container));
                if (at.column >= list->Size()) {
                    Close();
                    continue;
                }
                json_object_array_add(parent, Open(list->Get(at.column++)));
            } else {
                const RValueArray* a = static_cast<const RValueArray*>(at.container);
                while (at.row < a->rowCount && at.column >= a->rows[at.row].length) {
                    at.row++;
                    at.column = 0;
                }
                if (at.row >= a->rowCount) {
                    Close();
                    continue;
                }
                json_object_array_add(parent, Open(&a->rows[at.row].items[at.column++]));
            }
        }
        return root;
    }

private:
    std::vector<OpenContainer> open;
    // The containers on the way down. A map or list met again inside itself
    // is written as null; an array as an empty array, as its text form cuts
    // it off: followed again, it would be written without end.
    std::unordered_set<const void*> onPath;

    static CDS_HashMap* Map(const OpenContainer& at)
    {
        return static_cast<CDS_HashMap*>(const_cast<void*>(at.container));
    }

    // The JSON name of a map key, or null for a kind of key JSON has no name for.
    static const char* KeyName(const RValue* key, char (&number)[16])
    {
        uint32_t kind = key->kind & KIND_MASK;
        if (kind == VALUE_STRING) return Value_StringText(key);
        if (kind != VALUE_REAL) return nullptr;
        std::snprintf(number, sizeof number, "%d", Real_TruncateToInt32(key->real));
        return number;
    }

    // A later element with the same name replaces the earlier value in place
    // (json-c's objects); the replaced tree is released here a level at a time.
    static void AddMember(json_object* object, const char* name, json_object* value)
    {
        json_object* earlier = nullptr;
        if (json_object_object_get_ex(object, name, &earlier) && earlier) json_object_get(earlier);
        else earlier = nullptr;
        json_object_object_add(object, name, value);
        if (earlier) ReleaseTree(earlier);
    }

    // The JSON value of one value; a container's JSON is made empty and the
    // container opened, to be filled as the walk comes back to it.
    json_object* Open(const RValue* v)
    {
        if (DsValue_IsMarked(v)) {
            int32_t id = Real_TruncateToInt32(v->real);
            bool isMap = (v->kind & DS_MARK_MAP) != 0;
            const void* c = isMap ? static_cast<const void*>(DS_Maps.Get(id)) : static_cast<const void*>(DS_Lists.Get(id));
            if (!c || !onPath.insert(c).second) return nullptr;
            json_object* json = isMap ? json_object_new_object() : json_object_new_array();
            const CDS_MapNode* first = isMap ? static_cast<const CDS_HashMap*>(c)->FirstNode() : nullptr;
            open.push_back({isMap ? OpenContainer::MAP : OpenContainer::LIST, c, json, first, 0, 0});
            return json;
        }
        switch (v->kind & KIND_MASK) {
        case VALUE_REAL:
            return Double(v->real);
        case VALUE_STRING:
            return json_object_new_string(Value_StringText(v));
        case VALUE_ARRAY: {
            json_object* array = json_object_new_array();
            if (v->arr && onPath.insert(v->arr).second)
                open.push_back({OpenContainer::ARRAY, v->arr, array, nullptr, 0, 0});
            return array;
        }
        case VALUE_PTR: {
            char text[16];
            std::snprintf(text, sizeof text, "%p", v->ptr);
            return json_object_new_string(text);
        }
        case VALUE_UNDEFINED:
            return json_object_new_object();
        case VALUE_INT32:
            return json_object_new_int(v->v32);
        case VALUE_INT64:
            return json_object_new_int(int32_t(v->v64));
        case VALUE_BOOL:
            return json_object_new_boolean(v->real != 0.0);
        default:
            return nullptr;
        }
    }

    void Close()
    {
        onPath.erase(open.back().container);
        open.pop_back();
    }
};

// A string between double quotes, with the escapes of json-c's printer but
// for the form feed, which json-c 0.16 writes \f: it is written \u000c, like
// every other byte below 32 without an escape of its own.
void AppendString(std::string& out, const char* s, size_t length)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '/': out += "\\/"; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 32) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

// A value that is not a container, as json-c's printer writes it.
void AppendScalar(std::string& out, json_object* json)
{
    char text[400];
    switch (json_object_get_type(json)) {
    case json_type_null:
        out += "null";
        break;
    case json_type_boolean:
        out += json_object_get_boolean(json) ? "true" : "false";
        break;
    case json_type_double:
        std::snprintf(text, sizeof text, "%lf", json_object_get_double(json));
        out += text;
        break;
    case json_type_int:
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(json_object_get_int64(json)));
        out += text;
        break;
    case json_type_string:
        AppendString(out, json_object_get_string(json), size_t(json_object_get_string_len(json)));
        break;
    default:
        break;
    }
}

// The text of a JSON tree in json-c's spaced form ("{ \"a\": [ 1.000000 ] }",
// "{ }", "[ ]"), written a level at a time: json-c's printer goes down a level
// per call and overflows the native stack on a deep tree.
std::string PrintTree(json_object* root)
{
    struct Frame {
        json_object* json;
        struct lh_entry* member;  // object: the next member
        size_t index;             // array: the next element
    };
    std::string out;
    std::vector<Frame> open;
    auto enter = [&](json_object* json) {
        if (json_object_is_type(json, json_type_object)) {
            out += '{';
            open.push_back({json, lh_table_head(json_object_get_object(json)), 0});
        } else if (json_object_is_type(json, json_type_array)) {
            out += '[';
            open.push_back({json, nullptr, 0});
        } else {
            AppendScalar(out, json);
        }
    };
    enter(root);
    while (!open.empty()) {
        Frame& at = open.back();
        json_object* next;
        if (json_object_is_type(at.json, json_type_object)) {
            if (!at.member) {
                out += " }";
                open.pop_back();
                continue;
            }
            if (at.member != lh_table_head(json_object_get_object(at.json))) out += ',';
            out += ' ';
            const char* name = static_cast<const char*>(lh_entry_k(at.member));
            AppendString(out, name, std::strlen(name));
            out += ": ";
            next = static_cast<json_object*>(lh_entry_v(at.member));
            at.member = lh_entry_next(at.member);
        } else {
            if (at.index >= json_object_array_length(at.json)) {
                out += " ]";
                open.pop_back();
                continue;
            }
            out += at.index > 0 ? ", " : " ";
            next = json_object_array_get_idx(at.json, at.index++);
        }
        enter(next);  // may open a container: `at` is not used after
    }
    return out;
}

void ToMap(json_object* object, CDS_HashMap* map);

// A nested container for an object or array member, marked with its kind.
bool NestedValue(json_object* json, RValue* out);

// These go down a level per nesting level of the parsed text, which is at
// most 32 deep: json_tokener_parse refuses deeper text.
int32_t NewMapFrom(json_object* object)
{
    CDS_HashMap* map = new CDS_HashMap();
    int32_t id = DsMap_NewIndex();
    DS_Maps.slots[id] = map;
    ToMap(object, map);
    return id;
}

int32_t NewListFrom(json_object* array)
{
    CDS_List* list = new CDS_List();
    int32_t id = DsList_NewIndex();
    DS_Lists.slots[id] = list;
    size_t n = json_object_array_length(array);
    for (size_t i = 0; i < n; ++i) {
        json_object* e = json_object_array_get_idx(array, i);
        RValue v = Value_Real(0.0);
        if (!NestedValue(e, &v) && e) Json_ToValue(e, &v);
        list->Add(&v);
        Value_Clear(&v);
    }
    return id;
}

bool NestedValue(json_object* json, RValue* out)
{
    json_type t = json_object_get_type(json);
    if (t == json_type_object) {
        *out = Value_Real(NewMapFrom(json));
        out->kind = DS_MARK_MAP;
        return true;
    }
    if (t == json_type_array) {
        *out = Value_Real(NewListFrom(json));
        out->kind = DS_MARK_LIST;
        return true;
    }
    return false;
}

void ToMap(json_object* object, CDS_HashMap* map)
{
    json_object_object_foreach(object, name, member)
    {
        if (!member) continue;  // a null member is left out
        RValue key = Value_Undefined(), value = Value_Undefined();
        Value_MakeString(&key, name);
        if (!NestedValue(member, &value)) Json_ToValue(member, &value);
        map->Add(&key, &value);
        Value_Clear(&key);
        Value_Clear(&value);
    }
}

}  // namespace

json_object* Json_FromValue(const RValue* value) { return ValueToJson().Convert(value); }

void Json_ToValue(json_object* json, RValue* out)
{
    Value_Clear(out);
    switch (json_object_get_type(json)) {
    case json_type_boolean:
        *out = Value_Real(json_object_get_boolean(json) ? 1.0 : 0.0);
        break;
    case json_type_double:
        *out = Value_Real(json_object_get_double(json));
        break;
    case json_type_int:
        *out = Value_Real(double(json_object_get_int64(json)));
        break;
    case json_type_string:
        Value_MakeString(out, json_object_get_string(json));
        break;
    default:
        break;
    }
}

void Json_EncodeMap(int32_t mapId, char** text)
{
    DsMutexGuard lock;
    if (!DS_Maps.Get(mapId)) return;
    RValue whole = Value_Real(mapId);
    whole.kind = DS_MARK_MAP;
    json_object* object = Json_FromValue(&whole);
    const std::string printed = PrintTree(object);
    ReleaseTree(object);
    char* copy = static_cast<char*>(Mem_Alloc(printed.size() + 1));
    std::memcpy(copy, printed.c_str(), printed.size() + 1);
    if (*text) Mem_Free(*text);
    *text = copy;
}

int32_t Json_DecodeToMap(const char* text, int32_t mapId)
{
    if (!text) return -1;
    json_object* parsed = json_tokener_parse(text);
    if (!parsed) return -1;
    int32_t result = -1;
    // Valid JSON that is no object (a secure map file whose content decodes
    // to "[1]" or "3") has no members: walked as an object it would be read
    // through a member table it does not have. It makes no map: -1. A map id
    // that names no map has nowhere to take the members either.
    if (json_object_get_type(parsed) == json_type_object) {
        DsMutexGuard lock;
        if (mapId < 0) result = NewMapFrom(parsed);
        else if (CDS_HashMap* map = DS_Maps.Get(mapId)) ToMap(parsed, map);
    }
    json_object_put(parsed);
    return result;
}
