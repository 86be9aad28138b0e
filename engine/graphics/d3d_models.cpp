#include "engine/graphics/d3d_models.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "engine/assets/texture.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/recorded_geometry.h"

namespace {

// The model table: ids are indices; a destroyed model leaves a null slot.
Model3D** ModelTable = nullptr;
int32_t ModelCount = 0;
int32_t ModelCapacity = 0;

void Unlink(Model3D* model, RecordedGeometry* record)
{
    if (record->previous) record->previous->next = record->next;
    else model->head = record->next;
    if (record->next) record->next->previous = record->previous;
    else model->tail = record->previous;
    --model->recordCount;
}

void FreeRecordings(Model3D* model)
{
    while (RecordedGeometry* record = model->head) {
        Unlink(model, record);
        RecordedGeometry_Delete(record);
    }
}

int32_t RoundKind(float f)
{
    // Mend: NaN and kinds beyond the integers have no integer to round to
    // (the conversion is undefined); they draw nothing, as every kind outside
    // 1..6 does.
    if (!(f > -1e6f && f < 1e6f)) return 0;
    return static_cast<int32_t>(std::nearbyint(f));
}

// Replays one command; true when it makes draw-coloured vertices.
bool Replay(const ModelCommand& c, TextureValue texture)
{
    const ModelValue* v = c.value;
    switch (c.kind) {
    case 0: Prim_Begin(RoundKind(v[0].f), texture); return false;
    case 1: Prim_End(); return false;
    case 2: Prim_Vertex(v[0].f, v[1].f, v[2].f); return true;
    case 3: Prim_VertexColour(v[0].f, v[1].f, v[2].f, uint32_t(v[3].i), v[4].f); return false;
    case 4: Prim_VertexTexture(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f); return true;
    case 5: Prim_VertexTextureColour(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, uint32_t(v[5].i), v[6].f); return false;
    case 6: Prim_VertexNormal(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f); return true;
    case 7:
        Prim_VertexNormalColour(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, uint32_t(v[6].i), v[7].f);
        return false;
    case 8: Prim_VertexNormalTexture(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, v[6].f, v[7].f); return true;
    case 9:
        Prim_VertexNormalTextureColour(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, v[6].f, v[7].f,
                                       uint32_t(v[8].i), v[9].f);
        return false;
    case 10: Prim_DrawBlock(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, texture, v[6].f, v[7].f); return true;
    case 11:
        Prim_DrawCylinder(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, texture, v[6].f, v[7].f, v[8].i != 0,
                          v[9].i);
        return true;
    case 12:
        Prim_DrawCone(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, texture, v[6].f, v[7].f, v[8].i != 0, v[9].i);
        return true;
    case 13:
        Prim_DrawEllipsoid(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, texture, v[6].f, v[7].f, v[8].i);
        return true;
    case 14: Prim_DrawWall(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, texture, v[6].f, v[7].f); return true;
    case 15: Prim_DrawFloor(v[0].f, v[1].f, v[2].f, v[3].f, v[4].f, v[5].f, texture, v[6].f, v[7].f); return true;
    default: return false;
    }
}

void Add(int32_t id, int32_t kind, std::initializer_list<float> floats, int32_t intSlot1 = -1, int32_t int1 = 0,
         int32_t intSlot2 = -1, int32_t int2 = 0)
{
    Model3D* model = Model_Get(id);
    if (!model) return;
    ModelValue values[10];
    for (ModelValue& v : values) v.i = 0;
    int32_t slot = 0;
    for (float f : floats) {
        while (slot == intSlot1 || slot == intSlot2) ++slot;
        values[slot++].f = f;
    }
    if (intSlot1 >= 0) values[intSlot1].i = int1;
    if (intSlot2 >= 0) values[intSlot2].i = int2;
    Model3D_AddCommand(model, kind, values);
}

}  // namespace

// ---- Model level ----------------------------------------------------------------

Model3D* Model3D_New()
{
    auto* model = static_cast<Model3D*>(KW_ALLOC(sizeof(Model3D)));
    std::memset(model, 0, sizeof *model);
    return model;
}

void Model3D_AddCommand(Model3D* model, int32_t kind, const ModelValue (&values)[10])
{
    if (model->count == model->capacity) {
        const int32_t capacity = model->capacity ? model->capacity * 2 : 32;
        model->commands = static_cast<ModelCommand**>(
            model->commands
                ? MemoryManager_ResizeBlock(model->commands, sizeof(ModelCommand*) * size_t(capacity), __FILE__,
                                            __LINE__)
                : KW_ALLOC(sizeof(ModelCommand*) * size_t(capacity)));
        model->capacity = capacity;
    }
    auto* command = static_cast<ModelCommand*>(MemoryManager_AllocBlock(sizeof(ModelCommand), __FILE__, __LINE__,
                                                                        false));
    command->kind = kind;
    std::memcpy(command->value, values, sizeof command->value);
    model->commands[model->count++] = command;
}

void Model3D_Clear(Model3D* model)
{
    for (int32_t i = 0; i < model->count; ++i) KW_FREE(model->commands[i]);
    if (model->commands) KW_FREE(model->commands);
    model->commands = nullptr;
    model->count = model->capacity = 0;
    FreeRecordings(model);
}

void Model3D_Destroy(Model3D* model)
{
    if (!model) return;
    Model3D_Clear(model);
    KW_FREE(model);
}

void Model3D_ReleaseBuffers(Model3D* model)
{
    for (RecordedGeometry* r = model->head; r; r = r->next) RecordedGeometry_ReleaseBuffers(r);
}

void Model3D_Draw(Model3D* model, float x, float y, float z, TextureValue texture)
{
    // Values above 16384 are entries but for a valid id: taken for an
    // entry's address, an id past the 16384th would have its page read
    // through it.
    const bool isEntry = TextureValue_IsEntry(texture);
    const bool isId = texture != -1 && !isEntry;
    const auto id = static_cast<int32_t>(texture);
    const uint32_t colour = Prim_DefaultColour();
    for (RecordedGeometry* r = model->head; r; r = r->next) {
        if (r->textureKey != texture) continue;
        const bool good = !isId || (Texture_IsValid(id) && Texture_GetHandle(id) == r->texture);
        if (good) {
            if (r->defaultColour != colour) RecordedGeometry_Recolour(r, colour);
            RecordedGeometry_Draw(r, x, y, z);
            return;
        }
        // The id was freed or now names another texture: record again.
        Unlink(model, r);
        RecordedGeometry_Delete(r);
        break;
    }
    RecordedGeometry* record = RecordedGeometry_New();
    record->defaultColour = colour;
    record->textureKey = texture;
    if (isEntry) record->texture = TextureValue_Handle(texture);
    else if (isId) record->texture = Texture_GetHandle(id);
    record->previous = model->tail;
    if (model->tail) model->tail->next = record;
    else model->head = record;
    model->tail = record;
    ++model->recordCount;

    const TextureValue replayed = isId && !Texture_IsValid(id) ? -1 : texture;
    RecordedGeometry* outer = GeometryRecorder;
    GeometryRecorder = record;
    bool drawColoured = false;
    for (int32_t i = 0; i < model->count; ++i) drawColoured |= Replay(*model->commands[i], replayed);
    if (!drawColoured) record->defaultColour = 0;
    GeometryRecorder = outer;
    RecordedGeometry_Draw(record, x, y, z);
}

// ---- Built-in level -------------------------------------------------------------

int32_t Model_Create()
{
    int32_t id = 0;
    while (id < ModelCount && ModelTable[id]) ++id;
    if (id == ModelCount) {
        if (ModelCount == ModelCapacity) {
            const int32_t capacity = ModelCapacity + 16;
            ModelTable = static_cast<Model3D**>(
                ModelTable ? MemoryManager_ResizeBlock(ModelTable, sizeof(Model3D*) * size_t(capacity), __FILE__,
                                                       __LINE__)
                           : KW_ALLOC(sizeof(Model3D*) * size_t(capacity)));
            ModelCapacity = capacity;
        }
        ++ModelCount;
    }
    ModelTable[id] = Model3D_New();
    return id;
}

Model3D* Model_Get(int32_t id)
{
    return id >= 0 && id < ModelCount ? ModelTable[id] : nullptr;
}

void Model_Destroy(int32_t id)
{
    Model3D* model = Model_Get(id);
    if (!model) return;
    Model3D_Destroy(model);
    ModelTable[id] = nullptr;
}

void Model_Clear(int32_t id)
{
    if (Model3D* model = Model_Get(id)) Model3D_Clear(model);
}

bool Model_Load(int32_t id, const char* path)
{
    Model3D* model = Model_Get(id);
    return model && Model3D_LoadFile(model, path);
}

bool Model_LoadBuffer(int32_t id, int32_t buffer)
{
    Model3D* model = Model_Get(id);
    return model && Model3D_LoadBuffer(model, buffer);
}

bool Model_Save(int32_t id, const char* path)
{
    Model3D* model = Model_Get(id);
    return model && Model3D_SaveFile(model, path);
}

bool Model_SaveBuffer(int32_t id, int32_t buffer)
{
    Model3D* model = Model_Get(id);
    return model && Model3D_SaveBuffer(model, buffer);
}

void Model_Draw(int32_t id, float x, float y, float z, TextureValue texture)
{
    if (Model3D* model = Model_Get(id)) Model3D_Draw(model, x, y, z, texture);
}

void Model_PrimitiveBegin(int32_t id, int32_t kind)
{
    Add(id, 0, {static_cast<float>(kind)});
}

void Model_PrimitiveEnd(int32_t id)
{
    Add(id, 1, {});
}

void Model_Vertex(int32_t id, float x, float y, float z)
{
    Add(id, 2, {x, y, z});
}

void Model_VertexColour(int32_t id, float x, float y, float z, int32_t colour, float alpha)
{
    Add(id, 3, {x, y, z, alpha}, 3, colour);
}

void Model_VertexTexture(int32_t id, float x, float y, float z, float u, float v)
{
    Add(id, 4, {x, y, z, u, v});
}

void Model_VertexTextureColour(int32_t id, float x, float y, float z, float u, float v, int32_t colour, float alpha)
{
    Add(id, 5, {x, y, z, u, v, alpha}, 5, colour);
}

void Model_VertexNormal(int32_t id, float x, float y, float z, float nx, float ny, float nz)
{
    Add(id, 6, {x, y, z, nx, ny, nz});
}

void Model_VertexNormalColour(int32_t id, float x, float y, float z, float nx, float ny, float nz, int32_t colour,
                              float alpha)
{
    Add(id, 7, {x, y, z, nx, ny, nz, alpha}, 6, colour);
}

void Model_VertexNormalTexture(int32_t id, float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    Add(id, 8, {x, y, z, nx, ny, nz, u, v});
}

void Model_VertexNormalTextureColour(int32_t id, float x, float y, float z, float nx, float ny, float nz, float u,
                                     float v, int32_t colour, float alpha)
{
    Add(id, 9, {x, y, z, nx, ny, nz, u, v, alpha}, 8, colour);
}

void Model_Block(int32_t id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat, float vrepeat)
{
    Add(id, 10, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat});
}

void Model_Cylinder(int32_t id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat,
                    float vrepeat, bool closed, int32_t steps)
{
    Add(id, 11, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat}, 8, closed ? 1 : 0, 9, steps);
}

void Model_Cone(int32_t id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat, float vrepeat,
                bool closed, int32_t steps)
{
    Add(id, 12, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat}, 8, closed ? 1 : 0, 9, steps);
}

void Model_Ellipsoid(int32_t id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat,
                     float vrepeat, int32_t steps)
{
    Add(id, 13, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat}, 8, steps);
}

void Model_Wall(int32_t id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat, float vrepeat)
{
    Add(id, 14, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat});
}

void Model_Floor(int32_t id, float x1, float y1, float z1, float x2, float y2, float z2, float hrepeat, float vrepeat)
{
    Add(id, 15, {x1, y1, z1, x2, y2, z2, hrepeat, vrepeat});
}

void Model_FreeAll()
{
    for (int32_t i = 0; i < ModelCount; ++i) Model3D_Destroy(ModelTable[i]);
    if (ModelTable) KW_FREE(ModelTable);
    ModelTable = nullptr;
    ModelCount = ModelCapacity = 0;
}

void Model_ReleaseAllDevice()
{
    for (int32_t i = 0; i < ModelCount; ++i)
        if (ModelTable[i]) Model3D_ReleaseBuffers(ModelTable[i]);
}
