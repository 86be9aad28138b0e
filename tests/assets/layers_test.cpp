// Room layers: the id map, pools, depth order of layers, element ids and the
// element cache, instances on layers and depth changes, tile words and tile
// batches, room copies, and layer records written by the archive writer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/assets/layer_saving.h"
#include "engine/assets/layer_services.h"
#include "engine/assets/layers.h"
#include "engine/base/console.h"
#include "engine/world/archive.h"
#include "engine/world/instance.h"
#include "engine/world/room.h"
#include "engine/world/save_io.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/support/instance_world.h"
#include "tests/support/memory_buffer.h"
#include "tests/support/room_state.h"
#include "tests/support/test_game.h"
#include "tests/support/text_console.h"

namespace {

std::vector<int32_t> LayerIds(CRoomData* room)
{
    std::vector<int32_t> ids;
    for (CRoomLayer* l = room->layers ? room->layers->head : nullptr; l; l = l->next) ids.push_back(l->id);
    return ids;
}

std::vector<int32_t> ElementIds(const CRoomLayer* layer)
{
    std::vector<int32_t> ids;
    for (CLayerElement* e = layer->elementsHead; e; e = e->next) ids.push_back(e->id);
    return ids;
}

int32_t ElementCountByWalk(const CRoomLayer* layer)
{
    int32_t n = 0;
    for (CLayerElement* e = layer->elementsHead; e; e = e->next) ++n;
    return n;
}

// One step of a row that changes the rooms (a layer operation, an instance
// made, put to sleep or gone, a room loaded, copied or entered), followed by
// the check of the rooms' invariants, as the room fixtures check after each
// step and built-in call. Its answer is the operation's.
template <class Operation, class... Args>
auto Checked(const char* what, Operation&& operation, Args&&... args)
{
    if constexpr (std::is_void_v<std::invoke_result_t<Operation, Args...>>) {
        std::invoke(std::forward<Operation>(operation), std::forward<Args>(args)...);
        ExpectRoomsHold(what);
    } else {
        auto result = std::invoke(std::forward<Operation>(operation), std::forward<Args>(args)...);
        ExpectRoomsHold(what);
        return result;
    }
}

TEST(LayerIdMap, GrowsPastTheThresholdAndKeepsIdsAfterRemoval)
{
    CIdMap map;
    map.Allocate(128);
    EXPECT_EQ(map.growThreshold, 102);
    std::vector<int> values(300);
    for (int32_t id = 0; id < 103; ++id) map.Insert(id * 128, &values[size_t(id)]);   // one home slot for all
    EXPECT_EQ(map.capacity, 128);
    map.Insert(5000, &values[200]);
    EXPECT_EQ(map.capacity, 256);
    for (int32_t id = 0; id < 103; ++id) ASSERT_EQ(map.Get(id * 128), &values[size_t(id)]) << id;

    map.Remove(0);
    map.Remove(77777);   // absent: nothing changes
    EXPECT_EQ(map.Get(0), nullptr);
    for (int32_t id = 1; id < 103; ++id) ASSERT_EQ(map.Get(id * 128), &values[size_t(id)]) << id;
    EXPECT_EQ(map.Get(5000), &values[200]);
    EXPECT_EQ(map.count, 103);
    map.Insert(-1, &values[0]);   // cannot be stored
    EXPECT_EQ(map.Get(-1), nullptr);
}

class Layers : public testing::Test {
protected:
    void SetUp() override
    {
        LayersMode = true;
        Layer_InitPools();
    }
    void TearDown() override
    {
        // After each step of a row (Checked), and once more when the test is
        // done with its rooms.
        ExpectRoomsHold("the test");
        Layer_ReleaseRoom(world.room);
        LayersMode = false;
        delete LayerScriptInstance;
        LayerScriptInstance = nullptr;
    }

    CTileElement* Tile(float x)
    {
        auto* t = static_cast<CTileElement*>(Layer_TakeElement(LAYER_ELEMENT_TILE));
        t->visible = true;
        t->x = x;
        return t;
    }

    InstanceWorld world;
};

TEST_F(Layers, PoolsRefillInDoublingBatches)
{
    // The first fill makes the first growth count (32 layers, 256 instance
    // elements, 32 tile blocks) without doubling it; each refill makes the
    // growth count and then doubles it: 32, then 32 more, then 64 ... So a
    // pool's next growth always equals what it has made. The pools are filled
    // before anything is taken, the tile blocks' too.
    Layer_InitPools();
    struct Pool {
        int32_t kind, first;
    } pools[] = {{0, 32}, {LAYER_ELEMENT_INSTANCE, 256}};
    for (const Pool& p : pools) {
        EXPECT_EQ(Layer_PoolSize(p.kind) % p.first, 0) << p.kind;
        EXPECT_EQ(Layer_PoolGrowth(p.kind), Layer_PoolSize(p.kind)) << p.kind;
    }
    EXPECT_GE(TileBlock_PoolSize(), 32);
    EXPECT_EQ(TileBlock_PoolSize() % 32, 0);
    EXPECT_EQ(TileBlock_PoolGrowth(), TileBlock_PoolSize());
    int32_t made = Layer_PoolSize(0);
    int32_t growth = Layer_PoolGrowth(0);
    std::vector<CRoomLayer*> taken;
    for (int32_t i = 0; i < made; ++i) taken.push_back(Layer_TakeLayer());
    EXPECT_EQ(Layer_PoolSize(0), made);
    taken.push_back(Layer_TakeLayer());
    EXPECT_EQ(Layer_PoolSize(0), made + growth);
    EXPECT_EQ(Layer_PoolGrowth(0), growth * 2);
    EXPECT_EQ(Layer_PoolGrowth(0), Layer_PoolSize(0));
    for (CRoomLayer* l : taken) Layer_ReturnLayer(l);

    auto* sprite = static_cast<CSpriteElement*>(Layer_TakeElement(LAYER_ELEMENT_SPRITE));
    EXPECT_EQ(sprite->blend, 0xFFFFFFFFu);
    EXPECT_EQ(sprite->imageSpeed, 1.0f);
    EXPECT_EQ(sprite->xScale, 1.0f);
    sprite->blend = 5;
    Layer_ReturnElement(sprite);
    auto* map = static_cast<CTilemapElement*>(Layer_TakeElement(LAYER_ELEMENT_TILEMAP));
    EXPECT_EQ(map->mask, 0x7FFFFFFFu);
    EXPECT_EQ(map->cells, nullptr);
    Layer_ReturnElement(map);
}

TEST_F(Layers, LayersKeepDepthOrderWithTiesAfterOnInsertAndAroundOnMoves)
{
    CRoomData* room = world.room;
    CRoomLayer* a = Checked("Layer_CreateNamed", Layer_CreateNamed, room, 100, "a");
    CRoomLayer* b = Checked("Layer_CreateNamed", Layer_CreateNamed, room, 100, "b");
    CRoomLayer* front = Checked("Layer_CreateNamed", Layer_CreateNamed, room, 50, "front");
    CRoomLayer* back = Checked("Layer_CreateNamed", Layer_CreateNamed, room, 200, "back");
    CRoomLayer* c = Checked("Layer_CreateNamed", Layer_CreateNamed, room, 100, "c");
    EXPECT_EQ(b->id, a->id + 1);
    EXPECT_EQ(LayerIds(room), (std::vector<int32_t>{front->id, a->id, b->id, c->id, back->id}));

    Checked("Layer_SetDepth", Layer_SetDepth, room, back, 100, false);   // moved up: before every layer of that depth
    EXPECT_EQ(LayerIds(room), (std::vector<int32_t>{front->id, back->id, a->id, b->id, c->id}));
    Checked("Layer_SetDepth", Layer_SetDepth, room, front, 100, false);  // moved down: after every layer of that depth
    EXPECT_EQ(LayerIds(room), (std::vector<int32_t>{back->id, a->id, b->id, c->id, front->id}));

    EXPECT_EQ(Layer_FindByName(room, "FRONT"), front);
    EXPECT_EQ(Layer_FindByName(room, nullptr), nullptr);
    EXPECT_EQ(Layer_FindById(room, c->id), c);
    // Made for what goes on it, as for a particle system's element (an empty
    // one goes); a tile stands for it, an element a particle system would
    // have to own.
    const int32_t held = Checked("Layer_InsertElementAtDepth", Layer_InsertElementAtDepth, room, 100, Tile(0), true,
                                 true);
    CRoomLayer* dynamic = nullptr;
    Layer_FindElement(room, held, &dynamic);
    EXPECT_EQ(Layer_FindAtDepth(room, 100, false), back);
    EXPECT_EQ(Layer_FindAtDepth(room, 100, true), dynamic);
    EXPECT_EQ(Layer_FindAtDepth(room, 99, false), nullptr);

    Checked("Layer_Destroy", Layer_Destroy, room, a->id);
    EXPECT_EQ(Layer_FindById(room, a->id), nullptr);
    EXPECT_EQ(room->layers->count, 5);
}

TEST_F(Layers, ElementIdsTheCacheAndRemoval)
{
    CRoomData* room = world.room;
    CRoomLayer* layer = Checked("Layer_CreateNamed", Layer_CreateNamed, room, 0, "tiles");
    int32_t first = Checked("Layer_InsertElement", Layer_InsertElement, room, layer, Tile(1), true);
    int32_t second = Checked("Layer_InsertElement", Layer_InsertElement, room, layer, Tile(2), true);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(ElementIds(layer), (std::vector<int32_t>{second, first}));   // new ones at the head
    EXPECT_EQ(Checked("Layer_InsertElement", Layer_InsertElement, room, nullptr, Tile(3), true), -1);

    CRoomLayer* found = nullptr;
    CLayerElement* e = Layer_FindElement(room, first, &found);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(found, layer);
    EXPECT_EQ(room->layers->lastElementFound, e);
    Checked("Layer_RemoveElement", Layer_RemoveElement, room, layer, e, false);
    EXPECT_EQ(room->layers->lastElementFound, nullptr);
    EXPECT_EQ(Layer_FindElement(room, first, nullptr), nullptr);
    EXPECT_EQ(layer->elementCount, 1);

    CRoomLayer* other = Checked("Layer_CreateNamed", Layer_CreateNamed, room, 10, "other");
    Checked("Layer_MoveElement", Layer_MoveElement, room, Layer_FindElement(room, second, nullptr), other);
    EXPECT_EQ(layer->elementCount, 0);
    EXPECT_EQ(ElementIds(other), (std::vector<int32_t>{second}));
    EXPECT_EQ(Layer_FindElement(room, second, &found)->layer, other);

    // A dynamic layer emptied through detachment by id goes away.
    int32_t held = Checked("Layer_InsertElementAtDepth", Layer_InsertElementAtDepth, room, 300, Tile(4), true, true);
    CRoomLayer* holder = nullptr;
    ASSERT_NE(Layer_FindElement(room, held, &holder), nullptr);
    EXPECT_TRUE(holder->dynamic);
    int32_t holderId = holder->id;
    Checked("Layer_DetachElementById", Layer_DetachElementById, room, held, true, false);
    EXPECT_EQ(Layer_FindById(room, holderId), nullptr);

    // Two instance elements of one instance id (a room listing an instance on
    // two layers): removing the one the map does not name keeps the other found.
    // Linked by hand in a room that copies no archive's room, for an instance
    // no room holds, they stand as no step leaves them (an element names an
    // instance that lives or is a record of its room's resource, and no two
    // name one instance): the rooms are checked once both are gone.
    auto unbound = [&](CRoomLayer* on) {
        auto* e = static_cast<CInstanceElement*>(Layer_TakeElement(LAYER_ELEMENT_INSTANCE));
        e->instanceId = 100777;
        e->id = NextLayerElementId++;
        Layer_LinkElement(room, on, e, false);
        return e;
    };
    CInstanceElement* earlier = unbound(layer);
    unbound(other);
    Layer_RemoveElement(room, layer, earlier, false);
    EXPECT_EQ(Layer_GetInstanceLayerId(room, 100777), other->id);
    // The room holds no instance of that id: its element goes too.
    Checked("Layer_DropInstanceElement", Layer_DropInstanceElement, room, other, 100777);
    EXPECT_EQ(Layer_GetInstanceLayerId(room, 100777), -1);
}

TEST_F(Layers, InstancesGoOnDynamicLayersOfTheirTruncatedDepth)
{
    CRoomData* room = world.room;
    int32_t object = world.AddObject(-1, -1, 50);
    struct Case {
        float depth;
        int32_t layerDepth;
    };
    for (Case c : {Case{-0.9f, 0}, Case{150.7f, 150}}) {
        CInstance* loose = Checked("a loose instance", [&] {
            CInstance* made = world.CreateLoose(object);
            Object_RemoveInstance(made->object, made);  // of no room, it is in no object's lists either
            return made;
        });
        loose->depth = c.depth;
        // On the layer of a room that does not hold it, it stands as an
        // instance made stands only midway through its making: the rooms are
        // checked once it is off again.
        Layer_AttachInstance(room, loose);
        ASSERT_TRUE(loose->onLayer);
        CRoomLayer* layer = Layer_FindById(room, loose->layerId);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->depth, c.layerDepth);
        EXPECT_TRUE(layer->dynamic);
        EXPECT_EQ(Layer_GetInstanceLayerId(room, loose->id), layer->id);
        Checked("Layer_DetachInstance", Layer_DetachInstance, room, loose);
        EXPECT_FALSE(loose->onLayer);
        EXPECT_EQ(loose->layerId, -1);
        EXPECT_EQ(Layer_FindById(room, layer->id), nullptr);   // emptied dynamic layer
    }

    // Two at one depth share a layer; deleting both removes it.
    CInstance* a = Checked("RoomInstances_Create", RoomInstances_Create, room, 0, 0, object);
    CInstance* b = Checked("RoomInstances_Create", RoomInstances_Create, room, 0, 0, object);
    ASSERT_EQ(a->layerId, b->layerId);
    int32_t shared = a->layerId;
    EXPECT_EQ(Layer_FindById(room, shared)->elementCount, 2);
    Checked("RoomInstances_Delete", RoomInstances_Delete, room, a);
    EXPECT_NE(Layer_FindById(room, shared), nullptr);
    Checked("RoomInstances_Delete", RoomInstances_Delete, room, b);
    EXPECT_EQ(Layer_FindById(room, shared), nullptr);
}

// At room start the instances are attached in the order of the instance
// table (by id here), not the room's depth order, so the dynamic layer of the
// first id is made first and gets the lower layer id.
TEST_F(Layers, RoomStartAttachesInstancesInInstanceTableOrder)
{
    CRoomData* room = world.room;
    CInstance* deep = Checked("RoomInstances_Create", RoomInstances_Create, room, 0, 0, world.AddObject(-1, -1, 20));
    CInstance* shallow = Checked("RoomInstances_Create", RoomInstances_Create, room, 0, 0, world.AddObject(-1, -1, 10));
    ASSERT_LT(deep->id, shallow->id);
    ASSERT_EQ(room->activeHead, shallow);  // depth order: 10 before 20
    // Off their layers they stand as a kept room's instances do as it is
    // entered again, found by id before its layers are built: midway through
    // the entry, so the rooms are checked once it has built them.
    Layer_DetachInstance(room, deep);
    Layer_DetachInstance(room, shallow);
    ASSERT_TRUE(LayerIds(room).empty());
    CRoomData* saved = ActiveRoom;
    ActiveRoom = room;
    Checked("Layer_BuildRoomStart", Layer_BuildRoomStart, room);
    ActiveRoom = saved;
    ASSERT_TRUE(deep->onLayer);
    ASSERT_TRUE(shallow->onLayer);
    EXPECT_EQ(shallow->layerId, deep->layerId + 1);
    EXPECT_EQ(Layer_FindById(room, deep->layerId)->depth, 20);
}

TEST_F(Layers, DepthChangesMoveOrMergeDynamicLayers)
{
    CRoomData* room = world.room;
    int32_t object = world.AddObject(-1, -1, 50);
    CInstance* alone = Checked("RoomInstances_Create", RoomInstances_Create, room, 0, 0, object);
    int32_t aloneLayer = alone->layerId;
    alone->depth = 70;
    Checked("Layer_OnDepthChanged", Layer_OnDepthChanged, room, alone);   // the only one: its layer moves
    EXPECT_EQ(alone->layerId, aloneLayer);
    EXPECT_EQ(Layer_FindById(room, aloneLayer)->depth, 70);

    CInstance* x = Checked("RoomInstances_Create", RoomInstances_Create, room, 0, 0, object);
    CInstance* y = Checked("RoomInstances_Create", RoomInstances_Create, room, 0, 0, object);
    int32_t pairLayer = x->layerId;
    EXPECT_NE(pairLayer, aloneLayer);
    x->depth = 20;
    Checked("Layer_OnDepthChanged", Layer_OnDepthChanged, room, x);   // one of two: x leaves for a new layer
    EXPECT_NE(x->layerId, pairLayer);
    EXPECT_EQ(y->layerId, pairLayer);
    EXPECT_EQ(Layer_FindById(room, x->layerId)->depth, 20);

    alone->depth = 50;   // moved up onto the dynamic layer of depth 50: no merge, it goes before it
    Checked("Layer_OnDepthChanged", Layer_OnDepthChanged, room, alone);
    EXPECT_EQ(alone->layerId, aloneLayer);
    EXPECT_EQ(Layer_FindById(room, aloneLayer)->next, Layer_FindById(room, pairLayer));

    int32_t xLayer = x->layerId;
    x->depth = 50;   // moved down onto it: merged into the last dynamic layer of that depth met
    Checked("Layer_OnDepthChanged", Layer_OnDepthChanged, room, x);
    EXPECT_EQ(Layer_FindById(room, xLayer), nullptr);
    CRoomLayer* merged = Layer_FindById(room, x->layerId);
    ASSERT_NE(merged, nullptr);
    EXPECT_TRUE(x->layerId == aloneLayer || x->layerId == pairLayer);
    EXPECT_EQ(merged->elementCount, 2);
    EXPECT_EQ(ElementCountByWalk(merged), 2);
}

TEST_F(Layers, DeactivatedInstancesTrailTheirLayerAndIntegrityIsChecked)
{
    CRoomData* room = world.room;
    int32_t object = world.AddObject(-1, -1, 10);
    CInstance* a = Checked("RoomInstances_Create", RoomInstances_Create, room, 0, 0, object);
    CInstance* b = Checked("RoomInstances_Create", RoomInstances_Create, room, 0, 0, object);
    CRoomLayer* layer = Layer_FindById(room, a->layerId);
    auto head = [&] { return static_cast<CInstanceElement*>(layer->elementsHead)->instance; };
    auto tail = [&] { return static_cast<CInstanceElement*>(layer->elementsTail)->instance; };
    EXPECT_EQ(head(), b);
    Checked("a deactivation", &InstanceWorld::Deactivate, world, b);
    EXPECT_EQ(tail(), b);
    // Woken as a built-in wakes it: on the deactivated list until the step's pass.
    Checked("SetDeactivated", &CInstance::SetDeactivated, b, false);
    EXPECT_EQ(head(), b);

    CRoomLayer* other = Checked("Layer_CreateNamed", Layer_CreateNamed, room, 5, "other");
    TextConsole console;
    tagIConsole* saved = RunnerConsole;
    RunnerConsole = &console;
    Checked("Layer_DetachInstanceFromLayer", Layer_DetachInstanceFromLayer, room, other, a);
    RunnerConsole = saved;
    EXPECT_EQ(console.text, "Layer system integrity compromised, instance " + std::to_string(a->id) + " not on layer " +
                                std::to_string(other->id) + "\n");
    EXPECT_TRUE(a->onLayer);
    EXPECT_EQ(layer->elementCount, 2);

    // Its element still points to it: placing it again is refused with a line.
    // Its flag cleared by hand, the layers stand as no step leaves them: the
    // rooms are checked once it is set again.
    console.text.clear();
    Checked("Layer_PlaceInstance", [&] {
        a->onLayer = 0;
        RunnerConsole = &console;
        Layer_PlaceInstance(room, other, a);
        RunnerConsole = saved;
        a->onLayer = 1;
    });
    EXPECT_EQ(console.text, "Attempting to add instance " + std::to_string(a->id) + " multiple times to a layer");
    EXPECT_EQ(other->elementCount, 0);
    EXPECT_EQ(a->layerId, layer->id);
}

TEST_F(Layers, DestroyingALayerDestroysItsInstances)
{
    CRoomData* room = world.room;
    CRoomLayer* layer = Checked("Layer_CreateNamed", Layer_CreateNamed, room, 0, "actors");
    int32_t object = world.AddObject();
    CInstance* a = Checked("CreateInstanceOnLayer", &CRoomData::CreateInstanceOnLayer, room, 0, 0, layer, object);
    CInstance* asleep = Checked("CreateInstanceOnLayer", &CRoomData::CreateInstanceOnLayer, room, 0, 0, layer, object);
    ASSERT_TRUE(a->onLayer);
    EXPECT_EQ(a->layerId, layer->id);
    Checked("a deactivation", &InstanceWorld::Deactivate, world, asleep);
    Checked("Layer_Destroy", Layer_Destroy, room, layer->id);
    // The live one is destroyed with its events; the deactivated one, which
    // the script's destroy passes over, goes asleep on a layer of its depth
    // (mend: it was left on none).
    EXPECT_FALSE(a->onLayer);
    EXPECT_TRUE(a->destroyStarted);
    EXPECT_TRUE(a->destroyed);
    EXPECT_FALSE(asleep->destroyStarted);
    EXPECT_FALSE(asleep->destroyed);
    ASSERT_TRUE(asleep->onLayer);
    const CRoomLayer* now = Layer_FindById(room, asleep->layerId);
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->dynamic);
    EXPECT_EQ(now->depth, 0);
}

TEST_F(Layers, TileWordsAndPixelAddressing)
{
    struct Case {
        TileWord word;
        uint32_t mapMask;
        uint32_t index;
    };
    for (Case c : {Case{5 | TILE_MIRROR, 0x7FFFFFFF, 5}, Case{1u << 19, 0x7FFFFFFF, 0}, Case{70000, 0xFFFF, 4464},
                   Case{0x7FFFF | TILE_ROTATE | TILE_FLIP, 0x7FFFFFFF, 0x7FFFF}})
        EXPECT_EQ(Tile_MaskedIndex(c.word, c.mapMask), c.index) << std::hex << c.word;

    CTilemapElement map;
    map.x = 100;
    map.width = 10;
    map.height = 5;
    CRoomLayer layer;
    layer.xOffset = 20;
    struct Pixel {
        float x;
        bool on;
        int32_t cell;
    };
    for (Pixel p : {Pixel{120, true, 0}, Pixel{279.9f, true, 9}, Pixel{280, false, -1}, Pixel{119, false, -1}}) {
        int32_t cx = -1, cy = -1;
        EXPECT_EQ(Tilemap_PixelToCell(&map, &layer, 16, 16, p.x, 3, &cx, &cy), p.on) << p.x;
        EXPECT_EQ(cx, p.cell) << p.x;
    }
}

TEST_F(Layers, TileBatchesFillBlocksOf32)
{
    CRoomData* room = world.room;
    CRoomLayer* layer = Checked("Layer_CreateNamed", Layer_CreateNamed, room, 0, "batch");
    auto* batch = static_cast<CTileBatchElement*>(Layer_TakeElement(LAYER_ELEMENT_TILE_BATCH));
    const int32_t n = 33;
    size_t head = sizeof(LegacyTileList) + sizeof(LegacyTileRecord*) * n;
    auto* block = static_cast<uint8_t*>(KW_ALLOC(head + sizeof(LegacyTileRecord) * n));
    auto* list = reinterpret_cast<LegacyTileList*>(block);
    list->count = n;
    list->tiles = reinterpret_cast<LegacyTileRecord**>(block + sizeof(LegacyTileList));
    auto* records = reinterpret_cast<LegacyTileRecord*>(block + head);
    for (int32_t i = 0; i < n; ++i) {
        records[i] = LegacyTileRecord{i, 2 * i, 1, 0, 0, 16, 16, 0, i, 1, 1, 0x80FF0000u};
        list->tiles[i] = &records[i];
    }
    batch->tiles = list;
    batch->name = layer->name;
    Checked("Layer_InsertElement", Layer_InsertElement, room, layer, batch, true);
    ASSERT_TRUE(batch->built);
    ASSERT_EQ(batch->blockCount, 2);
    EXPECT_EQ(batch->blocksHead->used, 32);
    EXPECT_EQ(batch->blocksTail->used, 1);
    EXPECT_EQ(batch->blocksTail->slots[0].x, 32.0f);
    EXPECT_EQ(batch->blocksHead->slots[1].blend, 0xFF0000u);
    EXPECT_NEAR(batch->blocksHead->slots[1].alpha, 128.0 / 255.0, 1e-6);

    CRoomData copy;
    Checked("Layer_CopyRoomLayers", Layer_CopyRoomLayers, &copy, room);
    auto* copied = static_cast<CTileBatchElement*>(Layer_FindById(&copy, layer->id)->elementsHead);
    EXPECT_TRUE(copied->built);
    EXPECT_EQ(copied->blockCount, 2);
    EXPECT_EQ(copied->tiles->tiles[32]->x, 32);
    EXPECT_NE(copied->tiles, batch->tiles);
    // A batch copy keeps its id, not its name or tile count.
    EXPECT_EQ(copied->id, batch->id);
    EXPECT_EQ(copied->name, nullptr);
    EXPECT_EQ(copied->tileCount, 0);
    Checked("Layer_ReleaseRoom", Layer_ReleaseRoom, &copy);

    // Packed blocks without a tile list are copied too.
    KW_FREE(batch->tiles);
    batch->tiles = nullptr;
    CRoomData blocksOnly;
    Checked("Layer_CopyRoomLayers", Layer_CopyRoomLayers, &blocksOnly, room);
    copied = static_cast<CTileBatchElement*>(Layer_FindById(&blocksOnly, layer->id)->elementsHead);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->tiles, nullptr);
    EXPECT_EQ(copied->blockCount, 2);
    EXPECT_EQ(copied->blocksTail->slots[0].x, 32.0f);
    Checked("Layer_ReleaseRoom", Layer_ReleaseRoom, &blocksOnly);

    Checked("Layer_UnbuildElement", Layer_UnbuildElement, batch);
    EXPECT_EQ(batch->blockCount, 0);
    EXPECT_FALSE(batch->built);
}

TEST_F(Layers, CopiesReverseElementsDropMasksAndDynamicFlags)
{
    CRoomData* room = world.room;
    CRoomLayer* layer = Checked("Layer_CreateNamed", Layer_CreateNamed, room, 0, "tiles");
    Checked("Layer_InsertElement", Layer_InsertElement, room, layer, Tile(1), false);
    Checked("Layer_InsertElement", Layer_InsertElement, room, layer, Tile(2), false);
    auto* map = static_cast<CTilemapElement*>(Layer_TakeElement(LAYER_ELEMENT_TILEMAP));
    map->width = 2;
    map->height = 1;
    map->cells = static_cast<TileWord*>(KW_ALLOC(2 * sizeof(TileWord)));
    map->cells[0] = 7;
    map->cells[1] = 9;
    map->mask = 0xFF;
    Checked("Layer_InsertElement", Layer_InsertElement, room, layer, map, false);
    // Made for what goes on it (an empty one goes).
    const int32_t onDynamic =
        Checked("Layer_InsertElementAtDepth", Layer_InsertElementAtDepth, room, 40, Tile(3), false, true);
    CRoomLayer* dynamic = nullptr;
    Layer_FindElement(room, onDynamic, &dynamic);
    std::vector<int32_t> source = ElementIds(layer);

    CRoomData once, twice;
    Checked("Layer_CopyRoomLayers", Layer_CopyRoomLayers, &once, room);
    Checked("Layer_CopyRoomLayers", Layer_CopyRoomLayers, &twice, &once);
    CRoomLayer* onceLayer = Layer_FindById(&once, layer->id);
    std::vector<int32_t> reversed(source.rbegin(), source.rend());
    EXPECT_EQ(ElementIds(onceLayer), reversed);
    EXPECT_EQ(ElementIds(Layer_FindById(&twice, layer->id)), source);
    EXPECT_STREQ(onceLayer->name, "tiles");
    EXPECT_NE(onceLayer->name, layer->name);
    EXPECT_FALSE(Layer_FindById(&once, dynamic->id)->dynamic);

    auto* mapCopy = static_cast<CTilemapElement*>(Layer_FindElement(&once, map->id, nullptr));
    ASSERT_NE(mapCopy, nullptr);
    EXPECT_EQ(mapCopy->mask, 0x7FFFFFFFu);
    ASSERT_NE(mapCopy->cells, map->cells);
    EXPECT_EQ(mapCopy->cells[1], 9u);
    Checked("Layer_ReleaseRoom", Layer_ReleaseRoom, &once);
    Checked("Layer_ReleaseRoom", Layer_ReleaseRoom, &twice);
}

TEST_F(Layers, ARoomEntryCarriesItsLayersAndTheInstancesAfterThem)
{
    CRoomData* room = world.room;
    CRoomLayer* layer = Checked("Layer_CreateNamed", Layer_CreateNamed, room, 30, "scenery");
    auto* sprite = static_cast<CSpriteElement*>(Layer_TakeElement(LAYER_ELEMENT_SPRITE));
    sprite->angle = 90;
    Checked("Layer_InsertElement", Layer_InsertElement, room, layer, sprite, false);
    const int32_t object = world.AddObject(-1, -1, 50);
    CInstance* instance = Checked("RoomInstances_Create", RoomInstances_Create, room, 0, 0, object);
    instance->x = 12;

    MemoryBuffer buffer;
    Checked("SaveToBuffer", &CRoomData::SaveToBuffer, room, &buffer);
    buffer.Rewind();
    auto* loaded = new CRoomData();
    Checked("LoadFromBuffer", &CRoomData::LoadFromBuffer, loaded, &buffer, false);

    CRoomLayer* back = Layer_FindById(loaded, layer->id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->depth, 30);
    ASSERT_EQ(back->elementCount, 1);
    EXPECT_EQ(static_cast<CSpriteElement*>(back->elementsHead)->angle, 90.0f);
    // The instance list after the layers is read in step.
    ASSERT_EQ(loaded->activeCount, 1);
    EXPECT_EQ(loaded->activeHead->x, 12.0f);
    EXPECT_EQ(buffer.position, buffer.bytes.size());
    Checked("Layer_ReleaseRoom", Layer_ReleaseRoom, loaded);
    Checked("the loaded room deleted", [&] { delete loaded; });
}

TEST_F(Layers, SavedLayersReadBackWithFreshIdsAndWithoutAnimationState)
{
    CRoomData* room = world.room;
    CRoomLayer* layer = Checked("Layer_CreateNamed", Layer_CreateNamed, room, 30, "saved");
    layer->xOffset = 4.5f;
    layer->endScript = 2;
    CTileElement* tile = Tile(9);
    tile->reserved = 1.5f;
    tile->blend = 0x123456;
    Checked("Layer_InsertElement", Layer_InsertElement, room, layer, tile, false);
    auto* sprite = static_cast<CSpriteElement*>(Layer_TakeElement(LAYER_ELEMENT_SPRITE));
    sprite->imageIndex = 3;
    sprite->angle = 45;
    Checked("Layer_InsertElement", Layer_InsertElement, room, layer, sprite, false);
    auto* map = static_cast<CTilemapElement*>(Layer_TakeElement(LAYER_ELEMENT_TILEMAP));
    map->width = 2;
    map->height = 2;
    map->cells = static_cast<TileWord*>(KW_ALLOC(4 * sizeof(TileWord)));
    for (uint32_t i = 0; i < 4; ++i) map->cells[i] = i | TILE_FLIP;
    map->mask = 0xFF;
    Checked("Layer_InsertElement", Layer_InsertElement, room, layer, map, false);
    // A map of 3 x 0 cells keeps its size.
    auto* flat = static_cast<CTilemapElement*>(Layer_TakeElement(LAYER_ELEMENT_TILEMAP));
    flat->width = 3;
    Checked("Layer_InsertElement", Layer_InsertElement, room, layer, flat, false);
    auto* background = static_cast<CBackgroundElement*>(Layer_TakeElement(LAYER_ELEMENT_BACKGROUND));
    background->settings = static_cast<CLayerBackground*>(KW_ALLOC(sizeof(CLayerBackground)));
    *background->settings = CLayerBackground{};
    background->settings->imageSpeed = 0.5f;
    Checked("Layer_InsertElement", Layer_InsertElement, room, layer, background, false);
    int32_t tileId = tile->id;

    MemoryBuffer buffer;
    Checked("Layer_SaveToBuffer", Layer_SaveToBuffer, layer, &buffer);
    // The saved-state check passes the record exactly as it was written, and
    // refuses it cut anywhere.
    {
        save_io::SaveCursor whole(buffer.bytes.data(), buffer.bytes.size());
        EXPECT_TRUE(Layer_WalkRecord(&whole));
        EXPECT_EQ(whole.Left(), 0u);
        for (size_t cut = 0; cut < buffer.bytes.size(); ++cut) {
            save_io::SaveCursor part(buffer.bytes.data(), cut);
            ASSERT_FALSE(Layer_WalkRecord(&part)) << cut;
        }
    }
    CRoomData loaded;
    buffer.Rewind();
    ASSERT_TRUE(Checked("Layer_ReadFromBuffer", Layer_ReadFromBuffer, &loaded, &buffer));
    CRoomLayer* back = Layer_FindById(&loaded, layer->id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->depth, 30);
    EXPECT_EQ(back->xOffset, 4.5f);
    EXPECT_EQ(back->endScript, 2);
    EXPECT_EQ(back->elementCount, 5);
    int32_t kinds = 0, flatMaps = 0;
    for (CLayerElement* e = back->elementsHead; e; e = e->next) {
        EXPECT_GT(e->id, tileId);   // fresh ids, found through the map
        EXPECT_EQ(Layer_FindElement(&loaded, e->id, nullptr), e);
        kinds |= 1 << e->kind;
        if (e->kind == LAYER_ELEMENT_SPRITE) {
            EXPECT_EQ(static_cast<CSpriteElement*>(e)->imageIndex, 0.0f);
            EXPECT_EQ(static_cast<CSpriteElement*>(e)->angle, 45.0f);
        } else if (e->kind == LAYER_ELEMENT_TILE) {
            EXPECT_EQ(static_cast<CTileElement*>(e)->reserved, 1.5f);
            EXPECT_EQ(static_cast<CTileElement*>(e)->blend, 0x123456u);
        } else if (e->kind == LAYER_ELEMENT_TILEMAP && static_cast<CTilemapElement*>(e)->height == 0) {
            EXPECT_EQ(static_cast<CTilemapElement*>(e)->width, 3);
            ++flatMaps;
        } else if (e->kind == LAYER_ELEMENT_TILEMAP) {
            auto* m = static_cast<CTilemapElement*>(e);
            EXPECT_EQ(m->mask, 0xFFu);
            EXPECT_EQ(m->cells[3], 3u | TILE_FLIP);
        } else if (e->kind == LAYER_ELEMENT_BACKGROUND) {
            EXPECT_EQ(static_cast<CBackgroundElement*>(e)->settings->imageSpeed, 0.5f);
        }
    }
    EXPECT_EQ(kinds, (1 << LAYER_ELEMENT_SPRITE) | (1 << LAYER_ELEMENT_TILE) | (1 << LAYER_ELEMENT_TILEMAP) |
                         (1 << LAYER_ELEMENT_BACKGROUND));
    EXPECT_EQ(flatMaps, 1);

    // A record cut short reports it instead of reading past its end.
    buffer.bytes.resize(buffer.bytes.size() - 8);
    buffer.Rewind();
    CRoomData cut;
    EXPECT_FALSE(Checked("Layer_ReadFromBuffer", Layer_ReadFromBuffer, &cut, &buffer));
    Checked("Layer_ReleaseRoom", Layer_ReleaseRoom, &loaded);
    Checked("Layer_ReleaseRoom", Layer_ReleaseRoom, &cut);
}

// ---- Layer records of the archive ----------------------------------------------------------

class ArchiveLayers : public testing::Test {
protected:
    void SetUp() override { Assets_Install(); }   // sprites load, for stretched backgrounds
    void TearDown() override
    {
        ExpectRoomsHold("the test");  // as the fixture above
        TestArchive_Unload();
    }

    static ArchiveDescription WithLayers()
    {
        ArchiveDescription d = TestArchive_Basic();
        d.header.major = 2;   // layers mode
        SpriteDescription sprite;
        sprite.name = "spr_sky";
        sprite.frames.push_back(ImageDescription{64, 32, std::vector<uint32_t>(64 * 32, 0xFF0000FFu)});
        d.sprites.push_back(sprite);
        const int32_t skySprite = int32_t(d.sprites.size()) - 1;
        RoomDescription& r = *d.rooms[0];
        r.width = 1920;
        r.height = 1080;
        r.flags = 2u << 16;
        RoomLayerDescription sky;
        sky.name = "Background";
        sky.id = 7;
        sky.type = 1;
        sky.depth = 1000;
        sky.backgroundSprite = skySprite;
        sky.stretch = true;
        sky.backgroundColour = 0x80112233u;
        RoomLayerDescription assets;
        assets.name = "Assets";
        assets.id = 12;
        assets.type = 3;
        assets.depth = 0;
        assets.tiles = {RoomLayerTileDescription{1, 2}, RoomLayerTileDescription{3, 4}};
        assets.sprites = {RoomLayerSpriteDescription{"S", 0, 5, 6}, RoomLayerSpriteDescription{"T", 0, 7, 8}};
        RoomLayerDescription ground;
        ground.name = "Ground";
        ground.id = 3;
        ground.type = 4;
        ground.depth = 100;
        ground.tileSet = 0;
        ground.mapWidth = 3;
        ground.mapHeight = 2;
        ground.cells = {1, 2, 3, 4 | TILE_MIRROR, 5, 6};
        RoomLayerDescription actors;
        actors.name = "Instances";
        actors.id = 20;
        actors.type = 2;
        actors.depth = -10;
        actors.instanceIds = {100001};
        r.instances = {{10, 20, 0, 100001, -1}};
        r.layers = {sky, assets, ground, actors};
        return d;
    }
};

TEST_F(ArchiveLayers, RoomLayersLoadSortedWithTheirElements)
{
    ArchiveDescription d = WithLayers();
    // A tilemap of 0 x 3 cells.
    d.rooms[0]->layers.push_back(RoomLayerDescription{.name = "Flat", .id = 30, .type = 4, .depth = 2000,
                                                      .instanceIds = {}, .tiles = {}, .sprites = {},
                                                      .tileSet = 0, .mapWidth = 0, .mapHeight = 3, .cells = {}});
    ASSERT_TRUE(Checked("TestArchive_Load", [&] { return TestArchive_Load(d); }).walk) << Archive_LastFault();
    ASSERT_TRUE(LayersMode);
    CRoomData* room = Room_Get(0);
    ASSERT_NE(room->layers, nullptr);
    EXPECT_EQ(LayerIds(room), (std::vector<int32_t>{20, 12, 3, 7, 30}));
    EXPECT_GE(MaxArchiveLayerId, 30);

    // A tilemap of no cells still has its cells, none of them, in the
    // archive: the built-ins find nothing outside its grid and report nothing
    // (it is no "0 by 0" map without cells). The room as it is played copies
    // it into new cells, none of them, so it has none: there it answers as a
    // map made of no cells by layer_tilemap_create does.
    {
        if (Code_Function_Find("tilemap_get") < 0) Layers_RegisterBuiltins();
        const bool savedHeadless = HeadlessMode;
        HeadlessMode = true;
        auto call = [](const char* name, std::initializer_list<Val> args) {
            return Checked(name, [&] { return Builtins_CallNamed(nullptr, nullptr, name, args); });
        };
        struct Answers {
            double get, set;
            std::string runner, game;
        };
        auto ask = [&](const Val& map) {
            ConsoleCapture console;
            Answers a;
            a.get = call("tilemap_get", {map, 0, 0}).Real();
            a.set = call("tilemap_set", {map, 1, 0, 0}).Real();
            call("tilemap_clear", {map, 5});
            call("draw_tilemap", {map, 0, 0});
            a.runner = console.Runner();
            a.game = console.Game();
            return a;
        };

        call("layer_set_target_room", {0});
        const Answers record = ask(call("layer_tilemap_get_id", {"Flat"}));
        call("layer_reset_target_room", {});
        EXPECT_EQ(record.get, -1);
        EXPECT_EQ(record.set, 0);   // false
        EXPECT_EQ(record.runner, "");
        EXPECT_EQ(record.game, "");

        CRoomData* savedActive = ActiveRoom;
        auto* played = Checked("an entry", [&] {
            auto* entered = new CRoomData();
            entered->AssignFrom(room, true);
            ActiveRoom = entered;
            return entered;
        });
        const Val playedFlat = call("layer_tilemap_get_id", {"Flat"});
        EXPECT_GE(playedFlat.Real(), 0);
        const Val made = call("layer_tilemap_create", {"Flat", 0, 0, 0, 0, 3});
        for (const auto& [what, map] : {std::pair{"played copy", playedFlat}, std::pair{"made of no cells", made}}) {
            SCOPED_TRACE(what);
            const Answers a = ask(map);
            EXPECT_EQ(a.get, -1);
            EXPECT_EQ(a.set, 0);
            EXPECT_EQ(a.runner, "tilemap_set() - tilemap is 0 by 0, not setting anything\n");
            EXPECT_EQ(a.game, "ERROR!!! :: tilemap_get() - tilemap element corrupted\n"
                              "ERROR!!! :: tilemap_clear() - tilemap element corrupted\n"
                              "ERROR!!! :: draw_tilemap() - tilemap element corrupted\n");
        }
        Checked("a leave", [&] {
            ActiveRoom = savedActive;
            delete played;
        });
        HeadlessMode = savedHeadless;
    }

    CRoomLayer* sky = Layer_FindByName(room, "background");
    ASSERT_NE(sky, nullptr);
    auto* bg = static_cast<CBackgroundElement*>(sky->elementsHead);
    ASSERT_EQ(bg->kind, LAYER_ELEMENT_BACKGROUND);
    EXPECT_EQ(bg->settings->xScale, 30.0f);
    EXPECT_EQ(bg->settings->yScale, 33.75f);
    EXPECT_EQ(bg->settings->blend, 0x112233u);
    EXPECT_NEAR(bg->settings->alpha, 128.0f / 255.0f, 1e-6);

    // Type 3: the sprites reversed, then the tiles reversed.
    CRoomLayer* assets = Layer_FindById(room, 12);
    std::vector<std::string> order;
    for (CLayerElement* e = assets->elementsHead; e; e = e->next) {
        if (e->kind == LAYER_ELEMENT_SPRITE) order.push_back(e->name);
        else order.push_back(static_cast<CTileElement*>(e)->x == 1 ? "A" : "B");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"T", "S", "B", "A"}));

    auto* map = static_cast<CTilemapElement*>(Layer_FindById(room, 3)->elementsHead);
    ASSERT_EQ(map->kind, LAYER_ELEMENT_TILEMAP);
    EXPECT_EQ(map->width, 3);
    EXPECT_EQ(map->cells[3], 4u | TILE_MIRROR);
    EXPECT_TRUE(Archive_ContainsPointer(map->cells));

    // Entering: the played copy owns its cells and binds the placed instance.
    Layers_InstallServices();
    CRoomData* saved = ActiveRoom;
    auto* played = Checked("an entry", [&] {
        auto* entered = new CRoomData();
        entered->AssignFrom(room, true);
        ActiveRoom = entered;
        Layer_BuildRoomStart(entered);
        return entered;
    });
    CInstance* placed = InstanceIdMap_Get().Find(100001);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->onLayer);
    EXPECT_EQ(placed->layerId, 20);
    EXPECT_NE(LayerScriptInstance, nullptr);
    auto* playedMap = static_cast<CTilemapElement*>(Layer_FindById(played, 3)->elementsHead);
    EXPECT_FALSE(Archive_ContainsPointer(playedMap->cells));
    // Unbound, the room stands midway through being left (the room switch
    // unbinds its elements, then lets it go): it is checked once it is gone.
    Layer_UnbuildRoom(played);
    EXPECT_FALSE(placed->onLayer);
    EXPECT_EQ(LayerScriptInstance, nullptr);
    Checked("a leave", [&] {
        delete played;
        ActiveRoom = saved;
    });
}

TEST_F(ArchiveLayers, WithoutLayerFormatNoLayersAreRead)
{
    ArchiveDescription d = WithLayers();
    d.rooms[0]->flags = 1u << 16;   // version 1: the list is not there
    d.rooms[0]->layers.clear();
    ASSERT_TRUE(Checked("TestArchive_Load", [&] { return TestArchive_Load(d); }).walk) << Archive_LastFault();
    CRoomData* room = Room_Get(0);
    EXPECT_TRUE(!room->layers || room->layers->count == 0);
}

// The layer records are the room's whichever room mode the game header
// chooses: a game without layers mode reads them too, and a placed instance
// stands on its recorded layer at that layer's depth.
TEST_F(ArchiveLayers, WithLayerFormatLayersAreReadInEitherRoomMode)
{
    ArchiveDescription d = WithLayers();
    d.header.major = 1;
    ASSERT_TRUE(Checked("TestArchive_Load", [&] { return TestArchive_Load(d); }).walk) << Archive_LastFault();
    ASSERT_FALSE(LayersMode);
    CRoomData* room = Room_Get(0);
    ASSERT_NE(room->layers, nullptr);
    EXPECT_EQ(LayerIds(room), (std::vector<int32_t>{20, 12, 3, 7}));
    // Entered as the room switch enters it: the copy is the played room.
    CRoomData* saved = ActiveRoom;
    auto* played = Checked("an entry", [&] {
        auto* entered = new CRoomData();
        entered->AssignFrom(room, true);
        ActiveRoom = entered;
        return entered;
    });
    EXPECT_EQ(LayerIds(played), (std::vector<int32_t>{20, 12, 3, 7}));
    CInstance* placed = InstanceIdMap_Get().Find(100001);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->onLayer);
    EXPECT_EQ(placed->layerId, 20);
    EXPECT_EQ(placed->depth, -10.0f);
    Checked("a leave", [&] {
        delete played;
        ActiveRoom = saved;
    });
}

// A room background slot of a game without layers stretches over the room as
// its layer background does: by the size of the game's own background.
TEST_F(ArchiveLayers, StretchedRoomBackgroundsTakeTheirBackgroundsSize)
{
    ArchiveDescription d = TestArchive_Basic();
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t w = i == 3 ? 480 : 8, h = i == 3 ? 540 : 8;
        d.backgrounds.push_back(BackgroundDescription{"bg" + std::to_string(i),
                                                      ImageDescription{w, h, std::vector<uint32_t>(size_t(w * h))}});
    }
    RoomDescription& r = *d.rooms[0];
    r.width = 1920;
    r.height = 1080;
    r.backgrounds[0] = {1, 0, 3, 0, 0, 1, 1, 0, 0, 1};
    r.backgrounds[1] = {1, 0, 3, 0, 0, 1, 1, 0, 0, 0};  // not stretched
    r.backgrounds[2] = {1, 0, 9, 0, 0, 1, 1, 0, 0, 1};  // no such background
    ASSERT_TRUE(Checked("TestArchive_Load", [&] { return TestArchive_Load(d); }).walk) << Archive_LastFault();
    CRoomData* room = Room_Get(0);
    EXPECT_FLOAT_EQ(room->backgrounds[0]->xScale, 4.0f);
    EXPECT_FLOAT_EQ(room->backgrounds[0]->yScale, 2.0f);
    EXPECT_FLOAT_EQ(room->backgrounds[1]->xScale, 1.0f);
    EXPECT_FLOAT_EQ(room->backgrounds[2]->xScale, 1.0f);
}

}  // namespace
