// Room resources: the ROOM loader, the room tables and order, and CRoomData
// construction, defaults and copying.
#include "engine/world/room.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/base/memory_manager.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/views.h"
#include "engine/runtime/event_context.h"
#include "engine/world/archive.h"
#include "engine/world/code.h"
#include "engine/world/collision_tree.h"
#include "engine/world/descriptor.h"
#include "engine/world/event_dispatch.h"
#include "engine/world/game_step.h"
#include "engine/world/instance.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/object.h"
#include "engine/world/room_switch.h"

int32_t* RoomOrder = nullptr;
int32_t RoomOrderCount = 0;

namespace {

CRoomData** roomTable = nullptr;
char** roomNames = nullptr;
int32_t roomCount = 0;
int32_t roomCapacity = 0;

// The background table, unless a test has put a query of its own in place.
bool BackgroundTableSize(int background, int* width, int* height)
{
    if (!Background_IsValid(background)) return false;
    *width = Background_GetWidth(background);
    *height = Background_GetHeight(background);
    return true;
}

RoomBackgroundSizeQuery backgroundSizeQuery = BackgroundTableSize;

// Placed blocks and private resource records. Played copies share them with
// their source, and a shared block may outlive the room that built it, so they
// are all released together with the room tables.
void** roomBlocks = nullptr;
int32_t roomBlockCount = 0;
int32_t roomBlockCapacity = 0;

void* AllocRoomBlock(size_t size)
{
    if (roomBlockCount == roomBlockCapacity) {
        int32_t capacity = roomBlockCapacity ? roomBlockCapacity * 2 : 64;
        auto* grown = static_cast<void**>(KW_ALLOC(sizeof(void*) * size_t(capacity)));
        if (roomBlockCount) std::memcpy(grown, roomBlocks, sizeof(void*) * size_t(roomBlockCount));
        KW_FREE(roomBlocks);
        roomBlocks = grown;
        roomBlockCapacity = capacity;
    }
    void* block = KW_ALLOC(size);
    roomBlocks[roomBlockCount++] = block;
    return block;
}

void FreeRoomBlocks()
{
    for (int32_t i = 0; i < roomBlockCount; ++i) KW_FREE(roomBlocks[i]);
    KW_FREE(roomBlocks);
    roomBlocks = nullptr;
    roomBlockCount = roomBlockCapacity = 0;
}

// A block of count pointers; with copies, the records themselves follow in the block.
template <typename Block, typename Record>
Block* MakeBlock(int32_t count, Record* const* sources, int32_t sourceCount, bool copyRecords)
{
    size_t size = sizeof(Block) + sizeof(Record*) * size_t(count) + (copyRecords ? sizeof(Record) * size_t(count) : 0);
    auto* block = static_cast<Block*>(AllocRoomBlock(size));
    block->count = count;
    block->records = reinterpret_cast<Record**>(block + 1);
    auto* storage = reinterpret_cast<Record*>(block->records + count);
    for (int32_t i = 0; i < count; ++i) {
        if (copyRecords) {
            if (i < sourceCount) storage[i] = *sources[i];
            block->records[i] = &storage[i];
        } else {
            block->records[i] = i < sourceCount ? sources[i] : nullptr;
        }
    }
    return block;
}

// Replaces the block by a copy with one more record at its end and answers
// that record, for the caller to fill.
template <typename Block, typename Record>
Record& AppendRecord(Block*& block)
{
    Block* old = block;
    int32_t n = old ? old->count : 0;
    block = MakeBlock<Block, Record>(n + 1, old ? old->records : nullptr, n, true);
    return *block->records[n];
}

void SetText(char*& field, const char* text)
{
    KW_FREE(field);
    field = KW_COPY_TEXT(text);
}

void SetDefaults(RoomBackground* b)
{
    *b = RoomBackground{};
    b->index = -1;
    b->tileH = b->tileV = 1;
    b->xScale = b->yScale = 1.0f;
    b->blend = 0xFFFFFF;
    b->alpha = 1.0f;
}

void SetDefaults(RoomView* v)
{
    *v = RoomView{};
    v->viewW = v->portW = 640;
    v->viewH = v->portH = 480;
    v->borderH = v->borderV = 32;
    v->speedH = v->speedV = -1;
    v->follow = -1;
    v->surfaceId = -1;
    v->cameraId = -1;
}

// Float to whole number toward zero; NaN gives 0 and values beyond the
// 32-bit range stop at its ends (a bare conversion is undefined there).
int32_t TruncateToInt(float v)
{
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return int32_t(v);
}

bool CheckCodeIndex(const char* roomName, const char* what, int32_t codeIndex)
{
    // One that names a script is bound to no code (CCode): the line says which.
    CompiledGame_SayOtherForm(codeIndex, COMPILED_CALL_EVENT, "room %s: %s", roomName ? roomName : "?", what);
    if (!GameDescriptor || codeIndex == -1 || (codeIndex >= 0 && codeIndex < GameDescriptor->scriptCount)) return true;
    return Archive_Fault("room %s: %s names code %d, but the compiled game has %d functions", roomName ? roomName : "?",
                         what, codeIndex, GameDescriptor->scriptCount);
}

// A 96-byte private resource: the entry's words, then two empty lists at 88 and 92.
RoomChunkEntry* MakePrivateResource(int32_t speed)
{
    auto* record = static_cast<RoomChunkEntry*>(AllocRoomBlock(96));
    record->speed = speed;
    record->instances = 88;
    record->tiles = 92;
    return record;
}

void AppendPlacedId(CRoomData* room, int32_t id)
{
    auto* grown = static_cast<int32_t*>(KW_ALLOC(sizeof(int32_t) * size_t(room->placedInstanceIdCount + 1)));
    if (room->placedInstanceIdCount)
        std::memcpy(grown, room->placedInstanceIds, sizeof(int32_t) * size_t(room->placedInstanceIdCount));
    grown[room->placedInstanceIdCount++] = id;
    KW_FREE(room->placedInstanceIds);
    room->placedInstanceIds = grown;
}

// The instances of the source's placed list, made in a played room. No event
// runs here: the room switch performs Create events and creation codes.
void CreatePlacedInstances(CRoomData* room, CRoomData* source)
{
    PlacedInstanceBlock* block = source->placedInstances;
    if (!block) return;
    for (int32_t i = 0; i < block->count; ++i) {
        const PlacedInstanceRecord* r = block->records[i];
        if (r->objectIndex < 0) continue;
        auto* instance = new CInstance(float(r->x), float(r->y), r->id, r->objectIndex, true);
        instance->creationCode = CodeTable_Get(r->creationCode);
        instance->SetImageXScale(r->xScale);
        instance->SetImageYScale(r->yScale);
        instance->SetImageAngle(r->rotation);
        instance->image_blend = r->colour & 0xFFFFFF;
        instance->image_alpha = float(r->colour >> 24) / 255.0f;
        EventObject = r->objectIndex;
        instance->CreatePhysicsBody(room);
        // The instance sits on the layer the room editor put it on (when the
        // room has layers) and takes that layer's depth, which the room list
        // sorts by.
        Layer_PlaceInstance(room, Layer_FindById(room, Layer_GetInstanceLayerId(room, instance->id)), instance);
        RoomInstances_InsertByDepth(room, instance);
        InstanceIdMap_Get().Insert(instance->id, instance);
        CollisionTree_AddInstance(instance);
        AppendPlacedId(room, instance->id);
    }
}

// Copies of the source's active instances (linked to their objects) and of
// its deactivated ones (which belong to no object list).
void CopyInstances(CRoomData* room, CRoomData* source)
{
    for (CInstance* s = source->activeHead; s; s = s->roomNext) {
        auto* copy = new CInstance(s->x, s->y, s->id, s->object_index, false);
        copy->CopyFrom(s, true);
        RoomInstances_InsertByDepth(room, copy);
        InstanceIdMap_Get().Insert(copy->id, copy);
    }
    for (CInstance* s = source->deactivatedHead; s; s = s->roomNext) {
        auto* copy = new CInstance(s->x, s->y, s->id, s->object_index, false);
        copy->CopyFrom(s, false);
        RoomInstances_AppendDeactivated(room, copy);
        InstanceIdMap_Get().Insert(copy->id, copy);
    }
}

void AppendRoom(CRoomData* room, char* name)
{
    if (roomCount == roomCapacity) {
        int32_t capacity = roomCapacity ? roomCapacity * 2 : 16;
        auto* table = static_cast<CRoomData**>(KW_ALLOC(sizeof(CRoomData*) * size_t(capacity)));
        auto* names = static_cast<char**>(KW_ALLOC(sizeof(char*) * size_t(capacity)));
        for (int32_t i = 0; i < roomCount; ++i) {
            table[i] = roomTable[i];
            names[i] = roomNames[i];
        }
        KW_FREE(roomTable);
        KW_FREE(roomNames);
        roomTable = table;
        roomNames = names;
        roomCapacity = capacity;
    }
    roomTable[roomCount] = room;
    roomNames[roomCount] = name;
    ++roomCount;
}

}  // namespace

void Room_SetBackgroundSizeQuery(RoomBackgroundSizeQuery query)
{
    backgroundSizeQuery = query ? query : BackgroundTableSize;
}

// ---- CRoomData --------------------------------------------------------------------

CRoomData::CRoomData()
    : lastTileIndex(-1), self(this), caption(nullptr), speed(30), width(640), height(480), persistent(0),
      colour(0xC0C0C0), showColour(1), backgrounds(), viewsEnabled(0), clearWindow(0), clearDisplay(0), views(),
      creationCodeText(nullptr), creationCode(nullptr), physicsWorldEnabled(0), gravityX(0), gravityY(0),
      pixelsToMetres(0), activeHead(nullptr), activeTail(nullptr), activeCount(0), deactivatedHead(nullptr),
      deactivatedTail(nullptr), deactivatedCount(0), deactivatedDeleteMode(1), placedInstanceIds(nullptr),
      placedInstanceIdCount(0), resource(nullptr), resourceBase(nullptr), physicsWorld(nullptr), tileCount(0),
      tileCapacity(0), tiles(nullptr), placedTiles(nullptr), placedInstances(nullptr), name(nullptr), ownsResource(0),
      layers(nullptr), layerFormat(0), ownsCreationCode(0)
{
    for (RoomBackground*& b : backgrounds) {
        b = static_cast<RoomBackground*>(KW_ALLOC(sizeof(RoomBackground)));
        SetDefaults(b);
    }
    for (RoomView*& v : views) {
        v = static_cast<RoomView*>(KW_ALLOC(sizeof(RoomView)));
        SetDefaults(v);
    }
}

CRoomData::~CRoomData()
{
    CRoomData* savedRoom = ActiveRoom;
    ActiveRoom = this;
    if (LayersMode) {
        for (CInstance* instance = activeHead; instance;) {
            CInstance* next = instance->roomNext;
            if (!instance->destroyed && !instance->deactivated && !instance->persistent)
                Instance_PerformEvent(instance, instance, EVENT_CLEAN_UP, 0);
            instance = next;
        }
    }
    // Placed blocks and private resources are released with the room tables.
    resource = nullptr;
    KW_FREE(caption);
    caption = nullptr;
    KW_FREE(creationCodeText);
    creationCodeText = nullptr;
    InitFields();
    for (RoomBackground*& b : backgrounds) {
        KW_FREE(b);
        b = nullptr;
    }
    for (RoomView*& v : views) {
        KW_FREE(v);
        v = nullptr;
    }
    Physics_RoomWorldDestroy(this);
    Layer_ReleaseRoom(this);
    KW_FREE(name);
    ActiveRoom = savedRoom == this ? nullptr : savedRoom;
}

void CRoomData::InitFields()
{
    KW_FREE(caption);
    caption = nullptr;
    width = 640;
    height = 480;
    speed = 30;
    persistent = 0;
    colour = 0xC0C0C0;
    showColour = 1;
    if (ownsCreationCode) delete creationCode;
    creationCode = nullptr;
    ownsCreationCode = 0;
    physicsWorldEnabled = 0;
    viewsEnabled = clearWindow = clearDisplay = 0;
    for (RoomBackground* b : backgrounds)
        if (b) SetDefaults(b);
    for (RoomView* v : views)
        if (v) {
            if (LayersMode && v->cameraId != -1) CameraRegistry_Destroy(v->cameraId);
            SetDefaults(v);
        }
    if (activeCount || deactivatedCount || activeHead || deactivatedHead) Room_DeleteAllInstances(this);
    KW_FREE(placedInstanceIds);
    placedInstanceIds = nullptr;
    placedInstanceIdCount = 0;
    KW_FREE(tiles);
    tiles = nullptr;
    tileCount = tileCapacity = 0;
    lastTileIndex = -1;
    Layer_FreeRoomLayers(this);
}

void CRoomData::InitEmpty()
{
    resource = MakePrivateResource(30);
    resourceBase = reinterpret_cast<const uint8_t*>(resource);
    placedInstances = MakeBlock<PlacedInstanceBlock, PlacedInstanceRecord>(0, nullptr, 0, true);
    placedTiles = MakeBlock<PlacedTileBlock, PlacedTileRecord>(0, nullptr, 0, true);
}

void CRoomData::SetName(const char* text) { SetText(name, text); }

bool CRoomData::LoadFromChunk(uint32_t entryOffset, const uint8_t* archive)
{
    InitFields();
    if (!Archive_CheckRecord(entryOffset, 22 * 4, "room record")) return false;
    auto* entry = reinterpret_cast<RoomChunkEntry*>(ArchiveBase + entryOffset);
    uint32_t layerFormat = entry->flags >> 16;
    if (layerFormat >= 2 && !Archive_CheckRecord(entryOffset, 23 * 4, "room record")) return false;
    resource = entry;
    resourceBase = archive;
    bool ok = true;
    const char* entryName = Archive_String(entry->name, &ok);
    const char* entryCaption = Archive_String(entry->caption, &ok);
    if (!ok) return false;
    SetName(entryName);
    SetText(caption, entryCaption);
    width = entry->width;
    height = entry->height;
    speed = entry->speed;
    persistent = entry->persistent != 0;
    colour = entry->colour;
    showColour = entry->showColour != 0;

    SetText(creationCodeText, "");
    if (!CheckCodeIndex(name, "its creation code", entry->creationCode)) return false;
    creationCode = entry->creationCode == -1 ? nullptr : new CCode(entry->creationCode, 0);
    ownsCreationCode = 1;

    viewsEnabled = (entry->flags & 1) != 0;
    clearWindow = (entry->flags & 2) != 0;
    clearDisplay = (entry->flags & 4) == 0;
    this->layerFormat = int32_t(layerFormat);

    if (HeaderFormat >= 6) {
        physicsWorldEnabled = entry->physicsWorld != 0;
        gravityX = TruncateToInt(entry->gravityX);
        gravityY = TruncateToInt(entry->gravityY);
        pixelsToMetres = entry->pixelsToMetres;
        if (physicsWorldEnabled) Physics_RoomWorldCreate(this);
    }

    ArchiveList list{0, nullptr};
    if (entry->backgrounds && !Archive_ReadList(entry->backgrounds, &list)) return false;
    // The room has eight background and eight view slots: entries past them
    // would be written beyond the slots.
    if (list.count > uint32_t(ROOM_BACKGROUND_COUNT))
        return Archive_Fault("room %s has %u backgrounds (at most %d)", name ? name : "?", list.count,
                             ROOM_BACKGROUND_COUNT);
    for (uint32_t i = 0; i < list.count; ++i) {
        ArchiveCursor c(ArchiveList_At(list, i));
        RoomBackground* b = backgrounds[i];
        b->visible = c.Word() != 0;
        b->foreground = c.Word() != 0;
        b->index = c.Int();
        b->x = float(c.Int());
        b->y = float(c.Int());
        b->tileH = c.Word() != 0;
        b->tileV = c.Word() != 0;
        b->speedH = float(c.Int());
        b->speedV = float(c.Int());
        int32_t stretch = c.Int();
        if (!c.ok) return false;
        b->blend = 0xFFFFFF;
        b->alpha = 1.0f;
        int bw = 0, bh = 0;
        if (stretch && backgroundSizeQuery(b->index, &bw, &bh)) {
            if (bw > 0) b->xScale = float(width) / float(bw);
            if (bh > 0) b->yScale = float(height) / float(bh);
        }
    }

    list = {0, nullptr};
    if (entry->views && !Archive_ReadList(entry->views, &list)) return false;
    if (list.count > uint32_t(ROOM_VIEW_COUNT))
        return Archive_Fault("room %s has %u views (at most %d)", name ? name : "?", list.count, ROOM_VIEW_COUNT);
    for (uint32_t i = 0; i < list.count; ++i) {
        ArchiveCursor c(ArchiveList_At(list, i));
        RoomViewEntry e;
        for (int32_t* w : {&e.visible, &e.viewX, &e.viewY, &e.viewW, &e.viewH, &e.portX, &e.portY, &e.portW, &e.portH,
                           &e.borderH, &e.borderV, &e.speedH, &e.speedV, &e.follow})
            *w = c.Int();
        if (!c.ok) return false;
        RoomView* v = views[i];
        v->visible = e.visible != 0;
        v->viewX = float(e.viewX);
        v->viewY = float(e.viewY);
        v->viewW = float(e.viewW);
        v->viewH = float(e.viewH);
        v->portX = e.portX;
        v->portY = e.portY;
        v->portW = e.portW;
        v->portH = e.portH;
        v->borderH = e.borderH;
        v->borderV = e.borderV;
        v->speedH = e.speedH;
        v->speedV = e.speedV;
        v->follow = e.follow;
        v->angle = 0;
        if (LayersMode) v->cameraId = CameraRegistry_CreateFromRoomView(&e)->id;
    }

    list = {0, nullptr};
    if (entry->instances && !Archive_ReadList(entry->instances, &list)) return false;
    if (list.count == 0) {
        placedInstances = nullptr;
        entry->instances = 0;
    } else {
        placedInstances = MakeBlock<PlacedInstanceBlock, PlacedInstanceRecord>(int32_t(list.count), nullptr, 0, false);
        for (uint32_t i = 0; i < list.count; ++i) {
            uint32_t at = ArchiveList_At(list, i);
            if (!Archive_CheckRecord(at, sizeof(PlacedInstanceRecord), "placed instance")) return false;
            auto* record = reinterpret_cast<PlacedInstanceRecord*>(ArchiveBase + at);
            if (!CheckCodeIndex(name, "a placed instance", record->creationCode)) return false;
            record->creationCode = CodeTable_Add(record->creationCode, 0);
            placedInstances->records[i] = record;
        }
    }

    list = {0, nullptr};
    if (entry->tiles && !Archive_ReadList(entry->tiles, &list)) return false;
    placedTiles = MakeBlock<PlacedTileBlock, PlacedTileRecord>(int32_t(list.count), nullptr, 0, false);
    for (uint32_t i = 0; i < list.count; ++i) {
        uint32_t at = ArchiveList_At(list, i);
        if (!Archive_CheckRecord(at, sizeof(PlacedTileRecord), "placed tile")) return false;
        placedTiles->records[i] = reinterpret_cast<PlacedTileRecord*>(ArchiveBase + at);
    }
    // Layer records come with layer format 2 and above, whichever room mode
    // the game header chooses.
    if (layerFormat >= 2 && entry->layers) {
        ArchiveList layerList{0, nullptr};
        if (!Archive_ReadList(entry->layers, &layerList)) return false;
        if (!Layer_LoadRoomLayers(this, &layerList)) return false;
    }
    return true;
}

void CRoomData::AssignFrom(CRoomData* source, bool createPlacedInstances)
{
    InitFields();
    if (!source) return;
    SetText(caption, source->caption);
    width = source->width;
    height = source->height;
    speed = source->speed;
    persistent = source->persistent;
    colour = source->colour;
    showColour = source->showColour;
    SetText(creationCodeText, source->creationCodeText);
    creationCode = source->creationCode;
    ownsCreationCode = 0;
    physicsWorldEnabled = source->physicsWorldEnabled;
    gravityX = source->gravityX;
    gravityY = source->gravityY;
    pixelsToMetres = source->pixelsToMetres;
    Physics_RoomWorldCopy(this, source);
    for (int i = 0; i < ROOM_BACKGROUND_COUNT; ++i) *backgrounds[i] = *source->backgrounds[i];
    viewsEnabled = source->viewsEnabled;
    clearWindow = source->clearWindow;
    clearDisplay = source->clearDisplay;
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i) {
        RoomView* v = views[i];
        const RoomView* s = source->views[i];
        int32_t surface = v->surfaceId, camera = v->cameraId;
        *v = *s;
        v->surfaceId = surface;
        v->cameraId = camera;
        // With layers each copy draws through cameras of its own.
        if (LayersMode && s->cameraId != -1) {
            ViewCamera* clone = CameraRegistry_Clone(s->cameraId);
            v->cameraId = clone ? clone->id : -1;
        }
    }
    layerFormat = source->layerFormat;
    Layer_CopyRoomLayers(this, source);

    if (ownsResource) {
        resource = MakePrivateResource(source->resource ? source->resource->speed : 30);
        resourceBase = reinterpret_cast<const uint8_t*>(resource);
        PlacedInstanceBlock* si = source->placedInstances;
        PlacedTileBlock* st = source->placedTiles;
        placedInstances = MakeBlock<PlacedInstanceBlock, PlacedInstanceRecord>(si ? si->count : 0,
                                                                             si ? si->records : nullptr,
                                                                             si ? si->count : 0, true);
        placedTiles = MakeBlock<PlacedTileBlock, PlacedTileRecord>(st ? st->count : 0, st ? st->records : nullptr,
                                                                   st ? st->count : 0, true);
    } else {
        resource = source->resource;
        resourceBase = source->resourceBase;
        placedInstances = source->placedInstances;
        placedTiles = source->placedTiles;
    }

    if (createPlacedInstances && source->resource) {
        CreatePlacedInstances(this, source);
        if (source->placedTiles && source->placedTiles->count > 0) {
            int32_t n = source->placedTiles->count;
            tiles = static_cast<RoomTile*>(KW_ALLOC(sizeof(RoomTile) * size_t(n)));
            tileCapacity = tileCount = n;
            for (int32_t i = 0; i < n; ++i) {
                const PlacedTileRecord* r = source->placedTiles->records[i];
                RoomTile& t = tiles[i];
                t.x = float(r->x);
                t.y = float(r->y);
                t.background = r->background;
                t.sourceX = r->sourceX;
                t.sourceY = r->sourceY;
                t.width = r->width;
                t.height = r->height;
                t.depth = float(r->depth);
                t.id = r->id;
                t.xScale = r->xScale;
                t.yScale = r->yScale;
                t.blend = r->colour & 0xFFFFFF;
                t.alpha = float(r->colour >> 24) / 255.0f;
                t.visible = 1;
            }
        }
    } else if (!ownsResource && source->tileCount > 0) {
        tiles = static_cast<RoomTile*>(KW_ALLOC(sizeof(RoomTile) * size_t(source->tileCount)));
        std::memcpy(tiles, source->tiles, sizeof(RoomTile) * size_t(source->tileCount));
        tileCount = tileCapacity = source->tileCount;
    }
    CopyInstances(this, source);
}

// None is added (-1) when no instance id is left (NewInstanceId).
int CRoomData::AddPlacedInstance(float x, float y, int objectIndex)
{
    const int32_t id = NewInstanceId();
    if (id == -1) return -1;
    auto& r = AppendRecord<PlacedInstanceBlock, PlacedInstanceRecord>(placedInstances);
    r.x = TruncateToInt(x);
    r.y = TruncateToInt(y);
    r.objectIndex = objectIndex;
    r.id = id;
    r.creationCode = -1;
    r.xScale = r.yScale = 1.0f;
    r.colour = 0xFFFFFFFF;
    r.rotation = 0;
    return r.id;
}

int CRoomData::AddPlacedTile(int background, int sourceX, int sourceY, int width, int height, float x, float y,
                             float depth, float xScale, float yScale, uint32_t colour)
{
    int32_t id = 0;
    if (!NewTileId(&id)) return -1;
    auto& r = AppendRecord<PlacedTileBlock, PlacedTileRecord>(placedTiles);
    r.x = TruncateToInt(x);
    r.y = TruncateToInt(y);
    r.background = background;
    r.sourceX = sourceX;
    r.sourceY = sourceY;
    r.width = width;
    r.height = height;
    r.depth = TruncateToInt(depth);
    r.id = id;
    r.xScale = xScale;
    r.yScale = yScale;
    r.colour = colour;
    return r.id;
}

void CRoomData::ClearPlacedTiles()
{
    placedTiles = MakeBlock<PlacedTileBlock, PlacedTileRecord>(0, nullptr, 0, true);
}

// ---- Room tables ----------------------------------------------------------------

namespace {
// The rooms room_assign replaced, deleted at the step's end.
std::vector<CRoomData*> replacedRooms;

void ClearRoomTable()
{
    Room_FreeReplaced();
    for (int32_t i = 0; i < roomCount; ++i) {
        delete roomTable[i];
        KW_FREE(roomNames[i]);
    }
    roomCount = 0;
}
}  // namespace

void Room_ResetTables()
{
    ClearRoomTable();
    KW_FREE(RoomOrder);
    RoomOrder = nullptr;
    RoomOrderCount = 0;
    // The GUI size and scale settings start over with the game's rooms.
    GuiWidth = GuiHeight = -1;
    GuiMaximise = false;
    GuiScaleX = GuiScaleY = 1.0f;
    GuiOffsetX = GuiOffsetY = GUI_OFFSET_NOT_SET;
}

bool Room_Load(const uint8_t* chunk, uint32_t size, const uint8_t* archive)
{
    ClearRoomTable();
    if (size < 4) return Archive_Fault("ROOM chunk is too short for its count");
    uint32_t count = Archive_U32(chunk);
    if (uint64_t(count) * 4 > size - 4)
        return Archive_Fault("ROOM chunk lists %u rooms, more than its %u bytes hold", count, size);
    for (uint32_t i = 0; i < count; ++i) AppendRoom(nullptr, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = Archive_U32(chunk + 4 + size_t(i) * 4);
        if (entry == 0) continue;
        auto* room = new CRoomData();
        roomTable[i] = room;
        if (!room->LoadFromChunk(entry, archive)) return false;
        SetText(roomNames[i], room->name);
    }
    return true;
}

bool Room_LoadOrder(const uint8_t* header, uint32_t size, int format)
{
    uint32_t at = format <= 7 ? 36 : format <= 9 ? 100 : format == 10 ? 104 : format == 11 ? 112
                : format == 12 ? 120 : format == 13 ? 124 : 128;
    KW_FREE(RoomOrder);
    RoomOrder = nullptr;
    RoomOrderCount = 0;
    if (uint64_t(at) + 4 > size) return Archive_Fault("GEN8 chunk ends before the room order");
    uint32_t count = Archive_U32(header + at);
    if (uint64_t(count) * 4 > size - at - 4)
        return Archive_Fault("GEN8 room order lists %u rooms, more than the chunk holds", count);
    if (count) RoomOrder = static_cast<int32_t*>(KW_ALLOC(sizeof(int32_t) * count));
    for (uint32_t i = 0; i < count; ++i) RoomOrder[i] = int32_t(Archive_U32(header + at + 4 + size_t(i) * 4));
    RoomOrderCount = int32_t(count);
    return true;
}

int Room_Count() { return roomCount; }
bool Room_Exists(int index) { return index >= 0 && index < roomCount && roomTable[index]; }
CRoomData* Room_Get(int index) { return Room_Exists(index) ? roomTable[index] : nullptr; }

const char* Room_GetName(int index)
{
    return Room_Exists(index) && roomNames[index] ? roomNames[index] : "<undefined>";
}

int Room_FindByName(const char* name)
{
    if (!name) return -1;
    for (int32_t i = 0; i < roomCount; ++i)
        if (roomTable[i] && roomNames[i] && std::strcmp(roomNames[i], name) == 0) return i;
    return -1;
}

int Room_First() { return RoomOrderCount > 0 ? RoomOrder[0] : -1; }
int Room_Last() { return RoomOrderCount > 0 ? RoomOrder[RoomOrderCount - 1] : -1; }

int Room_Previous(int room)
{
    if (RoomOrderCount < 2) return -1;
    for (int32_t i = 1; i < RoomOrderCount; ++i)
        if (RoomOrder[i] == room) return RoomOrder[i - 1];
    return -1;
}

int Room_Next(int room)
{
    if (RoomOrderCount < 2) return -1;
    for (int32_t i = RoomOrderCount - 2; i >= 0; --i)
        if (RoomOrder[i] == room) return RoomOrder[i + 1];
    return -1;
}

int Room_Add()
{
    int index = roomCount;
    char text[32];
    std::snprintf(text, sizeof text, "__newroom%d", index);
    auto* room = new CRoomData();
    room->SetName(text);
    room->InitEmpty();
    AppendRoom(room, KW_COPY_TEXT(text));
    return index;
}

int Room_Duplicate(int index)
{
    CRoomData* source = Room_Get(index);
    if (!source) return -1;
    int newIndex = roomCount;
    char text[32];
    std::snprintf(text, sizeof text, "__newroom%d", newIndex);
    auto* room = new CRoomData();
    room->SetName(text);
    AppendRoom(room, KW_COPY_TEXT(text));
    room->ownsResource = 1;
    room->AssignFrom(source, false);
    return newIndex;
}

bool Room_Assign(int index, int sourceIndex)
{
    CRoomData* source = Room_Get(sourceIndex);
    if (!Room_Exists(index) || !source) return false;
    auto* room = new CRoomData();
    room->SetName(roomTable[index]->name);
    // A room of the table is played only through a copy made when it is
    // entered, which makes the placed instances and live tiles from the
    // placed lists shared here with the source. Made here as well, they lived
    // in a room nobody plays: in the id map, the collision tree and their
    // object's lists beside the running room's own, copied beside those made
    // again on entering the room, and deleted twice when the game ended.
    room->AssignFrom(source, false);
    // The replaced room may be the source itself; it goes only after the copy.
    // Mend: and only once no built-in can be working on it. Deleted here, a
    // room_assign in an event that a layer built-in ran on that room (a
    // Destroy event of layer_destroy, the room its target) left the built-in
    // going on in a freed room. It waits for the step's end.
    replacedRooms.push_back(roomTable[index]);
    roomTable[index] = room;
    return true;
}

void Room_FreeReplaced()
{
    std::vector<CRoomData*> rooms;
    rooms.swap(replacedRooms);
    for (CRoomData* room : rooms) delete room;
}

void Room_FreeAll()
{
    ActiveRoom = nullptr;
    Room_ResetTables();
    KW_FREE(roomTable);
    KW_FREE(roomNames);
    roomTable = nullptr;
    roomNames = nullptr;
    roomCapacity = 0;
    FreeRoomBlocks();
    CodeTable_Free();
    StepCounter = 0;
}
