// ds_grid: a two-dimensional table of values addressed by (x, y), stored row
// by row, with region, disk and grid-to-grid operations, statistics and
// searches.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Support/DS_Core.h"

// Cell operation codes of DoOperation.
enum : int { GRID_OP_SET = 1, GRID_OP_ADD = 2, GRID_OP_MULTIPLY = 3 };

class CDS_Grid : public CDS_Container {
public:
    CDS_Grid(int32_t width, int32_t height);
    ~CDS_Grid() override;

    // Every cell released; a positive size gets width x height cells of 0,
    // any other size no cells. The width and height read back as given,
    // except after a failed allocation, which leaves a 0 x 0 grid.
    void SetSize(int32_t width, int32_t height);
    // SetSize, keeping the cells the old and the new size share.
    void Resize(int32_t width, int32_t height);
    // Every cell a copy of the value.
    void Clear(const RValue* value);
    // Becomes a copy of the source; assigning itself changes nothing.
    void Assign(const CDS_Grid* source);

    // The hexadecimal text form; a heap block the caller frees (ZubFree).
    char* WriteToString() const;
    // Rebuilds the grid from a text form. False, with the grid unchanged,
    // for an unknown header, a cell count the text cannot hold or a corrupt
    // value.
    bool ReadFromString(const char* text, bool legacy);

    // width x height x 8 swap attempts, four draws of the engine's generator
    // each.
    void Shuffle();
    // Orders the rows by the column's cells (direction 1 ascending, -1
    // descending); a column outside the grid changes nothing.
    void Sort(int32_t column, int direction);

    // True when (x, y) names a cell (one unsigned compare per axis).
    bool Inside(int32_t x, int32_t y) const {
        return static_cast<uint32_t>(x) < static_cast<uint32_t>(m_cellWidth) &&
               static_cast<uint32_t>(y) < static_cast<uint32_t>(m_cellHeight);
    }
    // The cell; (x, y) must be inside.
    RValue* Cell(int32_t x, int32_t y) const { return &m_pCells[x + static_cast<int64_t>(y) * m_cellWidth]; }
    // Stores a copy in the cell; (x, y) must be inside.
    void Set(int32_t x, int32_t y, const RValue* value) { StoreValue(Cell(x, y), value); }
    // Applies the operation to one cell; outside the grid it prints the
    // writing warning on the debug console (naming grid `gridIndex`).
    void Cell_Operation(int32_t gridIndex, int op, int32_t x, int32_t y, const RValue* value);

    void Region_Operation(int op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value);
    void Disk_Operation(int op, double xm, double ym, double r, const RValue* value);
    // Applies the source's region onto this grid, its clipped corner at
    // (xpos, ypos); the source may be this grid.
    void Grid_Operation(int op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t xpos,
                        int32_t ypos);

    void Get_Sum(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void Get_Mean(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void Get_Max(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void Get_Min(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void Get_Disk_Sum(RValue* result, double xm, double ym, double r) const;
    void Get_Disk_Mean(RValue* result, double xm, double ym, double r) const;
    void Get_Disk_Max(RValue* result, double xm, double ym, double r) const;
    void Get_Disk_Min(RValue* result, double xm, double ym, double r) const;
    // Searches: result 1/0 (exists) or the first match's x or y, else -1.
    void Value_Exists(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const {
        SearchRegion(result, 0, x1, y1, x2, y2, value);
    }
    void Value_X(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const {
        SearchRegion(result, 1, x1, y1, x2, y2, value);
    }
    void Value_Y(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const {
        SearchRegion(result, 2, x1, y1, x2, y2, value);
    }
    void Value_Disk_Exists(RValue* result, double xm, double ym, double r, const RValue* value) const {
        SearchDisk(result, 0, xm, ym, r, value);
    }
    void Value_Disk_X(RValue* result, double xm, double ym, double r, const RValue* value) const {
        SearchDisk(result, 1, xm, ym, r, value);
    }
    void Value_Disk_Y(RValue* result, double xm, double ym, double r, const RValue* value) const {
        SearchDisk(result, 2, xm, ym, r, value);
    }

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }

    // Every cell, row by row.
    void ReportValues4GC(ZubObjectBase* proxy) override;

private:
    void ReleaseCells();
    // answer 0 exists, 1 x, 2 y.
    void SearchRegion(RValue* result, int answer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                      const RValue* value) const;
    void SearchDisk(RValue* result, int answer, double xm, double ym, double r, const RValue* value) const;

    RValue* m_pCells = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    // The size of the cell storage (0 x 0 when there are no cells).
    int32_t m_cellWidth = 0;
    int32_t m_cellHeight = 0;
};

int32_t CountDsGridEntries(int32_t* last, int32_t* count);
