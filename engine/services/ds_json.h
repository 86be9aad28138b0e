// Maps and lists to JSON text and back (json-c): the conversions behind the
// secure map files and the JSON built-ins. A real marked as a nested map or
// list becomes an object or array, and decoding makes nested containers
// marked the same way. Every table access holds DsMutex.
#pragma once

#include <cstdint>

struct json_object;
struct RValue;

// When the id names a map: replaces *text (freeing what it held) with a new
// memory-manager text of the map's JSON; otherwise leaves *text alone.
void Json_EncodeMap(int32_t mapId, char** text);
// Parses the text. -1 on a parse error, or when the text is not an object.
// A negative id builds a new map and answers its id; an existing map's id
// gets the object's members added and answers -1.
int32_t Json_DecodeToMap(const char* text, int32_t mapId);

// One value as a new JSON value (null for what JSON cannot hold). A map or
// list met again inside itself becomes null, an array met again inside
// itself an empty array. Nesting of any depth is converted.
json_object* Json_FromValue(const RValue* value);
// One JSON value (not an object or array) as a script value: booleans and
// numbers as reals, strings as strings, null as undefined.
void Json_ToValue(json_object* json, RValue* out);
