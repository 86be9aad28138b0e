#include "engine/assets/path.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/assets/resource_table.h"
#include "engine/graphics/batcher.h"
#include "engine/graphics/colour.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/draw_primitives.h"
#include "engine/graphics/neighbours.h"
#include "engine/physics/motion_paths.h"
#include "engine/runtime/error_report.h"
#include "engine/world/archive.h"

namespace {

const PathPoint zeroPoint = {0.0f, 0.0f, 0.0f};

PathPoint Midpoint(const PathPoint& a, const PathPoint& b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.speed + b.speed) * 0.5f};
}

// ---- The table ----

ResourceTable<CMotionPath> paths;

// Run-time paths take a new last slot named "__newpath<index>".
int32_t AppendNamed(CMotionPath* path)
{
    const int32_t index = paths.Append("__newpath");
    delete paths.items[index];
    paths.items[index] = path;
    return index;
}

// ---- The motion planners' access ----

bool AccessExists(int32_t path) { return Path_FromIndex(path) != nullptr; }
void AccessResetStraightOpen(int32_t path)
{
    if (CMotionPath* p = Path_FromIndex(path)) {
        p->ClearPoints();
        p->SetKind(0);
        p->SetClosed(false);
    }
}
void AccessAddPoint(int32_t path, float x, float y, float speed)
{
    if (CMotionPath* p = Path_FromIndex(path)) p->AddPoint(x, y, speed);
}
void AccessReverse(int32_t path)
{
    if (CMotionPath* p = Path_FromIndex(path)) p->Reverse();
}
double AccessLength(int32_t path) { return Path_GetLength(path); }

}  // namespace

// ---- CMotionPath ------------------------------------------------------------------

CMotionPath::~CMotionPath()
{
    ClearPoints();
}

bool CMotionPath::LoadFromArchive(uint32_t offset)
{
    ArchiveCursor c(offset + 4);
    int32_t k = c.Int();
    bool isClosed = c.Word() != 0;
    int32_t p = c.Int();
    uint32_t n = c.Word();
    if (!c.ok) return false;
    if (!Archive_InRange(uint64_t(c.at), uint64_t(n) * 12)) return false;
    ClearPoints();
    // The record's kind and precision are held as path_set_kind and
    // path_set_precision hold them. A precision below 0 never ends the
    // curve's subdivision at its depth (only at 4 pixels: between far points
    // that is more points than memory holds), and a kind other than the two
    // is drawn straight yet answered by path_get_kind as itself.
    kind = (k == 0 || k == 1) ? k : 0;
    closed = isClosed;
    precision = p < 0 ? 0 : p > 8 ? 8 : p;
    if (n > 0) {
        points = static_cast<PathPoint*>(MemoryManager_AllocBlock(size_t(n) * sizeof(PathPoint), __FILE__, __LINE__, true));
        pointCapacity = int32_t(n);
        for (uint32_t i = 0; i < n; ++i) {
            points[i].x = c.Float();
            points[i].y = c.Float();
            points[i].speed = c.Float();
        }
        pointCount = int32_t(n);
    }
    Rebuild();
    return c.ok;
}

const PathPoint& CMotionPath::GetPoint(int32_t i) const
{
    if (i < 0 || i >= pointCount) return zeroPoint;
    return points[i];
}

void CMotionPath::InsertPoint(int32_t i, float x, float y, float speed)
{
    if (i < 0 || i > pointCount) return;
    if (pointCount >= pointCapacity) {
        pointCapacity = pointCount + 1 + 5;
        points = static_cast<PathPoint*>(
            MemoryManager_ResizeBlock(points, size_t(pointCapacity) * sizeof(PathPoint), __FILE__, __LINE__));
    }
    std::memmove(points + i + 1, points + i, size_t(pointCount - i) * sizeof(PathPoint));
    points[i] = {x, y, speed};
    ++pointCount;
    Rebuild();
}

int32_t CMotionPath::AddPoint(float x, float y, float speed)
{
    InsertPoint(pointCount, x, y, speed);
    return pointCount - 1;
}

void CMotionPath::ChangePoint(int32_t i, float x, float y, float speed)
{
    if (i < 0 || i >= pointCount) return;
    points[i] = {x, y, speed};
    Rebuild();
}

void CMotionPath::DeletePoint(int32_t i)
{
    if (i < 0 || i >= pointCount) return;
    std::memmove(points + i, points + i + 1, size_t(pointCount - i - 1) * sizeof(PathPoint));
    --pointCount;
    Rebuild();
}

void CMotionPath::ClearPoints()
{
    MemoryManager_FreeBlock(points);
    MemoryManager_FreeBlock(derived);
    points = nullptr;
    derived = nullptr;
    pointCount = pointCapacity = 0;
    derivedCount = derivedCapacity = 0;
    length = time = 0.0f;
}

void CMotionPath::CopyFrom(const CMotionPath& other)
{
    // A copy onto itself would free the very points it copies (path_assign
    // refuses that case before it gets here): it keeps what it has.
    if (&other == this) return;
    ClearPoints();
    kind = other.kind;
    closed = other.closed;
    precision = other.precision;
    if (other.pointCount > 0) {
        pointCapacity = other.pointCount;
        points = static_cast<PathPoint*>(
            MemoryManager_AllocBlock(size_t(pointCapacity) * sizeof(PathPoint), __FILE__, __LINE__, false));
        std::memcpy(points, other.points, size_t(other.pointCount) * sizeof(PathPoint));
        pointCount = other.pointCount;
    }
    Rebuild();
}

void CMotionPath::Append(const CMotionPath* other)
{
    if (!other || other->pointCount == 0) return;
    // Appending a path to itself reads a copy of its points.
    int32_t n = other->pointCount;
    PathPoint* copy =
        static_cast<PathPoint*>(MemoryManager_AllocBlock(size_t(n) * sizeof(PathPoint), __FILE__, __LINE__, false));
    std::memcpy(copy, other->points, size_t(n) * sizeof(PathPoint));
    for (int32_t i = 0; i < n; ++i) InsertPoint(pointCount, copy[i].x, copy[i].y, copy[i].speed);
    MemoryManager_FreeBlock(copy);
}

void CMotionPath::Reverse()
{
    if (pointCount < 2) return;
    for (int32_t i = 0, j = pointCount - 1; i < j; ++i, --j) {
        PathPoint t = points[i];
        points[i] = points[j];
        points[j] = t;
    }
    Rebuild();
}

void CMotionPath::Shift(float dx, float dy)
{
    for (int32_t i = 0; i < pointCount; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    Rebuild();
}

void CMotionPath::ComputeCentre(float* cx, float* cy) const
{
    float minX = 100000000.0f, maxX = -100000000.0f, minY = 100000000.0f, maxY = -100000000.0f;
    for (int32_t i = 0; i < pointCount; ++i) {
        if (points[i].x < minX) minX = points[i].x;
        if (points[i].x > maxX) maxX = points[i].x;
        if (points[i].y < minY) minY = points[i].y;
        if (points[i].y > maxY) maxY = points[i].y;
    }
    *cx = (minX + maxX) / 2.0f;
    *cy = (minY + maxY) / 2.0f;
}

void CMotionPath::Mirror()
{
    float cx, cy;
    ComputeCentre(&cx, &cy);
    for (int32_t i = 0; i < pointCount; ++i) points[i].x = 2.0f * cx - points[i].x;
    Rebuild();
}

void CMotionPath::Flip()
{
    float cx, cy;
    ComputeCentre(&cx, &cy);
    for (int32_t i = 0; i < pointCount; ++i) points[i].y = 2.0f * cy - points[i].y;
    Rebuild();
}

void CMotionPath::Rotate(float degrees)
{
    float cx, cy;
    ComputeCentre(&cx, &cy);
    float theta = degrees * 3.1415927f / 180.0f;
    float c = std::cos(theta), s = std::sin(theta);
    for (int32_t i = 0; i < pointCount; ++i) {
        float x = points[i].x - cx, y = points[i].y - cy;
        points[i].x = c * x + s * y + cx;
        points[i].y = c * y - s * x + cy;
    }
    Rebuild();
}

void CMotionPath::Rescale(float sx, float sy)
{
    float cx, cy;
    ComputeCentre(&cx, &cy);
    for (int32_t i = 0; i < pointCount; ++i) {
        points[i].x = (points[i].x - cx) * sx + cx;
        points[i].y = (points[i].y - cy) * sy + cy;
    }
    Rebuild();
}

void CMotionPath::SetKind(int32_t k)
{
    kind = (k == 0 || k == 1) ? k : 0;
    Rebuild();
}

void CMotionPath::SetClosed(bool b)
{
    closed = b;
    Rebuild();
}

void CMotionPath::SetPrecision(int32_t p)
{
    precision = p < 0 ? 0 : p > 8 ? 8 : p;
    Rebuild();
}

void CMotionPath::AddDerived(float x, float y, float speed)
{
    if (derivedCount >= derivedCapacity) {
        derivedCapacity = derivedCount + 10;
        derived = static_cast<PathDerivedPoint*>(MemoryManager_ResizeBlock(
            derived, size_t(derivedCapacity) * sizeof(PathDerivedPoint), __FILE__, __LINE__));
    }
    derived[derivedCount++] = {x, y, speed, 0.0f};
}

void CMotionPath::BuildStraight()
{
    for (int32_t i = 0; i < pointCount; ++i) AddDerived(points[i].x, points[i].y, points[i].speed);
    if (closed && pointCount > 0) AddDerived(points[0].x, points[0].y, points[0].speed);
}

void CMotionPath::SubdivideCurve(int32_t depth, PathPoint s, PathPoint c, PathPoint e)
{
    if (depth == 0) return;
    PathPoint m = {(s.x + 2.0f * c.x + e.x) / 4.0f, (s.y + 2.0f * c.y + e.y) / 4.0f,
                   (s.speed + 2.0f * c.speed + e.speed) / 4.0f};
    float dx = s.x - c.x, dy = s.y - c.y;
    if (dx * dx + dy * dy > 16.0f) SubdivideCurve(depth - 1, s, Midpoint(s, c), m);
    AddDerived(m.x, m.y, m.speed);
    dx = c.x - e.x;
    dy = c.y - e.y;
    if (dx * dx + dy * dy > 16.0f) SubdivideCurve(depth - 1, m, Midpoint(c, e), e);
}

void CMotionPath::BuildSmooth()
{
    const int32_t n = pointCount;
    if (n == 0) return;
    if (!closed) AddDerived(points[0].x, points[0].y, points[0].speed);
    const int32_t last = closed ? n : n - 2;
    for (int32_t i = 1; i <= last; ++i) {
        const PathPoint& prev = points[(i - 1) % n];
        const PathPoint& here = points[i % n];
        const PathPoint& next = points[(i + 1) % n];
        SubdivideCurve(precision, Midpoint(prev, here), here, Midpoint(here, next));
    }
    if (closed) {
        if (derivedCount > 0) {
            PathDerivedPoint first = derived[0];
            AddDerived(first.x, first.y, first.speed);
        }
    } else {
        AddDerived(points[n - 1].x, points[n - 1].y, points[n - 1].speed);
    }
}

void CMotionPath::ComputeLength()
{
    length = 0.0f;
    time = 0.0f;
    if (derivedCount < 1) return;
    derived[0].distance = 0.0f;
    for (int32_t i = 1; i < derivedCount; ++i) {
        float dx = derived[i].x - derived[i - 1].x, dy = derived[i].y - derived[i - 1].y;
        float segment = std::sqrt(dx * dx + dy * dy);
        length += segment;
        derived[i].distance = length;
        time += segment / ((derived[i - 1].speed + derived[i].speed) * 0.5f / 100.0f);
    }
}

void CMotionPath::Rebuild()
{
    derivedCount = 0;
    if (kind == 1)
        BuildSmooth();
    else
        BuildStraight();
    ComputeLength();
}

PathPoint CMotionPath::PositionAt(float f) const
{
    if (derivedCount == 0) return {0.0f, 0.0f, 100.0f};
    const PathDerivedPoint* d = derived;
    if (derivedCount == 1 || length == 0.0f || f <= 0.0f) return {d[0].x, d[0].y, d[0].speed};
    if (f >= 1.0f) {
        const PathDerivedPoint& e = d[derivedCount - 1];
        return {e.x, e.y, e.speed};
    }
    float at = length * f;
    int32_t i = 0;
    while (i < derivedCount - 2 && d[i + 1].distance <= at) ++i;
    const PathDerivedPoint& a = d[i];
    const PathDerivedPoint& b = d[i + 1];
    if (b.distance == a.distance) return {a.x, a.y, a.speed};
    float t = (at - a.distance) / (b.distance - a.distance);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.speed + (b.speed - a.speed) * t};
}

int32_t CMotionPath::DrawVertices(float x, float y, bool absolute, float* xy, int32_t max) const
{
    PathPoint s = PositionAt(0.0f);
    float ox = absolute ? x : x - s.x;
    float oy = absolute ? y : y - s.y;
    // Halves round to the even integer.
    int32_t n = int32_t(std::nearbyint(double(length) * 0.25));
    if (n <= 0) return 0;
    for (int32_t i = 0; i <= n && i < max; ++i) {
        PathPoint p = PositionAt(float(i) / float(n));
        xy[2 * i] = p.x + ox;
        xy[2 * i + 1] = p.y + oy;
    }
    return n + 1;
}

void CMotionPath::DrawPath(float x, float y, bool absolute) const
{
    int32_t n = DrawVertices(x, y, absolute, nullptr, 0);
    if (n < 2) return;
    float* xy = static_cast<float*>(MemoryManager_AllocBlock(size_t(n) * 2 * sizeof(float), __FILE__, __LINE__, false));
    DrawVertices(x, y, absolute, xy, n);
    // One line-strip primitive in the draw colour at the draw depth. A path
    // with more points than a primitive holds goes out as several strips
    // sharing their end points, so that the whole path is drawn.
    for (int32_t start = 0; start < n - 1;) {
        int32_t part = n - start;
        if (part > USER_PRIMITIVE_CAPACITY) part = USER_PRIMITIVE_CAPACITY;
        Draw_PrimitiveBegin(3, -1);
        for (int32_t i = 0; i < part; ++i) Draw_PrimitiveVertex(xy[2 * (start + i)], xy[2 * (start + i) + 1]);
        Draw_PrimitiveEnd();
        start += part - 1;
    }
    MemoryManager_FreeBlock(xy);
}

// ---- The table ----------------------------------------------------------------------

void Path_DeleteAll() { paths.Reset(); }

void Path_ResetAll() { Path_DeleteAll(); }

void Path_ForgetAll()
{
    paths.items = nullptr;
    paths.names = nullptr;
    paths.count = 0;
}

bool Path_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t*)
{
    Path_DeleteAll();
    return Archive_LoadRecords(
        chunk, size, {"PATH", "paths", "path", 20}, [](uint32_t n) { paths.Resize(int32_t(n)); },
        [](uint32_t i, uint32_t offset, const char* name) {
            auto* path = new CMotionPath();
            if (!path->LoadFromArchive(offset)) {
                delete path;
                return false;
            }
            paths.Set(int32_t(i), path, name);
            return true;
        });
}

int32_t Path_GetCount() { return paths.Count(); }

bool Path_IsValid(int32_t index) { return paths.Get(index) != nullptr; }

const char* Path_GetName(int32_t index)
{
    if (!Path_IsValid(index)) return "<undefined>";
    const char* name = paths.NameOf(index);
    return name ? name : "";
}

int32_t Path_IndexOfName(const char* name) { return paths.IndexOfName(name); }

CMotionPath* Path_FromIndex(int32_t index) { return paths.Get(index); }

int32_t Path_CreateBlank() { return AppendNamed(new CMotionPath()); }

bool Path_Remove(int32_t index) { return paths.Remove(index); }

int32_t Path_Clone(int32_t index)
{
    CMotionPath* source = Path_FromIndex(index);
    if (!source) return -1;
    auto* copy = new CMotionPath();
    copy->CopyFrom(*source);
    return AppendNamed(copy);
}

bool Path_CopyInto(int32_t destination, int32_t source)
{
    CMotionPath* from = Path_FromIndex(source);
    if (!from || destination < 0 || destination >= paths.Count()) return false;
    if (destination == source) {
        Error_ReportRuntime("ERROR: Can not assign a path to itself!", false);
        return false;
    }
    if (!paths.items[destination]) paths.items[destination] = new CMotionPath();
    paths.items[destination]->CopyFrom(*from);
    return true;
}

double Path_GetLength(int32_t path)
{
    CMotionPath* p = Path_FromIndex(path);
    return p ? double(p->GetLength()) : -1.0;
}

bool Path_PositionAt(int32_t path, double fraction, double* x, double* y, double* speed)
{
    CMotionPath* p = Path_FromIndex(path);
    if (!p) return false;
    PathPoint at = p->PositionAt(float(fraction));
    if (x) *x = at.x;
    if (y) *y = at.y;
    if (speed) *speed = at.speed;
    return true;
}

void Path_InstallMotionAccess()
{
    MotionPath_Access = {AccessExists, AccessResetStraightOpen, AccessAddPoint, AccessReverse, AccessLength};
}
