#include "engine/services/ds_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/console.h"
#include "engine/base/out_of_memory.h"
#include "engine/runtime/argument.h"
#include "engine/runtime/value_operators.h"
#include "engine/services/random.h"

bool DsGrid_ChecksEnabled = true;

namespace {

// A clipped rectangle or disk range; empty when lo > hi.
struct Range {
    int64_t x0, x1, y0, y1;
    bool Empty() const { return x0 > x1 || y0 > y1; }
};

Range ClipRect(int32_t w, int32_t h, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return {std::max<int64_t>(0, std::min(x1, x2)), std::min<int64_t>(int64_t(w) - 1, std::max(x1, x2)),
            std::max<int64_t>(0, std::min(y1, y2)), std::min<int64_t>(int64_t(h) - 1, std::max(y1, y2))};
}

// Bounds of a disk; a NaN centre or radius covers nothing.
Range ClipDisk(int32_t w, int32_t h, double xm, double ym, double r)
{
    double lx = std::floor(xm - r), hx = std::ceil(xm + r), ly = std::floor(ym - r), hy = std::ceil(ym + r);
    if (std::isnan(lx) || std::isnan(hx) || std::isnan(ly) || std::isnan(hy)) return {0, -1, 0, -1};
    auto clamp = [](double v, int64_t lo, int64_t hi) {
        return v < double(lo) ? lo : v > double(hi) ? hi : int64_t(v);
    };
    return {clamp(lx, 0, INT32_MAX), clamp(hx, -1, int64_t(w) - 1), clamp(ly, 0, INT32_MAX),
            clamp(hy, -1, int64_t(h) - 1)};
}

bool InDisk(int64_t x, int64_t y, double xm, double ym, double r)
{
    double dx = double(x) - xm, dy = double(y) - ym;
    return dy * dy + dx * dx <= r * r;
}

template <class Visit>
void ForRect(const CDS_CellGrid& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit visit)
{
    Range r = ClipRect(g.Width(), g.Height(), x1, y1, x2, y2);
    if (r.Empty() || g.Width() <= 0 || g.Height() <= 0) return;
    for (int64_t x = r.x0; x <= r.x1; ++x)
        for (int64_t y = r.y0; y <= r.y1; ++y)
            if (visit(int32_t(x), int32_t(y))) return;
}

template <class Visit>
void ForDisk(const CDS_CellGrid& g, double xm, double ym, double rad, Visit visit)
{
    Range r = ClipDisk(g.Width(), g.Height(), xm, ym, rad);
    if (r.Empty() || g.Width() <= 0 || g.Height() <= 0) return;
    for (int64_t x = r.x0; x <= r.x1; ++x)
        for (int64_t y = r.y0; y <= r.y1; ++y)
            if (InDisk(x, y, xm, ym, rad) && visit(int32_t(x), int32_t(y))) return;
}

// A stored value as a real, through the argument getter's conversion.
double CellReal(const RValue* cell) { return VTGR(cell, 0); }

void SetPlainReal(RValue* cell, double d)
{
    uint32_t flags = cell->flags;
    Value_Clear(cell);
    cell->real = d;
    cell->kind = VALUE_REAL;
    cell->flags = flags;
}

void PrintMixed(const char* name)
{
    GameConsole->Print("Warning:: %s called on grid with mix of strings and numerical values\n", name);
}

// The extreme of the visited cells; out is untouched when none is visited.
template <class ForEach>
void Extreme(const CDS_CellGrid& g, RValue* out, bool maximum, const char* name, ForEach forEach)
{
    const RValue* candidate = nullptr;
    bool mixed = false;
    forEach([&](int32_t x, int32_t y) {
        const RValue* c = g.Cell(x, y);
        if (!candidate) {
            candidate = c;
            return false;
        }
        if (DsGrid_ChecksEnabled && ((candidate->kind == VALUE_STRING) != (c->kind == VALUE_STRING))) mixed = true;
        int r = Value_Compare(candidate, c, DS_Precision);
        if (maximum ? r < 0 : r > 0) candidate = c;
        return false;
    });
    if (!candidate) return;
    if (mixed) PrintMixed(name);
    Value_Assign(out, candidate);
}

void SetOutReal(RValue* out, double d)
{
    Value_Clear(out);
    *out = Value_Real(d);
}

}  // namespace

void Grid_CellOp(int32_t op, RValue* cell, const RValue* value)
{
    switch (op) {
    case GRID_OP_SET:
        Value_Assign(cell, value);
        break;
    case GRID_OP_ADD: {
        bool cellString = cell->kind == VALUE_STRING, valueString = value->kind == VALUE_STRING;
        if (cellString && valueString) {
            std::string joined = Value_StringText(cell);
            joined += Value_StringText(value);
            Value_SetString(cell, joined.c_str());
        } else if (cellString || valueString) {
            Value_Assign(cell, value);
        } else {
            double sum = CellReal(cell) + CellReal(value);
            SetPlainReal(cell, sum);
        }
        break;
    }
    case GRID_OP_MULTIPLY:
        if (cell->kind == VALUE_STRING || value->kind == VALUE_STRING) break;
        SetPlainReal(cell, CellReal(cell) * CellReal(value));
        break;
    default:
        break;
    }
}

CDS_CellGrid::CDS_CellGrid(int32_t w, int32_t h) : cells(nullptr), width(0), height(0) { Resize(w, h); }

CDS_CellGrid::~CDS_CellGrid() { Free(); }

void CDS_CellGrid::Resize(int32_t w, int32_t h)
{
    if (cells) {
        size_t n = size_t(width) * size_t(height);
        for (size_t i = 0; i < n; ++i) Value_Clear(&cells[i]);
    }
    if (w > 0 && h > 0) {
        size_t n = size_t(w) * size_t(h);
        if (n > SIZE_MAX / sizeof(RValue)) Memory_OutOfMemory(SIZE_MAX);
        size_t bytes = n * sizeof(RValue);
        auto* grown = static_cast<RValue*>(cells ? Mem_Realloc(cells, bytes) : Mem_Alloc(bytes));
        // Cells past what the allocator gives (a script's width and height can
        // ask for them) end the program out of memory, never a write through null.
        if (!grown) Memory_OutOfMemory(bytes);
        cells = grown;
        std::memset(cells, 0, bytes);
    } else if (cells) {
        Mem_Free(cells);
        cells = nullptr;
    }
    width = w;
    height = h;
}

void CDS_CellGrid::SetCell(int32_t x, int32_t y, const RValue* value) { Value_Assign(Cell(x, y), value); }

void CDS_CellGrid::ResizeKeep(int32_t w, int32_t h)
{
    RValue* old = cells;
    int32_t oldW = width, oldH = height;
    cells = nullptr;
    width = height = 0;
    Resize(w, h);
    if (old && cells) {
        for (int32_t y = 0; y < h && y < oldH; ++y)
            for (int32_t x = 0; x < w && x < oldW; ++x) SetCell(x, y, &old[size_t(x) + size_t(y) * size_t(oldW)]);
    }
    if (old) {
        size_t n = size_t(oldW) * size_t(oldH);
        for (size_t i = 0; i < n; ++i) Value_Clear(&old[i]);
        Mem_Free(old);
    }
}

void CDS_CellGrid::Fill(const RValue* value)
{
    if (!cells) return;
    size_t n = size_t(width) * size_t(height);
    for (size_t i = 0; i < n; ++i) Value_Assign(&cells[i], value);
}

void CDS_CellGrid::CopyFrom(const CDS_CellGrid* source)
{
    if (source == this) return;
    Resize(source->width, source->height);
    if (!cells) return;
    size_t n = size_t(width) * size_t(height);
    for (size_t i = 0; i < n; ++i) Value_Assign(&cells[i], &source->cells[i]);
}

void CDS_CellGrid::ApplyChecked(int32_t gridId, int32_t op, int32_t x, int32_t y, const RValue* value)
{
    if (!Contains(x, y)) {
        GameConsole->Print("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", gridId, x, y, width,
                           height);
        return;
    }
    Grid_CellOp(op, Cell(x, y), value);
}

void CDS_CellGrid::ApplyRegion(int32_t op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value)
{
    ForRect(*this, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        Grid_CellOp(op, Cell(x, y), value);
        return false;
    });
}

void CDS_CellGrid::ApplyDisk(int32_t op, double xm, double ym, double r, const RValue* value)
{
    ForDisk(*this, xm, ym, r, [&](int32_t x, int32_t y) {
        Grid_CellOp(op, Cell(x, y), value);
        return false;
    });
}

void CDS_CellGrid::ApplyGridRegion(int32_t op, CDS_CellGrid* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                   int32_t xposIn, int32_t yposIn)
{
    int64_t sx0 = std::max<int64_t>(0, std::min(x1, x2)), sx1 = std::min<int64_t>(int64_t(s->width) - 1, std::max(x1, x2));
    int64_t sy0 = std::max<int64_t>(0, std::min(y1, y2)), sy1 = std::min<int64_t>(int64_t(s->height) - 1, std::max(y1, y2));
    int64_t xpos = xposIn, ypos = yposIn;
    if (xpos < 0) { sx0 -= xpos; xpos = 0; }
    if (ypos < 0) { sy0 -= ypos; ypos = 0; }
    if (sx1 - sx0 + xpos > int64_t(width) - 1) sx1 = int64_t(width) - xpos - 1 + sx0;
    if (sy1 - sy0 + ypos > int64_t(height) - 1) sy1 = int64_t(height) - ypos - 1 + sy0;
    if (sx0 > sx1 || sy0 > sy1) return;

    // Walking away from the destination makes a copy inside one grid read every
    // source cell before a write reaches it.
    bool xDown = sx0 < xpos, yDown = sy0 < ypos;
    for (int64_t i = 0; i <= sx1 - sx0; ++i) {
        int64_t x = xDown ? sx1 - i : sx0 + i;
        for (int64_t j = 0; j <= sy1 - sy0; ++j) {
            int64_t y = yDown ? sy1 - j : sy0 + j;
            int64_t dx = xpos + x - sx0, dy = ypos + y - sy0;
            if (dx < 0 || dy < 0 || dx >= width || dy >= height || !cells) continue;
            if (x < 0 || y < 0 || x >= s->width || y >= s->height || !s->cells) continue;
            Grid_CellOp(op, Cell(int32_t(dx), int32_t(dy)), s->Cell(int32_t(x), int32_t(y)));
        }
    }
}

void CDS_CellGrid::GetSum(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    double sum = 0.0;
    ForRect(*this, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        sum += CellReal(Cell(x, y));
        return false;
    });
    SetOutReal(out, sum);
}

void CDS_CellGrid::GetMean(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    double sum = 0.0;
    int64_t n = 0;
    ForRect(*this, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        const RValue* c = Cell(x, y);
        if (c->kind == VALUE_REAL) { sum += c->real; ++n; }
        return false;
    });
    SetOutReal(out, n ? sum / double(n) : 0.0);
}

void CDS_CellGrid::GetDiskSum(RValue* out, double xm, double ym, double r) const
{
    double sum = 0.0;
    ForDisk(*this, xm, ym, r, [&](int32_t x, int32_t y) {
        const RValue* c = Cell(x, y);
        if (c->kind == VALUE_REAL) sum += c->real;
        return false;
    });
    SetOutReal(out, sum);
}

void CDS_CellGrid::GetDiskMean(RValue* out, double xm, double ym, double r) const
{
    double sum = 0.0;
    int64_t n = 0;
    ForDisk(*this, xm, ym, r, [&](int32_t x, int32_t y) {
        const RValue* c = Cell(x, y);
        if (c->kind == VALUE_REAL) { sum += c->real; ++n; }
        return false;
    });
    SetOutReal(out, n ? sum / double(n) : 0.0);
}

void CDS_CellGrid::GetMax(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    Extreme(*this, out, true, "ds_grid_get_max", [&](auto visit) { ForRect(*this, x1, y1, x2, y2, visit); });
}

void CDS_CellGrid::GetMin(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
    Extreme(*this, out, false, "ds_grid_get_min", [&](auto visit) { ForRect(*this, x1, y1, x2, y2, visit); });
}

void CDS_CellGrid::GetDiskMax(RValue* out, double xm, double ym, double r) const
{
    Extreme(*this, out, true, "ds_grid_get_max", [&](auto visit) { ForDisk(*this, xm, ym, r, visit); });
}

void CDS_CellGrid::GetDiskMin(RValue* out, double xm, double ym, double r) const
{
    Extreme(*this, out, false, "ds_grid_get_disk_min", [&](auto visit) { ForDisk(*this, xm, ym, r, visit); });
}

namespace {
enum class Find { Exists, X, Y };

template <class ForEach>
void FindValue(const CDS_CellGrid& g, RValue* out, const RValue* value, Find what, ForEach forEach)
{
    int32_t fx = -1, fy = -1;
    forEach([&](int32_t x, int32_t y) {
        if (Value_Compare(g.Cell(x, y), value, DS_Precision) != 0) return false;
        fx = x;
        fy = y;
        return true;
    });
    double d = what == Find::Exists ? (fx >= 0 ? 1.0 : 0.0) : what == Find::X ? fx : fy;
    SetOutReal(out, d);
}
}  // namespace

void CDS_CellGrid::ValueExists(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* v) const
{
    FindValue(*this, out, v, Find::Exists, [&](auto visit) { ForRect(*this, x1, y1, x2, y2, visit); });
}

void CDS_CellGrid::ValueX(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* v) const
{
    FindValue(*this, out, v, Find::X, [&](auto visit) { ForRect(*this, x1, y1, x2, y2, visit); });
}

void CDS_CellGrid::ValueY(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* v) const
{
    FindValue(*this, out, v, Find::Y, [&](auto visit) { ForRect(*this, x1, y1, x2, y2, visit); });
}

void CDS_CellGrid::ValueDiskExists(RValue* out, double xm, double ym, double r, const RValue* v) const
{
    FindValue(*this, out, v, Find::Exists, [&](auto visit) { ForDisk(*this, xm, ym, r, visit); });
}

void CDS_CellGrid::ValueDiskX(RValue* out, double xm, double ym, double r, const RValue* v) const
{
    FindValue(*this, out, v, Find::X, [&](auto visit) { ForDisk(*this, xm, ym, r, visit); });
}

void CDS_CellGrid::ValueDiskY(RValue* out, double xm, double ym, double r, const RValue* v) const
{
    FindValue(*this, out, v, Find::Y, [&](auto visit) { ForDisk(*this, xm, ym, r, visit); });
}

void CDS_CellGrid::Sort(int32_t column, int32_t direction)
{
    if (column < 0 || column >= width || !cells) return;
    // A merge sort of the row numbers: it stays inside its arrays whatever the
    // comparison answers (the tolerance makes it inconsistent at times).
    std::vector<int32_t> rows(static_cast<size_t>(height)), scratch(static_cast<size_t>(height));
    for (int32_t i = 0; i < height; ++i) rows[size_t(i)] = i;
    auto before = [&](int32_t a, int32_t b) {
        return Value_Compare(Cell(column, a), Cell(column, b), DS_Precision) * direction < 0;
    };
    for (size_t w = 1; w < rows.size(); w *= 2) {
        for (size_t lo = 0; lo < rows.size(); lo += 2 * w) {
            size_t mid = std::min(lo + w, rows.size()), hi = std::min(lo + 2 * w, rows.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) scratch[k++] = before(rows[j], rows[i]) ? rows[j++] : rows[i++];
            while (i < mid) scratch[k++] = rows[i++];
            while (j < hi) scratch[k++] = rows[j++];
        }
        rows.swap(scratch);
    }
    // The rows move through a block of their own, so that no place is both a
    // new and an old one while the cells that own arrays are re-pointed.
    std::vector<RValue> moved(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        RValue* to = &moved[size_t(y) * size_t(width)];
        std::memcpy(static_cast<void*>(to), Cell(0, rows[size_t(y)]), size_t(width) * sizeof(RValue));
        ValueItems_Moved(to, width, reinterpret_cast<uintptr_t>(Cell(0, rows[size_t(y)])));
    }
    std::memcpy(static_cast<void*>(cells), moved.data(), moved.size() * sizeof(RValue));
    for (int32_t y = 0; y < height; ++y)
        ValueItems_Moved(Cell(0, y), width, reinterpret_cast<uintptr_t>(&moved[size_t(y) * size_t(width)]));
}

void CDS_CellGrid::Shuffle()
{
    // 8 x width x height rounds of four draws. The count is held in 128 bits:
    // 8 x -2^31 x -2^31 is past every 64-bit integer.
    const __int128 rounds = __int128(int64_t(width) * int64_t(height)) * 8;
    if (rounds <= 0) return;
    if (!cells) {
        // A grid of negative width and height has no cells, yet a positive
        // count of rounds: drawn one by one they swap nothing and held the
        // game for minutes or for ever. The generator is moved past their
        // draws at once, so later numbers are the ones those rounds leave.
        Random_Advance(static_cast<unsigned __int128>(rounds) * 4);
        return;
    }
    for (__int128 n = rounds; n > 0; --n) {
        uint32_t x1 = Random_Int(width), x2 = Random_Int(width);
        uint32_t y1 = Random_Int(height), y2 = Random_Int(height);
        if (x1 == x2 && y1 == y2) continue;
        RValue temp = Value_Undefined();
        Value_Assign(&temp, Cell(int32_t(x1), int32_t(y1)));
        SetCell(int32_t(x1), int32_t(y1), Cell(int32_t(x2), int32_t(y2)));
        SetCell(int32_t(x2), int32_t(y2), &temp);
        Value_Clear(&temp);
    }
}

void CDS_CellGrid::GCMark(DsValueVisitor visit, void* context)
{
    if (!cells) return;
    size_t n = size_t(width) * size_t(height);
    for (size_t i = 0; i < n; ++i) visit(&cells[i], context);
}

void CDS_CellGrid::AdoptCells(RValue* newCells, int32_t w, int32_t h)
{
    Free();
    cells = newCells;
    width = w;
    height = h;
}
