#include "engine/services/ds_json.h"

#include <json-c/json.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/runtime/value.h"
#include "engine/runtime/value_convert.h"
#include "engine/services/ds_list.h"
#include "engine/services/ds_map.h"
#include "engine/services/ds_mutex.h"
#include "engine/services/ds_table.h"

namespace {

// Containers on the current encoding path: a map or list that marks itself,
// directly or through others, is written as null the second time round.
struct EncodePath {
    std::vector<const void*> open;
    bool Enter(const void* c)
    {
        for (const void* o : open)
            if (o == c) return false;
        open.push_back(c);
        return true;
    }
    void Leave() { open.pop_back(); }
};

json_object* Double(double d)
{
    // Reals print as C's "%lf" (3 gives 3.000000).
    char text[400];
    std::snprintf(text, sizeof text, "%lf", d);
    return json_object_new_double_s(d, text);
}

json_object* FromValue(const RValue* v, EncodePath& path);

json_object* FromMap(const CDS_HashMap* map, EncodePath& path)
{
    if (!map || !path.Enter(map)) return nullptr;
    json_object* object = json_object_new_object();
    for (CDS_MapNode* n = map->FirstNode(); n; n = map->NextNode(n)) {
        const RValue* key = &n->element.key;
        char number[16];
        const char* name;
        uint32_t kind = key->kind & KIND_MASK;
        if (kind == VALUE_STRING) {
            name = Value_StringText(key);
        } else if (kind == VALUE_REAL) {
            std::snprintf(number, sizeof number, "%d", Real_TruncateToInt32(key->real));
            name = number;
        } else {
            continue;  // no JSON name for other kinds of key
        }
        json_object_object_add(object, name, FromValue(&n->element.value, path));
    }
    path.Leave();
    return object;
}

json_object* FromList(CDS_List* list, EncodePath& path)
{
    if (!list || !path.Enter(list)) return nullptr;
    json_object* array = json_object_new_array();
    for (int32_t i = 0; i < list->Size(); ++i) json_object_array_add(array, FromValue(list->Get(i), path));
    path.Leave();
    return array;
}

json_object* FromValue(const RValue* v, EncodePath& path)
{
    if (DsValue_IsMarked(v)) {
        int32_t id = Real_TruncateToInt32(v->real);
        DsMutexGuard lock;
        return (v->kind & DS_MARK_MAP) ? FromMap(DS_Maps.Get(id), path) : FromList(DS_Lists.Get(id), path);
    }
    switch (v->kind & KIND_MASK) {
    case VALUE_REAL:
        return Double(v->real);
    case VALUE_STRING:
        return json_object_new_string(Value_StringText(v));
    case VALUE_ARRAY: {
        json_object* array = json_object_new_array();
        if (const RValueArray* a = v->arr)
            for (int32_t r = 0; r < a->rowCount; ++r)
                for (int32_t c = 0; c < a->rows[r].length; ++c)
                    json_object_array_add(array, FromValue(&a->rows[r].items[c], path));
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

void ToMap(json_object* object, CDS_HashMap* map);

// A nested container for an object or array member, marked with its kind.
bool NestedValue(json_object* json, RValue* out);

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

json_object* Json_FromValue(const RValue* value)
{
    EncodePath path;
    return FromValue(value, path);
}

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
    CDS_HashMap* map = DS_Maps.Get(mapId);
    if (!map) return;
    EncodePath path;
    json_object* object = FromMap(map, path);
    const char* printed = json_object_to_json_string_ext(object, JSON_C_TO_STRING_SPACED);
    size_t n = std::strlen(printed);
    char* copy = static_cast<char*>(Mem_Alloc(n + 1));
    std::memcpy(copy, printed, n + 1);
    json_object_put(object);
    if (*text) Mem_Free(*text);
    *text = copy;
}

int32_t Json_DecodeToMap(const char* text, int32_t mapId)
{
    if (!text) return -1;
    json_object* parsed = json_tokener_parse(text);
    if (!parsed) return -1;
    int32_t result = -1;
    if (json_object_get_type(parsed) == json_type_object) {
        DsMutexGuard lock;
        if (mapId < 0) result = NewMapFrom(parsed);
        else if (CDS_HashMap* map = DS_Maps.Get(mapId)) ToMap(parsed, map);
    }
    json_object_put(parsed);
    return result;
}
