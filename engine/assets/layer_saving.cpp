// A room's layers in a saved game: one flat record per layer (the layer's
// values, then its backgrounds, tilemaps, sprites and tiles), every value a
// 4-byte typed buffer item. Instances, tile batches and particle systems are
// not stored: instances are placed again when the saved instances are read.
// The record is described once below; the writer, the reader and the walk of
// the saved-state check all go through that description.
#include <type_traits>
#include <vector>

#include "engine/assets/layer_saving.h"

#include "engine/assets/layers.h"
#include "engine/base/memory_manager.h"
#include "engine/runtime/ibuffer.h"
#include "engine/world/archive.h"
#include "engine/world/room.h"
#include "engine/world/room_switch.h"
#include "engine/world/save_io.h"

namespace {

using save_io::FieldOf;
using save_io::Get;
using save_io::Put;
using save_io::Walk;

// ---- The record, described once ------------------------------------------------------------

template <class V>
void LayerFields(V& v)
{
    v.Id(&CRoomLayer::id);
    v.S32(&CRoomLayer::depth);
    v.F32(&CRoomLayer::xOffset);
    v.F32(&CRoomLayer::yOffset);
    v.F32(&CRoomLayer::hSpeed);
    v.F32(&CRoomLayer::vSpeed);
    v.Flag(&CRoomLayer::visible);
    v.Flag(&CRoomLayer::dynamic);
    v.S32(&CRoomLayer::beginScript);
    v.S32(&CRoomLayer::endScript);
    v.S32(&CRoomLayer::shader);
}

// A background element is saved by its settings.
template <class V>
void BackgroundFields(V& v)
{
    v.Flag(&CLayerBackground::visible);
    v.Flag(&CLayerBackground::foreground);
    v.S32(&CLayerBackground::spriteIndex);
    v.Flag(&CLayerBackground::tileH);
    v.Flag(&CLayerBackground::tileV);
    v.F32(&CLayerBackground::xScale);
    v.F32(&CLayerBackground::yScale);
    v.S32(&CLayerBackground::blend);
    v.F32(&CLayerBackground::alpha);
    v.F32(&CLayerBackground::imageIndex);
    v.F32(&CLayerBackground::imageSpeed);
    v.S32(&CLayerBackground::speedType);
}

template <class V>
void TilemapFields(V& v)
{
    v.S32(&CTilemapElement::tileSet);
    v.F32(&CTilemapElement::x);
    v.F32(&CTilemapElement::y);
    const int32_t columns = v.S32(&CTilemapElement::width);
    const int32_t rows = v.S32(&CTilemapElement::height);
    v.F32(&CTilemapElement::animationFrame);
    v.U32Cells(&CTilemapElement::cells, columns, rows);
    v.U32(&CTilemapElement::mask);
}

// The frame shown is not saved: a loaded sprite element starts at frame 0.
template <class V>
void SpriteFields(V& v)
{
    v.S32(&CSpriteElement::spriteIndex);
    v.F32(&CSpriteElement::imageSpeed);
    v.S32(&CSpriteElement::speedType);
    v.F32(&CSpriteElement::xScale);
    v.F32(&CSpriteElement::yScale);
    v.F32(&CSpriteElement::angle);
    v.U32(&CSpriteElement::blend);
    v.F32(&CSpriteElement::alpha);
    v.F32(&CSpriteElement::x);
    v.F32(&CSpriteElement::y);
}

template <class V>
void TileFields(V& v)
{
    v.Flag(&CTileElement::visible);
    v.S32(&CTileElement::spriteIndex);
    v.F32(&CTileElement::x);
    v.F32(&CTileElement::y);
    v.S32(&CTileElement::width);
    v.S32(&CTileElement::height);
    v.F32(&CTileElement::xScale);
    v.F32(&CTileElement::yScale);
    v.F32(&CTileElement::reserved);
    v.U32(&CTileElement::blend);
    v.F32(&CTileElement::alpha);
    v.S32(&CTileElement::sourceLeft);
    v.S32(&CTileElement::sourceTop);
}

// The layer's values, then the elements of the four saved kinds, each kind
// as a count and its records in element order.
template <class V>
void LayerRecord(V& v)
{
    LayerFields(v);
    v.EnterRoom();
    v.template Elements<CBackgroundElement>(LAYER_ELEMENT_BACKGROUND, [](auto& e) { BackgroundFields(e); });
    v.template Elements<CTilemapElement>(LAYER_ELEMENT_TILEMAP, [](auto& e) { TilemapFields(e); });
    v.template Elements<CSpriteElement>(LAYER_ELEMENT_SPRITE, [](auto& e) { SpriteFields(e); });
    v.template Elements<CTileElement>(LAYER_ELEMENT_TILE, [](auto& e) { TileFields(e); });
}

// ---- Its writer, reader and walk -----------------------------------------------------------

// What an element's record is made of: a background element's settings,
// any other element itself.
inline CLayerBackground* Saved(CBackgroundElement* e) { return e->settings; }
inline const CLayerBackground* Saved(const CBackgroundElement* e) { return e->settings; }
template <class E>
E* Saved(E* e)
{
    return e;
}

// Only background elements with settings are written.
bool IsWritten(const CLayerElement* e, int32_t kind)
{
    return e->kind == kind &&
           (kind != LAYER_ELEMENT_BACKGROUND || static_cast<const CBackgroundElement*>(e)->settings);
}

struct LayerPut : Put<CRoomLayer> {
    void EnterRoom() {}
    template <class E, class Fn>
    void Elements(int32_t kind, Fn&& fields)
    {
        int32_t n = 0;
        for (const CLayerElement* e = object->elementsHead; e; e = e->next) n += IsWritten(e, kind);
        Count(n);
        for (CLayerElement* e = object->elementsHead; e; e = e->next)
            if (IsWritten(e, kind)) {
                const auto* saved = Saved(static_cast<E*>(e));
                Put<std::remove_const_t<std::remove_pointer_t<decltype(saved)>>> each{b, saved};
                fields(each);
            }
    }
};

struct LayerGet : Get<CRoomLayer> {
    CRoomData* room;
    void EnterRoom()
    {
        if (!room) return;
        Layer_InsertByDepth(room, object);
        // Mend: the state does not hold the id of the last layer made, so in
        // a new process the next layer made took the id of one the saving run
        // had made and the state brought back (two layers of one id, one of
        // them out of the layer map's reach). A loaded id counts as made.
        if (object->id > LastNewLayerId) LastNewLayerId = object->id;
    }
    // Gives a read element its id and place when there is a room.
    void Place(CLayerElement* element)
    {
        if (!room) {
            Layer_ReturnElement(element);
            return;
        }
        Layer_InsertElement(room, object, element, room == ActiveRoom);
    }
    template <class E, class Fn>
    void Elements(int32_t kind, Fn&& fields)
    {
        const int32_t n = Count();
        for (int32_t i = 0; ok && i < n; ++i) {
            auto* e = static_cast<E*>(Layer_TakeElement(kind));
            if constexpr (std::is_same_v<E, CBackgroundElement>) {
                auto* s = static_cast<CLayerBackground*>(KW_ALLOC(sizeof(CLayerBackground)));
                *s = CLayerBackground{};
                e->settings = s;
            }
            Get<std::remove_pointer_t<decltype(Saved(e))>> each{b, Saved(e), ok};
            fields(each);
            ok = each.ok;
            if (ok) Place(e);
            else Layer_ReturnElement(e);
        }
    }
};

// Whether two records of a kind hold the same values: the record's fields,
// compared through its description.
template <class T>
struct Same {
    const T* a;
    const T* b;
    bool same = true;

    template <class P>
    int32_t S32(P f)
    {
        same = same && FieldOf(a, f) == FieldOf(b, f);
        return int32_t(FieldOf(a, f));
    }
    template <class P>
    void U32(P f) { same = same && FieldOf(a, f) == FieldOf(b, f); }
    template <class P>
    void F32(P f) { same = same && FieldOf(a, f) == FieldOf(b, f); }
    template <class P>
    void Flag(P f) { same = same && (FieldOf(a, f) != 0) == (FieldOf(b, f) != 0); }
    template <class P>
    void U32Cells(P f, int32_t columns, int32_t rows)
    {
        if (!same) return;  // their sizes differ
        const auto* x = FieldOf(a, f);
        const auto* y = FieldOf(b, f);
        for (int64_t i = 0; same && i < int64_t(columns) * rows; ++i)
            same = (x ? uint32_t(x[i]) : 0u) == (y ? uint32_t(y[i]) : 0u);
    }
};

template <class E, class Fn>
bool HoldSame(const CLayerElement* a, const CLayerElement* b, Fn&& fields)
{
    const auto* x = Saved(static_cast<const E*>(a));
    const auto* y = Saved(static_cast<const E*>(b));
    if (!x || !y) return false;
    Same<std::remove_const_t<std::remove_pointer_t<decltype(x)>>> same{x, y};
    fields(same);
    return same.same;
}

// Mend: the record holds no element names, so a loaded background or
// tilemap was no longer named like its layer and a loaded sprite lost its
// own name: layer_background_get_id, layer_tilemap_get_id and
// layer_sprite_get_id found nothing after any load. Nor does the state say
// which loaded element was the resource's, and a wrong name is worse than
// none, so a name is given only where the state points at one element:
// - a loaded element holding the values of a named element of the resource's
//   layer of that id, where no other loaded element of its kind holds them
//   and no other of the resource's holds its values;
// - the one element of its kind on a layer whose resource holds one of that
//   kind, named (a background or tilemap layer's own, changed or animated
//   since). Only a game that destroyed that element and made one other of
//   its kind on that layer finds the other by the name.
// List order tells nothing: every load reverses it, and the elements the
// game made lie among the resource's (matched by order, a second load gave
// a made background its layer's name and swapped two moved sprites' names).
// One made at run time otherwise keeps what the state holds, no name.
template <class E, class Fn>
void NameElementsAsResource(CRoomLayer* layer, const CRoomLayer* source, int32_t kind, Fn&& fields)
{
    std::vector<CLayerElement*> loaded;
    for (CLayerElement* e = layer->elementsHead; e; e = e->next)
        if (e->kind == kind && !e->name) loaded.push_back(e);
    std::vector<const CLayerElement*> named;
    size_t resourceCount = 0;
    for (const CLayerElement* e = source->elementsHead; e; e = e->next)
        if (e->kind == kind) {
            ++resourceCount;
            if (e->name) named.push_back(e);
        }
    if (loaded.empty() || named.empty()) return;
    // A name that was its layer's follows the loaded layer's, as in a copy.
    const auto give = [&](CLayerElement* e, const CLayerElement* from) {
        e->name = from->name == source->name ? layer->name : from->name;
    };
    if (loaded.size() == 1 && resourceCount == 1) {
        give(loaded[0], named[0]);
        return;
    }
    std::vector<char> same(loaded.size() * named.size());
    std::vector<int32_t> perLoaded(loaded.size()), perNamed(named.size());
    for (size_t i = 0; i < loaded.size(); ++i)
        for (size_t j = 0; j < named.size(); ++j)
            if ((same[i * named.size() + j] = HoldSame<E>(loaded[i], named[j], fields))) {
                ++perLoaded[i];
                ++perNamed[j];
            }
    for (size_t i = 0; i < loaded.size(); ++i)
        for (size_t j = 0; j < named.size(); ++j)
            if (same[i * named.size() + j] && perLoaded[i] == 1 && perNamed[j] == 1) give(loaded[i], named[j]);
}

struct LayerWalk : Walk {
    int32_t id = -1;
    template <class P>
    int32_t Id(P field)
    {
        return id = Walk::Id(field);
    }
    void EnterRoom() {}
    template <class E, class Fn>
    void Elements(int32_t, Fn&& fields)
    {
        const int32_t n = Count();
        for (int32_t i = 0; Ok() && i < n; ++i) fields(static_cast<Walk&>(*this));
    }
};

}  // namespace

void Layer_SaveToBuffer(const CRoomLayer* layer, IBuffer* buffer)
{
    if (!layer || !buffer) return;
    LayerPut v{{buffer, layer}};
    LayerRecord(v);
}

bool Layer_ReadFromBuffer(CRoomData* room, IBuffer* buffer)
{
    if (!buffer) return false;
    CRoomLayer* layer = Layer_TakeLayer();
    LayerGet v{{buffer, layer}, room};
    LayerRecord(v);
    if (!room) Layer_ReturnLayer(layer);
    return v.ok;
}

// Mend: the record holds no layer name, so every loaded layer was nameless:
// after any load layer_get_id and instance_create_layer by name failed (the
// latter ends the game), a layer deactivated by name could not be woken by
// name, and a kept room's layers stayed so for the rest of the run. A layer
// of the room's resource has its name there, found by its id (layers the game
// makes take ids above every resource's); one the game made keeps what the
// state holds.
void Layer_NameAsResource(CRoomData* room, CRoomData* resource)
{
    if (!room || !room->layers || !resource) return;
    for (CRoomLayer* layer = room->layers->head; layer; layer = layer->next) {
        const CRoomLayer* source = Layer_FindById(resource, layer->id);
        if (!source) continue;
        // Owned unless it lies in the archive, as a copied layer's.
        if (!layer->name && source->name)
            layer->name = Archive_ContainsPointer(source->name) ? source->name : KW_COPY_TEXT(source->name);
        // Tiles have no names.
        NameElementsAsResource<CBackgroundElement>(layer, source, LAYER_ELEMENT_BACKGROUND,
                                                   [](auto& v) { BackgroundFields(v); });
        NameElementsAsResource<CTilemapElement>(layer, source, LAYER_ELEMENT_TILEMAP,
                                                [](auto& v) { TilemapFields(v); });
        NameElementsAsResource<CSpriteElement>(layer, source, LAYER_ELEMENT_SPRITE,
                                               [](auto& v) { SpriteFields(v); });
    }
}

bool Layer_WalkRecord(save_io::SaveCursor* cursor, int32_t* id)
{
    LayerWalk v{{cursor}};
    LayerRecord(v);
    if (id) *id = v.id;
    return v.Ok();
}
