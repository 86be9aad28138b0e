// ds_grid: a two-dimensional array of script values, cell (x, y) at
// x + y * width, with cell arithmetic over single cells, rectangles, disks and
// rectangles of another grid, statistics, searches, a row sort and a shuffle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/services/ds_value.h"

// Cell operations.
enum : int32_t { GRID_OP_SET = 1, GRID_OP_ADD = 2, GRID_OP_MULTIPLY = 3 };

class CDS_CellGrid {
public:
    CDS_CellGrid(int32_t width, int32_t height);
    ~CDS_CellGrid();
    CDS_CellGrid(const CDS_CellGrid&) = delete;
    CDS_CellGrid& operator=(const CDS_CellGrid&) = delete;

    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    bool Contains(int32_t x, int32_t y) const { return cells && x >= 0 && y >= 0 && x < width && y < height; }
    RValue* Cell(int32_t x, int32_t y) { return &cells[size_t(x) + size_t(y) * size_t(width)]; }
    const RValue* Cell(int32_t x, int32_t y) const { return &cells[size_t(x) + size_t(y) * size_t(width)]; }

    // Releases every cell; sizes above 0 give cells of the real 0, others none.
    void Resize(int32_t width, int32_t height);
    void Free() { Resize(0, 0); }
    void SetCell(int32_t x, int32_t y, const RValue* value);  // no bounds test
    void ResizeKeep(int32_t width, int32_t height);
    void Fill(const RValue* value);
    void CopyFrom(const CDS_CellGrid* source);

    // The cell operation on (x, y), or the out-of-bounds line naming gridId.
    void ApplyChecked(int32_t gridId, int32_t op, int32_t x, int32_t y, const RValue* value);
    void ApplyRegion(int32_t op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value);
    void ApplyDisk(int32_t op, double xm, double ym, double r, const RValue* value);
    void ApplyGridRegion(int32_t op, CDS_CellGrid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t xpos, int32_t ypos);

    void GetSum(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void GetMean(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void GetDiskSum(RValue* out, double xm, double ym, double r) const;
    void GetDiskMean(RValue* out, double xm, double ym, double r) const;
    void GetMax(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void GetMin(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void GetDiskMax(RValue* out, double xm, double ym, double r) const;
    void GetDiskMin(RValue* out, double xm, double ym, double r) const;

    void ValueExists(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const;
    void ValueX(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const;
    void ValueY(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const;
    void ValueDiskExists(RValue* out, double xm, double ym, double r, const RValue* value) const;
    void ValueDiskX(RValue* out, double xm, double ym, double r, const RValue* value) const;
    void ValueDiskY(RValue* out, double xm, double ym, double r, const RValue* value) const;

    // direction 1 ascending, -1 descending; rows move whole.
    void Sort(int32_t column, int32_t direction);
    void Shuffle();
    void GCMark(DsValueVisitor visit, void* context);

    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);
    // Takes over a decoded array of width x height cells (null for none).
    void AdoptCells(RValue* newCells, int32_t newWidth, int32_t newHeight);

private:
    RValue* cells;
    int32_t width;
    int32_t height;
};

// Whether the runner's checks are on (off in release mode): the min and max
// scans then warn about grids that mix strings and numbers.
extern bool DsGrid_ChecksEnabled;

// The cell operation: 1 set, 2 add (strings concatenate), 3 multiply.
void Grid_CellOp(int32_t op, RValue* cell, const RValue* value);
