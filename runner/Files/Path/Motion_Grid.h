// Motion-planning grids: cells marked free (0) or blocked (-1) and a
// breadth-first route search between two room points.
#pragma once

#include <vector>

#include "Files/Code/RValue.h"

class CPath;
struct CInstance;

class CGrid {
public:
    CGrid(int left, int top, int hcells, int vcells, int cellWidth, int cellHeight);
    virtual ~CGrid() = default;

    int Columns() const { return m_hcells; }
    int Rows() const { return m_vcells; }
    bool Inside(int i, int j) const { return i >= 0 && j >= 0 && i < m_hcells && j < m_vcells; }
    // Cell (i, j) is stored column by column.
    int& Cell(int i, int j) { return m_cells[j + i * m_vcells]; }
    void ClearAll();
    // Sets every cell the room rectangle covers (either corner order).
    void SetRectangle(int x1, int y1, int x2, int y2, int value);
    void AddInstance(CInstance* instance, bool precise);
    // Fills the path from the start point through cell centres to the goal;
    // false, leaving the path alone, when no route exists.
    bool FindPath(CPath* path, int xs, int ys, int xg, int yg, bool diagonal);
    void Draw();

private:
    void WritePath(CPath* path, int start, int goal, int xs, int ys, int xg, int yg, bool diagonal);
    int m_left, m_top, m_cellWidth, m_cellHeight, m_hcells, m_vcells;
    std::vector<int> m_cells;
};

int Motion_Grid_Create(int left, int top, int hcells, int vcells, int cellWidth, int cellHeight);
void Motion_Grid_Destroy(int id);
// The grid of a used slot, or null.
CGrid* Motion_Grid_Data(int id);
void Motion_Grid_ClearAll(int id);
void Motion_Grid_ClearCell(int id, int i, int j);
void Motion_Grid_AddCell(int id, int i, int j);
// The cell's value; -1 for a missing grid or a cell outside it.
int Motion_Grid_GetCell(int id, int i, int j);
void Motion_Grid_ClearRectangle(int id, int x1, int y1, int x2, int y2);
void Motion_Grid_AddRectangle(int id, int x1, int y1, int x2, int y2);
void Motion_Grid_AddInstance(int id, CInstance* instance, bool precise);
bool Motion_Grid_Path(int id, CPath* path, int xs, int ys, int xg, int yg, bool diagonal);
void Motion_Grid_Draw(int id);
void Motion_Grid_to_dsGrid(int id, int dsGrid);
// Blocks the cells whose ds_grid value is not 0 (NaN included), or, with a
// predicate, those for which it answers true given (value, column, row);
// frees the others. Both grids must exist and be of one size.
void Motion_Grid_from_dsGrid(int id, int dsGrid, RValue* predicate, CInstance* self = nullptr,
                             CInstance* other = nullptr);
void FINALIZE_Motion_Grid();
