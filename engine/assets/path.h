// Paths: polylines or smooth curves through defining points, each with a
// speed in percent. The archive's PATH chunk supplies some; scripts and the
// motion planners make and shape others. Instances following a path sample it
// by fraction of its length.
#pragma once

#include <cstdint>

#include "engine/base/memory_manager.h"

struct PathPoint {
    float x, y, speed;
};

// A point of the built polyline with its distance from the start.
struct PathDerivedPoint {
    float x, y, speed, distance;
};

class CMotionPath {
public:
    CMotionPath() = default;
    ~CMotionPath();
    CMotionPath(const CMotionPath&) = delete;
    CMotionPath& operator=(const CMotionPath&) = delete;
    static void* operator new(size_t n) { return MemoryManager_AllocBlock(n, __FILE__, __LINE__, true); }
    static void operator delete(void* p) { MemoryManager_FreeBlock(p); }

    // A record of the PATH chunk at an archive offset; false when it does
    // not fit in the archive.
    bool LoadFromArchive(uint32_t offset);

    const PathPoint& GetPoint(int32_t i) const;
    void InsertPoint(int32_t i, float x, float y, float speed);
    int32_t AddPoint(float x, float y, float speed);
    void ChangePoint(int32_t i, float x, float y, float speed);
    void DeletePoint(int32_t i);
    void ClearPoints();
    void CopyFrom(const CMotionPath& other);
    void Append(const CMotionPath* other);
    void Reverse();
    void Shift(float dx, float dy);
    void Mirror();
    void Flip();
    void Rotate(float degrees);
    void Rescale(float sx, float sy);
    void SetKind(int32_t kind);
    void SetClosed(bool closed);
    void SetPrecision(int32_t precision);

    float GetLength() const { return length; }
    float GetTime() const { return time; }
    int32_t GetPointCount() const { return pointCount; }
    int32_t GetKind() const { return kind; }
    bool IsClosed() const { return closed != 0; }
    int32_t GetPrecision() const { return precision; }
    int32_t GetDerivedCount() const { return derivedCount; }
    const PathDerivedPoint& GetDerived(int32_t i) const { return derived[i]; }

    // Position and speed at a fraction 0..1 of the length.
    PathPoint PositionAt(float fraction) const;
    float XAt(float fraction) const { return PositionAt(fraction).x; }
    float YAt(float fraction) const { return PositionAt(fraction).y; }
    float SpeedAt(float fraction) const { return PositionAt(fraction).speed; }

    // The vertices the path is drawn with: at most max written, the number
    // the drawing needs answered (0: nothing is drawn).
    int32_t DrawVertices(float x, float y, bool absolute, float* xy, int32_t max) const;
    // Draws the path as a line strip in the draw colour.
    void DrawPath(float x, float y, bool absolute) const;

private:
    void Rebuild();
    void AddDerived(float x, float y, float speed);
    void BuildStraight();
    void BuildSmooth();
    void SubdivideCurve(int32_t depth, PathPoint s, PathPoint c, PathPoint e);
    void ComputeLength();
    void ComputeCentre(float* cx, float* cy) const;

    int32_t pointCapacity = 0;
    PathPoint* points = nullptr;
    int32_t derivedCapacity = 0;
    int32_t derivedCount = 0;
    PathDerivedPoint* derived = nullptr;
    int32_t pointCount = 0;
    int32_t kind = 0;
    uint8_t closed = 1;
    int32_t precision = 4;
    float length = 0.0f;
    float time = 0.0f;
};

// ---- The path table -------------------------------------------------------------

void Path_ResetAll();
void Path_DeleteAll();
bool Path_LoadChunk(const uint8_t* chunk, uint32_t size, uint8_t* archive);
int32_t Path_GetCount();
bool Path_IsValid(int32_t index);
const char* Path_GetName(int32_t index);
int32_t Path_IndexOfName(const char* name);
CMotionPath* Path_FromIndex(int32_t index);
int32_t Path_CreateBlank();
bool Path_Remove(int32_t index);
int32_t Path_Clone(int32_t index);
bool Path_CopyInto(int32_t destination, int32_t source);
// At game re-initialisation: the table is forgotten without being freed.
void Path_ForgetAll();

// What instances following a path ask (the world calls these by index):
// the length, negative when the path does not exist; the point and speed at a
// fraction, false when it does not exist.
double Path_GetLength(int32_t path);
bool Path_PositionAt(int32_t path, double fraction, double* x, double* y, double* speed);

// Hands the motion planners their access to paths.
void Path_InstallMotionAccess();
