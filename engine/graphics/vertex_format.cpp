#include "engine/graphics/vertex_format.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/hash.h"
#include "engine/base/memory_manager.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/device_globals.h"
#include "engine/graphics/vertex_buffers.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/builtin_registry.h"
#include "engine/runtime/error.h"

namespace {

VertexLayout* building = nullptr;
int32_t nextBit = 0;
int32_t idCounter = 0;
VertexLayout* lookupCache = nullptr;

Hash<VertexLayout>& Map()
{
    static Hash<VertexLayout>* map = new Hash<VertexLayout>(128);
    return *map;
}

int32_t ComponentCount(int32_t type)
{
    switch (type) {
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    default: return 1;
    }
}

void DeleteLayout(VertexLayout* layout)
{
    VertexLayout_ReleaseDecl(layout);
    if (layout->elements) MemoryManager_FreeBlock(layout->elements);
    layout->elements = nullptr;
}

// The plain element-adding built-ins share their checks.
void AddElement(const char* name, int32_t type, int32_t usage)
{
    char message[128];
    if (!building) {
        std::snprintf(message, sizeof message, "%s(): haven't started a new format.", name);
        Error_ReportRuntime(message, false);
        return;
    }
    if (nextBit == 0) {
        std::snprintf(message, sizeof message, "%s(): Too many elements", name);
        Error_ReportRuntime(message, false);
        return;
    }
    VertexLayout_AddElement(building, type, usage, nextBit);
    nextBit = static_cast<int32_t>(static_cast<uint32_t>(nextBit) << 1);
}

void F_VertexFormatBegin(RValue& result, CInstance*, CInstance*, int argc, RValue*)
{
    result = Value_Real(-1.0);
    if (argc != 0) {
        Error_ReportRuntime("vertex_format_begin(): Illegal argument count", false);
        return;
    }
    if (building) {
        Error_ReportRuntime("vertex_format_begin(): Can't start a new format, still creating another one.", false);
        return;
    }
    building = new VertexLayout{};
    nextBit = 1;
}

void F_VertexFormatDelete(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    auto id = static_cast<int32_t>(VTGU32(args, 0));
    Batch_Submit();
    VertexLayout* layout = Map().Find(id);
    if (!layout) return;
    VertexLayout_ReleaseDecl(layout);
    if (lookupCache == layout) lookupCache = nullptr;
    if (layout->elements) MemoryManager_FreeBlock(layout->elements);
    layout->elements = nullptr;
    Map().Delete(id, HASH_DISPOSE_DELETE);
}

void F_VertexFormatEnd(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    if (!building) {
        Error_ReportRuntime("vertex_format_end(): Can't end format, you haven't started one yet.", false);
        return;
    }
    VertexLayout* layout = building;
    building = nullptr;
    nextBit = 0;
    layout->id = idCounter++ | VERTEX_LAYOUT_ID_BIT;
    Map().Insert(layout->id, layout);
    VertexLayout_CreateDecl(layout);
    result = Value_Real(layout->id);
}

void F_AddPosition(RValue&, CInstance*, CInstance*, int, RValue*) { AddElement("vertex_format_add_position", 2, 1); }
void F_AddPosition3d(RValue&, CInstance*, CInstance*, int, RValue*) { AddElement("vertex_format_add_position_3d", 3, 1); }
void F_AddColour(RValue&, CInstance*, CInstance*, int, RValue*) { AddElement("vertex_format_add_colour", 5, 2); }
void F_AddNormal(RValue&, CInstance*, CInstance*, int, RValue*) { AddElement("vertex_format_add_normal", 3, 3); }
void F_AddTexcoord(RValue&, CInstance*, CInstance*, int, RValue*) { AddElement("vertex_format_add_textcoord", 2, 4); }

void F_AddCustom(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    int32_t type = VTGI32(args, 0);
    int32_t usage = VTGI32(args, 1);
    if (type < 1 || type > 6) {
        Error_ReportRuntime("vertex_format_add_custom(): illegal types", false);
        return;
    }
    if (usage < 1 || usage > 14) {
        Error_ReportRuntime("vertex_format_add_custom(): illegal usage", false);
        return;
    }
    // Unlike the other adds this one is not given checks of its own; the same
    // checks keep it from writing into nothing.
    AddElement("vertex_format_add_custom", type, usage);
}

}  // namespace

int32_t VertexElementType_Size(int32_t type)
{
    switch (type) {
    case 1: return 4;
    case 2: return 8;
    case 3: return 12;
    case 4: return 16;
    case 5: return 4;
    case 6: return 4;
    default: return 0;
    }
}

VertexLayout* VertexLayout_Find(int32_t id)
{
    if (lookupCache && lookupCache->id == id) return lookupCache;
    lookupCache = Map().Find(id);
    return lookupCache;
}

void VertexLayout_AddElement(VertexLayout* layout, int32_t type, int32_t usage, int32_t bit)
{
    size_t bytes = sizeof(VertexLayoutElement) * static_cast<size_t>(layout->elementCount + 1);
    auto* grown = static_cast<VertexLayoutElement*>(MemoryManager_AllocBlock(bytes, __FILE__, __LINE__, true));
    if (layout->elements) {
        std::memcpy(grown, layout->elements, sizeof(VertexLayoutElement) * static_cast<size_t>(layout->elementCount));
        MemoryManager_FreeBlock(layout->elements);
    }
    layout->elements = grown;
    layout->elements[layout->elementCount++] = VertexLayoutElement{layout->vertexSize, type, usage, bit};
    layout->elementMask |= static_cast<uint32_t>(bit);
    layout->vertexSize += VertexElementType_Size(type);
    layout->usageMask |= 1u << usage;
}

void VertexLayout_CreateDecl(VertexLayout* layout)
{
    if (!GfxDevice) return;
    static const uint8_t Types[7] = {0, DEVDECLTYPE_FLOAT1, DEVDECLTYPE_FLOAT2, DEVDECLTYPE_FLOAT3,
                                     DEVDECLTYPE_FLOAT4, DEVDECLTYPE_D3DCOLOR, DEVDECLTYPE_UBYTE4};
    static const uint8_t Usages[15] = {0,
                                       DEVDECLUSAGE_POSITION,
                                       DEVDECLUSAGE_COLOR,
                                       DEVDECLUSAGE_NORMAL,
                                       DEVDECLUSAGE_TEXCOORD,
                                       DEVDECLUSAGE_BLENDWEIGHT,
                                       DEVDECLUSAGE_BLENDINDICES,
                                       DEVDECLUSAGE_PSIZE,
                                       DEVDECLUSAGE_TANGENT,
                                       DEVDECLUSAGE_BINORMAL,
                                       DEVDECLUSAGE_TESSFACTOR,
                                       DEVDECLUSAGE_POSITIONT,
                                       DEVDECLUSAGE_FOG,
                                       DEVDECLUSAGE_DEPTH,
                                       DEVDECLUSAGE_SAMPLE};
    size_t bytes = sizeof(DeviceVertexElement) * static_cast<size_t>(layout->elementCount + 1);
    auto* elements = static_cast<DeviceVertexElement*>(MemoryManager_AllocBlock(bytes, __FILE__, __LINE__, true));
    for (int32_t i = 0; i < layout->elementCount; ++i) {
        const VertexLayoutElement& e = layout->elements[i];
        uint8_t index = 0;
        for (int32_t j = 0; j < i; ++j)
            if (layout->elements[j].usage == e.usage) ++index;
        elements[i] = DeviceVertexElement{0, static_cast<uint16_t>(e.offset),
                                          e.type >= 1 && e.type <= 6 ? Types[e.type] : uint8_t{DEVDECLTYPE_UNUSED},
                                          0, e.usage >= 1 && e.usage <= 14 ? Usages[e.usage] : uint8_t{0}, index};
    }
    elements[layout->elementCount] = DeviceVertexElement{0xFF, 0, DEVDECLTYPE_UNUSED, 0, 0, 0};
    layout->declaration = GfxDevice->CreateVertexDeclaration(elements);
    if (!layout->declaration) RunnerConsole->Print("Could not create native vertex format\n");
    MemoryManager_FreeBlock(elements);
}

void VertexLayout_ReleaseDecl(VertexLayout* layout)
{
    delete layout->declaration;
    layout->declaration = nullptr;
}

void VertexLayout_SwapEndian(VertexLayout* layout, uint8_t* data, int32_t count, int32_t offset, int32_t size,
                             bool wrap)
{
    // Mend beside the null data: no layout, or one without elements (vertex
    // size 0), has nothing to reverse; the counts below would read through
    // null or divide by that size.
    if (!data || !layout || layout->vertexSize <= 0 || (size < 0 && wrap)) return;
    int32_t stride = layout->vertexSize;
    bool wrapping = false;
    if (size >= 0) {
        if (wrap) {
            if (count * stride > size) count = size / stride;
            if (offset + count * stride > size) wrapping = true;
        } else if (offset + count * stride > size) {
            count = (size - offset) / stride;
        }
    }
    if (wrapping) offset %= size;
    for (int32_t v = 0; v < count; ++v) {
        for (int32_t e = 0; e < layout->elementCount; ++e) {
            const VertexLayoutElement& element = layout->elements[e];
            for (int32_t c = 0; c < ComponentCount(element.type); ++c) {
                int32_t at = offset + element.offset + c * 4;
                if (wrapping) {
                    uint8_t* b[4];
                    for (int32_t k = 0; k < 4; ++k) b[k] = data + (at + k) % size;
                    uint8_t t0 = *b[0], t1 = *b[1];
                    *b[0] = *b[3], *b[1] = *b[2], *b[2] = t1, *b[3] = t0;
                } else {
                    uint8_t* p = data + at;
                    uint8_t t0 = p[0], t1 = p[1];
                    p[0] = p[3], p[1] = p[2], p[2] = t1, p[3] = t0;
                }
            }
        }
        offset = wrapping ? (offset + stride) % size : offset + stride;
    }
}

void VertexLayout_FreeAll()
{
    Batch_Submit();
    // Mend: a vertex buffer lives until it is deleted, also into the next
    // game of the process, and is drawn in its format: freeing that format
    // made the next game's vertex_submit of a kept buffer the fatal "vertex
    // format invalid" (and left one being written pointing at freed memory).
    // Such a format stays; only its declaration goes with the device, and the
    // next device is given one again.
    std::vector<int32_t> unused;
    HashIterator<VertexLayout> it;
    for (VertexLayout* layout = Map().FirstEntry(it); layout; layout = Map().NextEntry(it)) {
        VertexLayout_ReleaseDecl(layout);
        if (!VertexBuilder_UsesFormat(layout->id)) unused.push_back(layout->id);
    }
    for (int32_t id : unused) {
        DeleteLayout(Map().Find(id));
        Map().Delete(id, HASH_DISPOSE_DELETE);
    }
    lookupCache = nullptr;
    // The construction state is the process's: a format left unfinished is
    // still being made in the next game.
}

void VertexLayout_CreateMissingDecls()
{
    HashIterator<VertexLayout> it;
    for (VertexLayout* layout = Map().FirstEntry(it); layout; layout = Map().NextEntry(it))
        if (!layout->declaration) VertexLayout_CreateDecl(layout);
}

void VertexLayoutMap_Clear(int32_t kind)
{
    if (kind == HASH_DISPOSE_DELETE) {
        HashIterator<VertexLayout> it;
        for (VertexLayout* layout = Map().FirstEntry(it); layout; layout = Map().NextEntry(it)) DeleteLayout(layout);
    }
    Map().Clear(kind);
    lookupCache = nullptr;
}

VertexLayout* VertexLayout_UnderConstruction()
{
    return building;
}

void VertexLayout_RegisterBuiltins()
{
    Code_Function_Register("vertex_format_begin", F_VertexFormatBegin, 0, 0);
    Code_Function_Register("vertex_format_delete", F_VertexFormatDelete, 1, 0);
    Code_Function_Register("vertex_format_end", F_VertexFormatEnd, 0, 0);
    Code_Function_Register("vertex_format_add_position", F_AddPosition, 0, 0);
    Code_Function_Register("vertex_format_add_position_3d", F_AddPosition3d, 0, 0);
    Code_Function_Register("vertex_format_add_colour", F_AddColour, 0, 0);
    Code_Function_Register("vertex_format_add_color", F_AddColour, 0, 0);
    Code_Function_Register("vertex_format_add_normal", F_AddNormal, 0, 0);
    Code_Function_Register("vertex_format_add_textcoord", F_AddTexcoord, 0, 0);
    Code_Function_Register("vertex_format_add_texcoord", F_AddTexcoord, 0, 0);
    Code_Function_Register("vertex_format_add_custom", F_AddCustom, 2, 0);
}
