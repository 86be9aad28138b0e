// Rooms: the room resources of the ROOM chunk (and room_add/room_duplicate),
// their archive records, and CRoomData, the structure shared by resources and
// by the played copies made when a room is entered.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/memory_manager.h"

struct CInstance;
class CCode;
class IBuffer;
class CPhysicsWorld;
struct CRoomLayerList;
struct CRoomLayer;

constexpr int ROOM_BACKGROUND_COUNT = 8;
constexpr int ROOM_VIEW_COUNT = 8;

struct RoomBackground {
    uint8_t visible;
    uint8_t foreground;
    int32_t index;         // background index, -1 none
    float x, y;
    uint8_t tileH, tileV;
    float speedH, speedV;
    float xScale, yScale;
    uint32_t blend;
    float alpha;
};

struct RoomView {
    uint8_t visible;
    float viewX, viewY, viewW, viewH;
    int32_t portX, portY, portW, portH;
    float angle;
    int32_t borderH, borderV;
    int32_t speedH, speedV;
    int32_t follow;        // object or instance, -1 none
    int32_t surfaceId;     // -1
    int32_t cameraId;      // -1; used with layers
};

// A live tile of a played room.
struct RoomTile {
    float x, y;
    int32_t background;
    int32_t sourceX, sourceY, width, height;
    float depth;
    int32_t id;
    float xScale, yScale;
    uint32_t blend;        // 0xRRGGBB
    float alpha;           // 0..1
    uint8_t visible;
};

// Archive records, used in place (4-byte aligned in the archive).
struct RoomChunkEntry {
    uint32_t name;             // string offsets are from the resource base
    uint32_t caption;
    int32_t width;
    int32_t height;
    int32_t speed;
    int32_t persistent;
    uint32_t colour;
    int32_t showColour;
    int32_t creationCode;      // code index, -1 none
    uint32_t flags;            // bit 0 views enabled, bit 1 clear window, bit 2 no display clear; bits 16-31 layer format
    uint32_t backgrounds;      // ArchiveList offsets
    uint32_t views;
    uint32_t instances;
    uint32_t tiles;
    int32_t physicsWorld;
    int32_t unused[4];
    float gravityX;
    float gravityY;
    float pixelsToMetres;
    uint32_t layers;           // only with layer format 2 or more
};
static_assert(sizeof(RoomChunkEntry) == 23 * 4);

struct RoomBackgroundEntry {
    int32_t visible, foreground, index, x, y, tileH, tileV, speedH, speedV, stretch;
};
struct RoomViewEntry {
    int32_t visible, viewX, viewY, viewW, viewH, portX, portY, portW, portH, borderH, borderV, speedH, speedV, follow;
};

struct PlacedInstanceRecord {
    int32_t x, y;
    int32_t objectIndex;
    int32_t id;
    int32_t creationCode;      // archive code index; a CodeTable index once loaded (-1 none)
    float xScale, yScale;
    uint32_t colour;           // alpha in bits 24-31, blend in 0-23
    float rotation;            // degrees
};
static_assert(sizeof(PlacedInstanceRecord) == 36);

struct PlacedTileRecord {
    int32_t x, y;
    int32_t background;
    int32_t sourceX, sourceY, width, height;
    int32_t depth;
    int32_t id;
    float xScale, yScale;
    uint32_t colour;           // alpha in bits 24-31
};
static_assert(sizeof(PlacedTileRecord) == 48);

// {count, pointers to records}: the records sit in the archive or in the
// room's private resource.
struct PlacedInstanceBlock {
    int32_t count;
    PlacedInstanceRecord** records;
};
struct PlacedTileBlock {
    int32_t count;
    PlacedTileRecord** records;
};

class CRoomData {
public:
    CRoomData();
    virtual ~CRoomData();

    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    void InitFields();
    void InitEmpty();
    void SetName(const char* text);
    // entry: archive offset of the RoomChunkEntry. False when a record or
    // list reaches outside the archive (the fault is recorded by the archive).
    bool LoadFromChunk(uint32_t entry, const uint8_t* archive);
    void AssignFrom(CRoomData* source, bool createPlacedInstances);
    int AddPlacedInstance(float x, float y, int objectIndex);
    int AddPlacedTile(int background, int sourceX, int sourceY, int width, int height, float x, float y,
                      float depth, float xScale, float yScale, uint32_t colour);
    void ClearPlacedTiles();

    // The room entry of a saved game (room_save.cpp). Loading goes onto a
    // room just constructed; registerInstances enters the instances into the
    // instance-id map and attaches them to their layers.
    void SaveToBuffer(IBuffer* buffer);
    void LoadFromBuffer(IBuffer* buffer, bool registerInstances);

    // Live tiles of a played room. A tile added takes the next tile id
    // (none is added, -1, when no id is left); one loaded keeps its own.
    int AddTile(const RoomTile& tile);
    int AddLoadedTile(const RoomTile& tile);
    int FindTileIndex(int id);
    void DeleteTile(int index);
    void SortTilesByDepth();
    void HideTileLayer(float depth);
    void ShowTileLayer(float depth);
    void ShiftTileLayer(float depth, float dx, float dy);
    void SetTileLayerDepth(float depth, float newDepth);
    int FindTileAt(float depth, float x, float y);
    void DeleteTileLayer(float depth);
    void DeleteTilesAt(float depth, float x, float y);

    // Instances of a played room and the per-step upkeep (room_upkeep.cpp).
    // Creation runs no event: the Create event is the caller's. It makes
    // none (null) when no instance id is left (NewInstanceId).
    CInstance* CreateInstance(float x, float y, int objectIndex);
    CInstance* CreateInstanceDepth(float x, float y, float depth, int objectIndex);
    CInstance* CreateInstanceOnLayer(float x, float y, CRoomLayer* layer, int objectIndex);
    void DeleteInstance(CInstance* instance);
    void RemoveDestroyedInstances();
    void ApplyActivationChanges();
    void CleanUpPersistentInstances();
    void ScrollBackgrounds();
    void AnimateLayerSprites();

    int32_t lastTileIndex;
    CRoomData* self;
    char* caption;
    int32_t speed;
    int32_t width;
    int32_t height;
    uint8_t persistent;
    uint32_t colour;
    uint8_t showColour;
    RoomBackground* backgrounds[ROOM_BACKGROUND_COUNT];
    uint8_t viewsEnabled;
    uint8_t clearWindow;
    uint8_t clearDisplay;
    RoomView* views[ROOM_VIEW_COUNT];
    char* creationCodeText;
    CCode* creationCode;
    uint8_t physicsWorldEnabled;
    int32_t gravityX;
    int32_t gravityY;
    float pixelsToMetres;

    // Instances of a played room, linked through the instances' room-list
    // links and kept by the room instance code.
    CInstance* activeHead;
    CInstance* activeTail;
    int32_t activeCount;
    CInstance* deactivatedHead;
    CInstance* deactivatedTail;
    int32_t deactivatedCount;
    int32_t deactivatedDeleteMode;

    int32_t* placedInstanceIds;       // ids made from the placed list by the last AssignFrom
    int32_t placedInstanceIdCount;

    RoomChunkEntry* resource;         // in the archive or a private copy
    const uint8_t* resourceBase;      // base of the offsets inside the resource
    CPhysicsWorld* physicsWorld;

    int32_t tileCount;
    int32_t tileCapacity;
    RoomTile* tiles;

    PlacedTileBlock* placedTiles;
    PlacedInstanceBlock* placedInstances;  // null when the room has none
    char* name;
    uint8_t ownsResource;
    CRoomLayerList* layers;
    int32_t layerFormat;
    uint8_t ownsCreationCode;         // loaded rooms own their creation code; copies share it
};

// Removes every active and deactivated instance of a room (no events run).
// Defined with the room instance lists.
void Room_DeleteAllInstances(CRoomData* room);

// The size of a background, for stretched room backgrounds: false when the
// background does not exist. The background table answers; a test may put a
// query of its own in place (null gives the table back).
using RoomBackgroundSizeQuery = bool (*)(int background, int* width, int* height);
void Room_SetBackgroundSizeQuery(RoomBackgroundSizeQuery query);

// The next tile id, counted as issued; false when none is left.
bool NewTileId(int32_t* id);

// Program-wide tables.
extern int32_t* RoomOrder;
extern int32_t RoomOrderCount;

void Room_ResetTables();
bool Room_Load(const uint8_t* chunk, uint32_t size, const uint8_t* archive);
// header: GEN8 data of size bytes. False when the order reaches past the chunk.
bool Room_LoadOrder(const uint8_t* header, uint32_t size, int format);
int Room_Count();
bool Room_Exists(int index);
CRoomData* Room_Get(int index);
const char* Room_GetName(int index);
int Room_FindByName(const char* name);
int Room_First();
int Room_Last();
int Room_Previous(int room);
int Room_Next(int room);
int Room_Add();
int Room_Duplicate(int index);
bool Room_Assign(int index, int source);
// Deletes the rooms room_assign replaced (at the end of a step, when no
// built-in is working on one).
void Room_FreeReplaced();
void Room_FreeAll();
