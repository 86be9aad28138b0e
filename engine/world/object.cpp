// Objects and their events: the OBJT loader, the object table and the event
// lookups along parent chains.
#include "engine/world/object.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/hash.h"
#include "engine/base/memory_manager.h"
#include "engine/base/out_of_memory.h"
#include "engine/runtime/error.h"
#include "engine/runtime/event_context.h"
#include "engine/world/archive.h"
#include "engine/world/code.h"
#include "engine/world/descriptor.h"
#include "engine/world/neighbour_services.h"
#include "engine/world/vt_object.h"

int32_t ObjectCount = 0;
uint64_t ObjectEventsGeneration = 1;
bool ObjectTagSeen = false;

namespace {

constexpr int32_t OBJECT_TABLE_BUCKETS = 512;
// Event rows are indexed by subtype: this many entries (128 MB of row) is
// the most an archive's word may ask for.
constexpr int32_t MaxRowSubtype = 1 << 24;
Hash<CObjectDef>* objectTable = nullptr;
// Objects taken out of the table by object_delete while instances or child
// objects may still point at them: kept until the table itself is freed.
std::vector<CObjectDef*> retiredObjects;

// Mend: a negative type is refused as a type above 13 is: the type indexes
// the object's rows, and a negative one would read before the first.
bool ValidEventArguments(int type, int subtype)
{
    if (type < 0 || type >= EVENT_TYPE_COUNT || subtype < 0) {
        Error_ReportRuntime("Invalid event argument", true);
        return false;
    }
    return true;
}

CEvent* PresentEvent(CObjectDef* object, int type, int subtype)
{
    const CEventRow& row = object->events[type];
    if (subtype >= row.count) return nullptr;
    CEvent* e = row.events[subtype];
    return e && e->IsPresent() ? e : nullptr;
}

// An object's code index must name a compiled function when the game is bound.
// One that names a script is bound to no code (CCode): the line says which.
bool CheckCodeIndex(const CObjectDef* object, int type, int subtype, int32_t codeIndex)
{
    CompiledGame_SayOtherForm(codeIndex, COMPILED_CALL_EVENT, "object %s: event %d,%d",
                              object->name ? object->name : "?", type, subtype);
    if (!GameDescriptor || codeIndex == -1 || (codeIndex >= 0 && codeIndex < GameDescriptor->scriptCount)) return true;
    return Archive_Fault("object %s: event %d,%d names code %d, but the compiled game has %d functions",
                         object->name ? object->name : "?", type, subtype, codeIndex, GameDescriptor->scriptCount);
}

}  // namespace

// ---- CEvent ---------------------------------------------------------------------

CEvent::CEvent() : code(nullptr), text(nullptr) {}

CEvent::~CEvent()
{
    delete code;
    Object_EventsChanged();
}

bool CEvent::LoadFromChunk(uint32_t actionList, const uint8_t*)
{
    ArchiveCursor list(actionList);
    uint32_t count = list.Word();
    int32_t codeIndex = -1;
    if (count > 0) {
        uint32_t action = list.Word();
        ArchiveCursor record(action + 32);
        codeIndex = record.Int();
        if (!record.ok) return false;
    }
    if (!list.ok) return false;
    // This build runs compiled code: every event gets its code object.
    text = "";
    delete code;
    code = new CCode(codeIndex, 0);
    Object_EventsChanged();
    return true;
}

bool CEvent::Prepare() { return true; }

bool CEvent::Execute(CInstance* self, CInstance* other)
{
    // The handler runs as an action without the relative flag; the caller's
    // action gets its flag back afterwards.
    uint8_t savedRelative = ActionRelative;
    ActionRelative = 0;
    RValue scratch = Value_Undefined();
    bool result = CodeObject_RunReportingError(self, other, code, &scratch, 1);
    Value_Clear(&scratch);
    ActionRelative = savedRelative;
    return result;
}

void CEvent::Clear() { Object_EventsChanged(); }

// ---- CObjectDef -----------------------------------------------------------------

CObjectDef::CObjectDef(int index)
    : flags(OBJECT_FLAGS_RESET), sprite(-1), depth(0), parentIndex(-1), mask(-1), name(nullptr), index(index),
      physicsEnabled(0), physicsSensor(0), physicsShape(0), collisionGroup(0), density(0), restitution(0),
      linearDamping(0), angularDamping(0), friction(0), awake(0), kinematic(0), shapePointCount(0),
      shapePoints(nullptr), parent(nullptr), events(), instanceLists(nullptr),
      variableLayout(nullptr)
{
}

CObjectDef::~CObjectDef()
{
    Reset();
    std::free(shapePoints);
    VariableLayout_Release(variableLayout);
}

void CObjectDef::Reset()
{
    Object_EventsChanged();
    sprite = parentIndex = mask = -1;
    flags = OBJECT_FLAGS_RESET;
    depth = 0;
    parent = nullptr;
    KW_FREE(name);
    name = nullptr;
    for (CEventRow& row : events) {
        for (int32_t s = 0; s < row.count; ++s) delete row.events[s];
        KW_FREE(row.events);
        row.events = nullptr;
        row.count = 0;
    }
    if (instanceLists) ObjectInstanceLists_Free(instanceLists);
    instanceLists = nullptr;
}

void CObjectDef::SetName(const char* text)
{
    KW_FREE(name);
    name = text && *text ? KW_COPY_TEXT(text) : nullptr;
}

void CObjectDef::TakeName(char* text)
{
    KW_FREE(name);
    name = text;
}

bool CObjectDef::LoadFromChunk(uint32_t entry, const uint8_t* archive)
{
    // The loader sets the name before the entry is read, so that faults can name the object.
    char* keepName = name;
    name = nullptr;
    Reset();
    name = keepName;
    ArchiveCursor c(entry);
    c.Word();  // name: set by the caller
    uint32_t spriteWord = c.Word();
    if ((spriteWord & 0x70000000u) == 0) {
        if (spriteWord & 0x80000000u) ObjectTagSeen = true;
        spriteWord &= 0x7FFFFFFFu;
    }
    sprite = int32_t(spriteWord);
    auto setFlag = [this](uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); };
    setFlag(OBJECT_VISIBLE, c.Word() != 0);
    setFlag(OBJECT_SOLID, c.Word() != 0);
    depth = c.Int();
    setFlag(OBJECT_PERSISTENT, c.Word() != 0);
    parentIndex = c.Int();
    Object_EventsChanged();
    mask = c.Int();
    if (!c.ok) return false;

    std::free(shapePoints);
    shapePoints = nullptr;
    shapePointCount = 0;
    if (HeaderFormat >= 6) {
        physicsEnabled = c.Word() != 0;
        physicsSensor = c.Word() != 0;
        physicsShape = c.Int();
        density = c.Float();
        restitution = c.Float();
        collisionGroup = c.Int();
        linearDamping = c.Float();
        angularDamping = c.Float();
        uint32_t points = c.Word();
        if (HeaderFormat >= 9) {
            friction = c.Float();
            awake = c.Word() != 0;
            kinematic = c.Word() != 0;
        } else {
            friction = 0.2f;
            awake = 1;
            kinematic = 0;
        }
        if (!c.ok) return false;
        if (!Archive_InRange(c.at, uint64_t(points) * 8))
            return Archive_Fault("object %s: %u shape points run outside the archive", name ? name : "?", points);
        if (points) {
            const size_t bytes = sizeof(float) * 2 * size_t(points);
            shapePoints = static_cast<float*>(std::malloc(bytes));
            if (!shapePoints) Memory_OutOfMemory(bytes);
            for (uint32_t i = 0; i < points * 2; ++i) shapePoints[i] = c.Float();
        }
        shapePointCount = int32_t(points);
    } else {
        physicsEnabled = physicsSensor = 0;
        physicsShape = collisionGroup = 0;
        density = restitution = linearDamping = angularDamping = friction = 0;
        awake = kinematic = 0;
    }

    uint32_t typeCount = c.Word();
    if (!c.ok) return false;
    // The object holds 14 event rows: a list past them would be loaded into
    // memory after the table.
    if (typeCount > uint32_t(EVENT_TYPE_COUNT))
        return Archive_Fault("object %s has %u event-type lists (at most %d)", name ? name : "?", typeCount,
                             EVENT_TYPE_COUNT);
    for (uint32_t t = 0; t < typeCount; ++t) {
        ArchiveList list;
        if (!Archive_ReadList(c.Word(), &list) || !c.ok) return false;
        CEventRow& row = events[t];
        for (uint32_t k = 0; k < list.count; ++k) {
            uint32_t eventEntry = ArchiveList_At(list, k);
            uint32_t word;
            if (!Archive_ReadWord(eventEntry, &word)) return false;
            int32_t subtype = int32_t(word);
            // A subtype word of 2^31 or more would index before the row, and one
            // of 2^24 or more would make the loader ask for a row of gigabytes
            // on the archive's word alone (and from about 2^29 on be written
            // through a null row): such an entry is passed over and the rest of
            // the archive loads. No lookup could reach the first kind: every
            // lookup refuses a negative subtype.
            if (subtype < 0 || subtype >= MaxRowSubtype) continue;
            if (subtype >= row.count) {
                auto* grown = static_cast<CEvent**>(KW_ALLOC(sizeof(CEvent*) * (size_t(subtype) + 1)));
                if (!grown) continue;
                for (int32_t s = 0; s < row.count; ++s) grown[s] = row.events[s];
                KW_FREE(row.events);
                row.events = grown;
                row.count = subtype + 1;
            }
            if (!row.events[subtype]) row.events[subtype] = new CEvent();
            if (!row.events[subtype]->LoadFromChunk(eventEntry + 4, archive)) return false;
            if (!CheckCodeIndex(this, int(t), subtype, row.events[subtype]->code->index)) return false;
        }
    }
    return true;
}

bool CObjectDef::PrepareEvents()
{
    for (int32_t t = 0; t < EVENT_TYPE_COUNT; ++t)
        for (int32_t s = 0; s < events[t].count; ++s) {
            // The event context names the event for any error reported meanwhile.
            EventType = t;
            EventNumber = s;
            if (events[t].events[s] && !events[t].events[s]->Prepare()) return false;
        }
    return true;
}

CEvent* CObjectDef::GetEvent(int type, int subtype)
{
    if (!ValidEventArguments(type, subtype)) return nullptr;
    return PresentEvent(this, type, subtype);
}

// The object and its ancestors. Parent chains are checked for loops at load;
// the step bound keeps a loop made later from hanging the lookup.
CEvent* CObjectDef::FindInChain(int type, int subtype)
{
    CObjectDef* object = this;
    for (int32_t steps = 0; object && steps <= ObjectCount; ++steps) {
        if (CEvent* e = PresentEvent(object, type, subtype)) return e;
        object = object->parentIndex < 0 ? nullptr : Object_Get(object->parentIndex);
    }
    return nullptr;
}

CEvent* CObjectDef::FindEventInherited(int type, int subtype)
{
    if (!ValidEventArguments(type, subtype)) return nullptr;
    if (CEvent* e = FindInChain(type, subtype)) return e;
    if (type != EVENT_COLLISION) return nullptr;
    CObjectDef* other = Object_Get(subtype);
    if (!other) return nullptr;
    CObjectDef* ancestor = other->parentIndex < 0 ? nullptr : Object_Get(other->parentIndex);
    for (int32_t steps = 0; ancestor && steps <= ObjectCount; ++steps) {
        if (CEvent* e = FindInChain(type, ancestor->index)) return e;
        ancestor = ancestor->parentIndex < 0 ? nullptr : Object_Get(ancestor->parentIndex);
    }
    return nullptr;
}

bool CObjectDef::HasEventInherited(int type, int subtype)
{
    if (!ValidEventArguments(type, subtype)) return false;
    return FindInChain(type, subtype) != nullptr;
}

// Family lists are kept by the parent pointers (an instance joins its
// object's and each ancestor's as it is linked, and leaves those it then
// finds as it goes): a pointer changed under live instances would leave them
// in their old ancestors' lists after they are freed. They move with it.
void CObjectDef::SetParent(int32_t index)
{
    parentIndex = index;
    ObjectInstanceLists_Reparent(this, index >= 0 && index <= 999999 ? Object_Get(index) : nullptr);
}

bool CObjectDef::IsDescendantOf(int objectIndex)
{
    int32_t k = parentIndex;
    for (int32_t steps = 0; k >= 0 && steps <= ObjectCount; ++steps) {
        if (k == objectIndex) return true;
        CObjectDef* object = Object_Get(k);
        if (!object) return false;
        k = object->parentIndex;
    }
    return false;
}

// ---- Object table ---------------------------------------------------------------

void Object_ResetTable()
{
    Object_FreeTable();
    objectTable = new Hash<CObjectDef>(OBJECT_TABLE_BUCKETS);
    ObjectCount = 0;
}

bool Object_Load(const uint8_t* chunk, uint32_t size, const uint8_t* archive)
{
    if (!objectTable) Object_ResetTable();
    if (size < 4) return Archive_Fault("OBJT chunk is too short for its count");
    uint32_t count = Archive_U32(chunk);
    if (uint64_t(count) * 4 > size - 4)
        return Archive_Fault("OBJT chunk lists %u objects, more than its %u bytes hold", count, size);
    ObjectCount = int32_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = Archive_U32(chunk + 4 + size_t(i) * 4);
        if (entry == 0) continue;
        auto* object = new CObjectDef(int(i));
        objectTable->Insert(int32_t(i), object);
        uint32_t nameOffset;
        if (!Archive_ReadWord(entry, &nameOffset)) return false;
        bool ok = true;
        const char* objectName = Archive_String(nameOffset, &ok);
        if (!ok) return false;
        object->SetName(objectName);
        if (!object->LoadFromChunk(entry, archive)) return false;
    }
    Object_ResolveParents();
    // A parent chain that loops would keep every walk up the chain (instance
    // lists, event lookups, descendant tests) going for ever: such an archive
    // is refused.
    ObjectTableIterator it;
    for (CObjectDef* object = Object_TableFirst(&it); object; object = Object_TableNext(&it)) {
        CObjectDef* p = object->parent;
        for (int32_t steps = 0; p; ++steps) {
            if (p == object || steps > ObjectCount)
                return Archive_Fault("object %s: its parent chain loops", object->name ? object->name : "?");
            p = p->parent;
        }
    }
    return true;
}

void Object_ResolveParents()
{
    Object_EventsChanged();
    ObjectTableIterator it;
    for (CObjectDef* object = Object_TableFirst(&it); object; object = Object_TableNext(&it)) {
        if (object->parentIndex >= 0 && object->parentIndex <= 99999) {
            CObjectDef* parent = Object_Get(object->parentIndex);
            if (parent) object->parent = parent;
        }
    }
}

bool Object_Prepare()
{
    TraceConsole->Print("Preparing %d objects:\n", ObjectCount);
    ObjectTableIterator it;
    for (CObjectDef* object = Object_TableFirst(&it); object; object = Object_TableNext(&it)) {
        TraceConsole->Print("\tObjects %d: %s\n", object->index, object->name ? object->name : "");
        EventObject = object->index;
        if (!object->PrepareEvents()) return false;
    }
    Object_ResolveParents();
    return true;
}

CObjectDef* Object_Get(int index) { return objectTable ? objectTable->Find(index) : nullptr; }
bool Object_Exists(int index) { return Object_Get(index) != nullptr; }

const char* Object_GetName(int index)
{
    CObjectDef* object = Object_Get(index);
    return object && object->name ? object->name : "<undefined>";
}

int Object_FindByName(const char* name)
{
    if (!name) return -1;
    ObjectTableIterator it;
    for (CObjectDef* object = Object_TableFirst(&it); object; object = Object_TableNext(&it))
        if (object->name && std::strcmp(object->name, name) == 0) return object->index;
    return -1;
}

int Object_Add()
{
    if (!objectTable) Object_ResetTable();
    char text[32];
    std::snprintf(text, sizeof text, "__newobject%d", ObjectCount);
    auto* object = new CObjectDef(ObjectCount);
    object->SetName(text);
    objectTable->Insert(ObjectCount, object);
    Object_EventsChanged();
    return ObjectCount++;
}

bool Object_Delete(int index)
{
    // Freeing the object at once would leave its live instances and the
    // objects that name it as parent pointing at freed memory: it leaves the
    // table now (so nothing finds it by index) and is freed with the table.
    CObjectDef* object = objectTable ? objectTable->Find(index) : nullptr;
    if (object) {
        objectTable->Unlink(index);
        retiredObjects.push_back(object);
        // Their instances leave its family and its ancestors' with the pointer.
        HashIterator<CObjectDef> it;
        for (CObjectDef* other = objectTable->FirstEntry(it); other; other = objectTable->NextEntry(it))
            if (other->parent == object) ObjectInstanceLists_Reparent(other, nullptr);
    }
    Object_EventsChanged();
    return true;
}

void Object_FreeTable()
{
    if (objectTable) {
        objectTable->Clear(HASH_DISPOSE_DELETE);
        delete objectTable;
        objectTable = nullptr;
    }
    for (CObjectDef* object : retiredObjects) delete object;
    retiredObjects.clear();
    ObjectCount = 0;
    Object_EventsChanged();
}

CObjectDef* Object_TableFirst(ObjectTableIterator* it)
{
    it->bucket = 0;
    it->node = nullptr;
    if (!objectTable) return nullptr;
    HashIterator<CObjectDef> h;
    CObjectDef* object = objectTable->FirstEntry(h);
    it->bucket = h.bucket;
    it->node = h.node;
    return object;
}

CObjectDef* Object_TableNext(ObjectTableIterator* it)
{
    if (!objectTable || !it->node) return nullptr;
    HashIterator<CObjectDef> h;
    h.bucket = it->bucket;
    h.node = static_cast<HashNode<CObjectDef>*>(it->node);
    h.map = objectTable;
    CObjectDef* object = objectTable->NextEntry(h);
    it->bucket = h.bucket;
    it->node = h.node;
    return object;
}
