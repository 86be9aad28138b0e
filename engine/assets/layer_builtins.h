// The script built-ins of room layers: general layer built-ins, background and
// sprite elements, tilemaps, tile words and single tiles. Each file gives its
// rows; Layers_RegisterBuiltins (layer_services.h) registers them in the
// table's order. The helpers below hold the conventions all of them share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/builtins/builtin_rows.h"
#include "engine/runtime/value.h"

class CRoomData;
struct CRoomLayer;
struct CLayerElement;

BuiltinRowSet LayerBuiltins_Rows();
BuiltinRowSet LayerElementBuiltins_Rows();
BuiltinRowSet TilemapBuiltins_Rows();

// The registration order of every layer built-in.
extern const char* const LayerBuiltins_Order[];
extern const size_t LayerBuiltins_OrderCount;

namespace LayerBuiltin {

inline void SetReal(RValue& result, double d) { result = Value_Real(d); }
// Shows text (not fatal) unless argc is want; answers whether it was.
bool CountIs(int argc, int want, const char* text);
// The same with the usual "<name>() - wrong number of arguments".
bool ArgCount(int argc, int want, const char* name);
// A not-found report: the runner console, unchanged.
void Say(const char* text);
// A report through the error display, not fatal.
void Show(const char* text);
// A string names a layer, anything else is its id; null room: none.
CRoomLayer* ResolveLayer(CRoomData* room, const RValue* arg);
// The element of that id in the room when it is of the kind (0: any kind);
// the look-up goes through the room's last element found.
CLayerElement* FindElement(CRoomData* room, int32_t id, int32_t kind, CRoomLayer** layer = nullptr);
// A one-row array of reals owned by the result.
void ResultRealArray(RValue& result, const double* values, size_t count);
// The element destroy built-ins: removes the element of the id argument
// whatever its kind, and its layer when that is dynamic and now empty.
void DestroyElement(RValue& result, int argc, RValue* args, const char* name);
// Inserts a new element, built when the target room is the one being played;
// answers its id.
int32_t InsertNew(CRoomData* room, CRoomLayer* layer, CLayerElement* element);

}  // namespace LayerBuiltin
