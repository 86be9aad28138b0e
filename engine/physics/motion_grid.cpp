#include "engine/physics/motion_grid.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/base/out_of_memory.h"
#include "engine/physics/motion_paths.h"
#include "engine/physics/physics_debug_draw.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/value.h"
#include "engine/services/ds_grid.h"
#include "engine/services/ds_table.h"
#include "engine/world/instance.h"

namespace {

std::vector<CGrid*> Grids;

// The search queue shared by every grid: a ring of cell indices whose
// capacity is a power of two, kept between searches so that a search
// allocates nothing once it has grown to the largest grid.
struct CellQueue {
    std::vector<int32_t> ring;
    uint32_t read = 0, write = 0, count = 0;

    void Clear() { read = write = count = 0; }
    void Push(int32_t cell)
    {
        if (count == ring.size()) {
            std::vector<int32_t> grown(ring.empty() ? 4096 : ring.size() * 2);
            for (uint32_t k = 0; k < count; ++k) grown[k] = ring[(read + k) & (ring.size() - 1)];
            ring.swap(grown);
            read = 0;
            write = count;
        }
        ring[write] = cell;
        write = (write + 1) & uint32_t(ring.size() - 1);
        ++count;
    }
    int32_t Pop()
    {
        int32_t cell = ring[read];
        read = (read + 1) & uint32_t(ring.size() - 1);
        --count;
        return cell;
    }
};
CellQueue Queue;

// The room coordinate of the edge before cell n, in 64 bits: a grid may
// reach beyond what 32 bits count.
int64_t CellEdge(int32_t corner, int32_t n, int32_t size) { return int64_t(corner) + int64_t(n) * size; }

}  // namespace

// A negative column or row count holds no cell: the grid keeps the counts it
// was given (a ds_grid is matched against them), and its cell count is 0, as
// with one of the two negative the product would be a negative count, and
// clearing the cells would run from the block's start past its end.
CGrid::CGrid(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth, int32_t cellHeight)
    : left(left), top(top), cellWidth(cellWidth), cellHeight(cellHeight), columns(columns), rows(rows),
      cells(nullptr), cellCount(0)
{
    // The cell count and every cell index are 32 bits: a grid of more cells
    // than they count would wrap to a short block written past its end. Such
    // a grid cannot be held, and asking for one ends the program as a refused
    // allocation of its cells does.
    const int64_t cells64 = int64_t(std::max(columns, 0)) * std::max(rows, 0);
    if (cells64 > INT32_MAX) Memory_OutOfMemory(size_t(cells64) * sizeof(int32_t));
    cellCount = int32_t(cells64);
    // Zeroed by the system as the pages are first used: a large grid costs
    // what the game touches of it.
    const size_t bytes = size_t(std::max(cellCount, 1)) * sizeof(int32_t);
    cells = static_cast<int32_t*>(std::calloc(1, bytes));
    if (!cells) Memory_OutOfMemory(bytes);
}

CGrid::~CGrid() { std::free(cells); }

void CGrid::ClearAll() { std::fill(cells, cells + cellCount, 0); }

void CGrid::SetCell(int32_t h, int32_t v, int32_t value)
{
    if (Inside(h, v)) At(h, v) = value;
}

int32_t CGrid::GetCell(int32_t h, int32_t v) const { return Inside(h, v) ? cells[v + h * rows] : -1; }

bool CGrid::Range(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* h1, int32_t* v1, int32_t* h2,
                  int32_t* v2) const
{
    // A cell of no width or height would divide by zero (the program would
    // end); such a grid holds no point of the room, and no rectangle covers
    // any of its cells.
    if (cellWidth == 0 || cellHeight == 0) return false;
    // In 64 bits: a coordinate far from the corner is a difference beyond 32
    // bits, which would wrap to another cell (or, over a width of -1, end the
    // program), and the clamped range lies in 32 bits again.
    const int64_t first = std::max<int64_t>((int64_t(std::min(x1, x2)) - left) / cellWidth, 0);
    const int64_t last = std::min<int64_t>((int64_t(std::max(x1, x2)) - left) / cellWidth, int64_t(columns) - 1);
    const int64_t top1 = std::max<int64_t>((int64_t(std::min(y1, y2)) - top) / cellHeight, 0);
    const int64_t bottom = std::min<int64_t>((int64_t(std::max(y1, y2)) - top) / cellHeight, int64_t(rows) - 1);
    if (first > last || top1 > bottom) return false;
    *h1 = int32_t(first);
    *h2 = int32_t(last);
    *v1 = int32_t(top1);
    *v2 = int32_t(bottom);
    return true;
}

void CGrid::SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value)
{
    int32_t h1, v1, h2, v2;
    if (!Range(x1, y1, x2, y2, &h1, &v1, &h2, &v2)) return;
    for (int32_t h = h1; h <= h2; ++h)
        for (int32_t v = v1; v <= v2; ++v) At(h, v) = value;
}

void CGrid::AddInstance(CInstance* instance, bool precise)
{
    if (!instance) return;
    if (instance->bboxDirty) Compute_BoundingBox(instance, true);
    int32_t h1, v1, h2, v2;
    if (!Range(instance->bbox_left, instance->bbox_top, instance->bbox_right, instance->bbox_bottom, &h1, &v1, &h2, &v2))
        return;
    for (int32_t h = h1; h <= h2; ++h)
        for (int32_t v = v1; v <= v2; ++v) {
            if (!precise) {
                At(h, v) = -1;
                continue;
            }
            if (At(h, v) == -1) continue;
            float x1 = float(CellEdge(left, h, cellWidth)), y1 = float(CellEdge(top, v, cellHeight));
            float x2 = float(CellEdge(left, h + 1, cellWidth) - 1), y2 = float(CellEdge(top, v + 1, cellHeight) - 1);
            if (instance->CollidesRectangle(x1, y1, x2, y2, true)) At(h, v) = -1;
        }
}

bool CGrid::FindPath(int32_t path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonal)
{
    if (!MotionPath_Exists(path)) return false;
    Queue.Clear();
    // The grid's far edges in 64 bits: left + columns x cell width beyond 32
    // bits would wrap to an edge elsewhere and refuse points inside the grid.
    auto inGrid = [&](int32_t x, int32_t y) {
        return x >= left && x < CellEdge(left, columns, cellWidth) && y >= top && y < CellEdge(top, rows, cellHeight);
    };
    if (!inGrid(xs, ys) || !inGrid(xg, yg)) return false;
    const auto column = [&](int32_t x) { return int32_t((int64_t(x) - left) / cellWidth); };
    const auto row = [&](int32_t y) { return int32_t((int64_t(y) - top) / cellHeight); };
    const int32_t hs = column(xs), vs = row(ys), hg = column(xg), vg = row(yg);
    // Negative counts of cells of negative size span the room from the corner
    // on, but the grid holds no cell (none is inside its counts, as for
    // mp_grid_get_cell), and the place of a point's cell from those counts
    // may lie before the block: no route starts or ends there.
    if (!Inside(hs, vs) || !Inside(hg, vg)) return false;
    if (At(hs, vs) == -1 || At(hg, vg) == -1) return false;

    auto open = [&](int32_t h, int32_t v) { return Inside(h, v) && At(h, v) == 0; };
    At(hs, vs) = 1;
    Queue.Push(vs + hs * rows);
    bool found = false;
    while (Queue.count > 0) {
        int32_t cell = Queue.Pop();
        int32_t h = cell / rows, v = cell % rows;
        if (h == hg && v == vg) {
            found = true;
            break;
        }
        const int32_t w = At(h, v) + 1;
        const bool l = open(h - 1, v), r = open(h + 1, v), u = open(h, v - 1), d = open(h, v + 1);
        const bool ld = open(h - 1, v + 1), lu = open(h - 1, v - 1), rd = open(h + 1, v + 1), ru = open(h + 1, v - 1);
        auto reach = [&](int32_t nh, int32_t nv) {
            At(nh, nv) = w;
            Queue.Push(nv + nh * rows);
        };
        if (l) reach(h - 1, v);
        if (r) reach(h + 1, v);
        if (u) reach(h, v - 1);
        if (d) reach(h, v + 1);
        if (diagonal) {
            if (ld && d && l) reach(h - 1, v + 1);
            if (lu && u && l) reach(h - 1, v - 1);
            if (rd && d && r) reach(h + 1, v + 1);
            if (ru && u && r) reach(h + 1, v - 1);
        }
    }

    if (found) {
        MotionPath_Access.resetStraightOpen(path);
        MotionPath_Access.addPoint(path, float(xg), float(yg), 100.0f);
        int32_t h = hg, v = vg;
        static const int32_t Straight[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        static const int32_t Diagonal[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        while (h != hs || v != vs) {
            const int32_t want = At(h, v) - 1;
            bool moved = false;
            for (int pass = 0; pass < (diagonal ? 2 : 1) && !moved; ++pass)
                for (const auto& step : pass == 0 ? Straight : Diagonal) {
                    int32_t nh = h + step[0], nv = v + step[1];
                    if (Inside(nh, nv) && At(nh, nv) == want) {
                        h = nh;
                        v = nv;
                        moved = true;
                        break;
                    }
                }
            if (!moved) break;  // cannot happen with a consistent search; never loop
            if (h != hs || v != vs)
                MotionPath_Access.addPoint(path, float(CellEdge(left, h, cellWidth) + cellWidth / 2),
                                           float(CellEdge(top, v, cellHeight) + cellHeight / 2), 100.0f);
        }
        MotionPath_Access.addPoint(path, float(xs), float(ys), 100.0f);
        MotionPath_Access.reverse(path);
    }
    for (int32_t k = 0; k < cellCount; ++k)
        if (cells[k] > 0) cells[k] = 0;
    return found;
}

// ---- The grid table --------------------------------------------------------------------

CGrid* MPGrid_Get(int32_t grid)
{
    return grid >= 0 && size_t(grid) < Grids.size() ? Grids[size_t(grid)] : nullptr;
}

int32_t MPGrid_Create(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth, int32_t cellHeight)
{
    auto* grid = new CGrid(left, top, columns, rows, cellWidth, cellHeight);
    for (size_t k = 0; k < Grids.size(); ++k)
        if (!Grids[k]) {
            Grids[k] = grid;
            return int32_t(k);
        }
    Grids.push_back(grid);
    return int32_t(Grids.size() - 1);
}

void MPGrid_Destroy(int32_t grid)
{
    if (CGrid* g = MPGrid_Get(grid)) {
        delete g;
        Grids[size_t(grid)] = nullptr;
    }
}

void MPGrid_DestroyAll()
{
    for (CGrid* g : Grids) delete g;
    Grids.clear();
    Grids.shrink_to_fit();
}

void MPGrid_ClearAll(int32_t grid)
{
    if (CGrid* g = MPGrid_Get(grid)) g->ClearAll();
}

void MPGrid_ClearCell(int32_t grid, int32_t h, int32_t v)
{
    if (CGrid* g = MPGrid_Get(grid)) g->SetCell(h, v, 0);
}

void MPGrid_AddCell(int32_t grid, int32_t h, int32_t v)
{
    if (CGrid* g = MPGrid_Get(grid)) g->SetCell(h, v, -1);
}

int32_t MPGrid_GetCell(int32_t grid, int32_t h, int32_t v)
{
    CGrid* g = MPGrid_Get(grid);
    return g ? g->GetCell(h, v) : -1;
}

void MPGrid_ClearRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (CGrid* g = MPGrid_Get(grid)) g->SetRectangle(x1, y1, x2, y2, 0);
}

void MPGrid_AddRectangle(int32_t grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (CGrid* g = MPGrid_Get(grid)) g->SetRectangle(x1, y1, x2, y2, -1);
}

void MPGrid_AddInstances(int32_t grid, CInstance* instance, bool precise)
{
    if (CGrid* g = MPGrid_Get(grid)) g->AddInstance(instance, precise);
}

bool MPGrid_Path(int32_t grid, int32_t path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonal)
{
    CGrid* g = MPGrid_Get(grid);
    return g && g->FindPath(path, xs, ys, xg, yg, diagonal);
}

void MPGrid_Draw(int32_t grid)
{
    CGrid* g = MPGrid_Get(grid);
    const auto rectangle = PhysicsDraw_Access.rectangleColour;
    if (!g || !rectangle) return;
    for (int32_t h = 0; h < g->columns; ++h)
        for (int32_t v = 0; v < g->rows; ++v) {
            const float x1 = float(CellEdge(g->left, h, g->cellWidth)), y1 = float(CellEdge(g->top, v, g->cellHeight));
            const float x2 = float(CellEdge(g->left, h + 1, g->cellWidth));
            const float y2 = float(CellEdge(g->top, v + 1, g->cellHeight));
            rectangle(x1, y1, x2, y2, g->GetCell(h, v) == -1 ? 255u : 0x8000u);
        }
}

void MPGrid_ToDsGrid(int32_t grid, int32_t dsGrid)
{
    CGrid* g = MPGrid_Get(grid);
    int32_t count = 0;
    CDS_CellGrid** all = DsGrid_GetAll(&count);
    CDS_CellGrid* target = dsGrid >= 0 && dsGrid < count && all ? all[dsGrid] : nullptr;
    if (!g || !target) {
        Error_ReportRuntime("Invalid source or destination grid", false);
        return;
    }
    if (target->Width() != g->columns || target->Height() != g->rows) {
        Error_ReportRuntime("Error, grid sizes do not match (mp_grid_to_ds_grid) ", false);
        return;
    }
    for (int32_t h = 0; h < g->columns; ++h)
        for (int32_t v = 0; v < g->rows; ++v) {
            RValue value = Value_Real(g->GetCell(h, v));
            target->SetCell(h, v, &value);
        }
}
