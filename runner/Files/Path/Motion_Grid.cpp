#include "Files/Path/Motion_Grid.h"

#include <algorithm>
#include <cmath>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/RValue_Set.h"
#include "Files/Graphics/Graphics_Primitive.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Path/Path_Class.h"
#include "Files/Run/Run_Handle_Collision.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Support/DS_Core.h"
#include "Files/Support/DS_Grid.h"

namespace {

std::vector<CGrid*> g_Grids;

constexpr int BLOCKED = -1;
constexpr int COLOUR_BLOCKED = 255, COLOUR_FREE = 32768;

}  // namespace

CGrid::CGrid(int left, int top, int hcells, int vcells, int cellWidth, int cellHeight)
    : m_left(left),
      m_top(top),
      m_cellWidth(cellWidth),
      m_cellHeight(cellHeight),
      m_hcells(std::max(hcells, 0)),
      m_vcells(std::max(vcells, 0)),
      m_cells(static_cast<size_t>(m_hcells) * static_cast<size_t>(m_vcells), 0) {}

void CGrid::ClearAll() { std::fill(m_cells.begin(), m_cells.end(), 0); }

void CGrid::SetRectangle(int x1, int y1, int x2, int y2, int value) {
    if (m_cellWidth == 0 || m_cellHeight == 0) return;
    const int i0 = std::max(0, (std::min(x1, x2) - m_left) / m_cellWidth);
    const int i1 = std::min(m_hcells - 1, (std::max(x1, x2) - m_left) / m_cellWidth);
    const int j0 = std::max(0, (std::min(y1, y2) - m_top) / m_cellHeight);
    const int j1 = std::min(m_vcells - 1, (std::max(y1, y2) - m_top) / m_cellHeight);
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) Cell(i, j) = value;
}

void CGrid::AddInstance(CInstance* instance, bool precise) {
    if (instance == nullptr || m_cellWidth == 0 || m_cellHeight == 0) return;
    instance->Maybe_Compute_BoundingBox(true);
    const float e = g_Collision_Compatibility_Mode ? 0.0f : 0.0001f;
    const CInstanceBBox& b = instance->i_bbox;
    const float cw = float(m_cellWidth), ch = float(m_cellHeight);
    const int i0 = std::max(0, static_cast<int>((b.left + e - float(m_left)) / cw));
    const int i1 = std::min(m_hcells - 1, static_cast<int>((b.right - e - float(m_left)) / cw));
    const int j0 = std::max(0, static_cast<int>((b.top + e - float(m_top)) / ch));
    const int j1 = std::min(m_vcells - 1, static_cast<int>((b.bottom - e - float(m_top)) / ch));
    const CSprite* sprite = Sprite_Data(instance->i_spriteindex);
    const bool exact = precise || (instance->i_maskindex < 0 && sprite != nullptr &&
                                   sprite->collisionKind == COLLISION_KIND_ROTATED_RECT);
    for (int i = i0; i <= i1; ++i) {
        for (int j = j0; j <= j1; ++j) {
            int& cell = Cell(i, j);
            if (!exact) {
                cell = BLOCKED;
                continue;
            }
            const float x = float(m_left + i * m_cellWidth), y = float(m_top + j * m_cellHeight);
            if (cell != BLOCKED && instance->Collision_Rectangle(x, y, x + cw - 1.0f, y + ch - 1.0f, true))
                cell = BLOCKED;
        }
    }
}

bool CGrid::FindPath(CPath* path, int xs, int ys, int xg, int yg, bool diagonal) {
    if (path == nullptr || m_cellWidth == 0 || m_cellHeight == 0) return false;
    const int is = (xs - m_left) / m_cellWidth, js = (ys - m_top) / m_cellHeight;
    const int ig = (xg - m_left) / m_cellWidth, jg = (yg - m_top) / m_cellHeight;
    if (!Inside(is, js) || !Inside(ig, jg) || Cell(is, js) == BLOCKED || Cell(ig, jg) == BLOCKED) return false;
    const int H = m_vcells;
    const int start = js + is * H, goal = jg + ig * H;
    std::vector<int> queue{start};
    m_cells[start] = 1;
    bool found = false;
    for (size_t at = 0; at < queue.size() && !found; ++at) {
        const int g = queue[at];
        if (g == goal) {
            found = true;
            break;
        }
        const int I = g / H, J = g % H, next = m_cells[g] + 1;
        const bool up = J >= 1 && m_cells[g - 1] == 0, down = J < H - 1 && m_cells[g + 1] == 0;
        const bool left = I >= 1 && m_cells[g - H] == 0, right = I < m_hcells - 1 && m_cells[g + H] == 0;
        const auto freeAt = [&](bool a, bool b, int index) { return diagonal && a && b && m_cells[index] == 0; };
        const bool downLeft = freeAt(down, left, g - H + 1), upLeft = freeAt(up, left, g - H - 1);
        const bool downRight = freeAt(down, right, g + H + 1), upRight = freeAt(up, right, g + H - 1);
        const std::pair<bool, int> order[] = {{left, g - H},         {right, g + H},    {up, g - 1},
                                              {down, g + 1},         {downLeft, g - H + 1}, {upLeft, g - H - 1},
                                              {downRight, g + H + 1}, {upRight, g + H - 1}};
        for (const auto& [open, index] : order) {
            if (!open) continue;
            m_cells[index] = next;
            queue.push_back(index);
        }
    }
    if (found) WritePath(path, start, goal, xs, ys, xg, yg, diagonal);
    for (int& cell : m_cells)
        if (cell > 0) cell = 0;
    return found;
}

void CGrid::WritePath(CPath* path, int start, int goal, int xs, int ys, int xg, int yg, bool diagonal) {
    const int H = m_vcells;
    path->Clear();
    path->SetKind(0);
    path->SetClosed(false);
    path->AddPoint(float(xg), float(yg), 100.0f);
    const auto value = [&](bool inside, int index) { return inside ? m_cells[index] : BLOCKED; };
    for (int g = goal; g != start;) {
        const int I = g / H, J = g % H, want = m_cells[g] - 1;
        const int l = value(I >= 1, g - H), r = value(I < m_hcells - 1, g + H);
        const int u = value(J >= 1, g - 1), d = value(J < H - 1, g + 1);
        const std::pair<bool, int> order[] = {
            {l == want, g - H},
            {r == want, g + H},
            {u == want, g - 1},
            {d == want, g + 1},
            {diagonal && d >= 0 && l >= 0 && value(I >= 1 && J < H - 1, g - H + 1) == want, g - H + 1},
            {diagonal && d >= 0 && r >= 0 && value(I < m_hcells - 1 && J < H - 1, g + H + 1) == want, g + H + 1},
            {diagonal && u >= 0 && l >= 0 && value(I >= 1 && J >= 1, g - H - 1) == want, g - H - 1},
            {diagonal && u >= 0 && r >= 0 && value(I < m_hcells - 1 && J >= 1, g + H - 1) == want, g + H - 1}};
        const auto* step = std::find_if(std::begin(order), std::end(order), [](const auto& o) { return o.first; });
        if (step == std::end(order)) break;
        g = step->second;
        if (g != start)
            path->AddPoint(float(m_left) + float(g / H) * float(m_cellWidth) + float(m_cellWidth) * 0.5f,
                           float(m_top) + float(g % H) * float(m_cellHeight) + float(m_cellHeight) * 0.5f, 100.0f);
    }
    path->AddPoint(float(xs), float(ys), 100.0f);
    path->Reverse();
}

void CGrid::Draw() {
    for (int i = 0; i < m_hcells; ++i) {
        for (int j = 0; j < m_vcells; ++j) {
            const int colour = Cell(i, j) == BLOCKED ? COLOUR_BLOCKED : COLOUR_FREE;
            const float x = float(m_left + i * m_cellWidth), y = float(m_top + j * m_cellHeight);
            GR_Draw_Rectangle_Ext(x, y, x + float(m_cellWidth), y + float(m_cellHeight), colour, colour, colour,
                                  colour, false);
        }
    }
}

int Motion_Grid_Create(int left, int top, int hcells, int vcells, int cellWidth, int cellHeight) {
    auto* grid = new CGrid(left, top, hcells, vcells, cellWidth, cellHeight);
    const auto slot = std::find(g_Grids.begin(), g_Grids.end(), nullptr);
    if (slot != g_Grids.end()) {
        *slot = grid;
        return static_cast<int>(slot - g_Grids.begin());
    }
    g_Grids.push_back(grid);
    return static_cast<int>(g_Grids.size()) - 1;
}

CGrid* Motion_Grid_Data(int id) {
    return id >= 0 && id < static_cast<int>(g_Grids.size()) ? g_Grids[static_cast<size_t>(id)] : nullptr;
}

void Motion_Grid_Destroy(int id) {
    if (Motion_Grid_Data(id) == nullptr) return;
    delete g_Grids[static_cast<size_t>(id)];
    g_Grids[static_cast<size_t>(id)] = nullptr;
}

void Motion_Grid_ClearAll(int id) {
    if (CGrid* grid = Motion_Grid_Data(id)) grid->ClearAll();
}

void Motion_Grid_ClearCell(int id, int i, int j) {
    CGrid* grid = Motion_Grid_Data(id);
    if (grid != nullptr && grid->Inside(i, j)) grid->Cell(i, j) = 0;
}

void Motion_Grid_AddCell(int id, int i, int j) {
    CGrid* grid = Motion_Grid_Data(id);
    if (grid != nullptr && grid->Inside(i, j)) grid->Cell(i, j) = BLOCKED;
}

int Motion_Grid_GetCell(int id, int i, int j) {
    CGrid* grid = Motion_Grid_Data(id);
    return grid != nullptr && grid->Inside(i, j) ? grid->Cell(i, j) : -1;
}

void Motion_Grid_ClearRectangle(int id, int x1, int y1, int x2, int y2) {
    if (CGrid* grid = Motion_Grid_Data(id)) grid->SetRectangle(x1, y1, x2, y2, 0);
}

void Motion_Grid_AddRectangle(int id, int x1, int y1, int x2, int y2) {
    if (CGrid* grid = Motion_Grid_Data(id)) grid->SetRectangle(x1, y1, x2, y2, BLOCKED);
}

void Motion_Grid_AddInstance(int id, CInstance* instance, bool precise) {
    if (CGrid* grid = Motion_Grid_Data(id)) grid->AddInstance(instance, precise);
}

bool Motion_Grid_Path(int id, CPath* path, int xs, int ys, int xg, int yg, bool diagonal) {
    CGrid* grid = Motion_Grid_Data(id);
    return grid != nullptr && grid->FindPath(path, xs, ys, xg, yg, diagonal);
}

void Motion_Grid_Draw(int id) {
    if (CGrid* grid = Motion_Grid_Data(id)) grid->Draw();
}

void Motion_Grid_to_dsGrid(int id, int dsGrid) {
    CGrid* grid = Motion_Grid_Data(id);
    CDS_Grid* target = Function_Data_Structures::thegrids.GetAs<CDS_Grid>(dsGrid);
    if (grid == nullptr || target == nullptr) {
        ZubError("Invalid source or destination grid");
        return;
    }
    if (target->Width() != grid->Columns() || target->Height() != grid->Rows()) {
        ZubError("Error, grid sizes do not match (mp_grid_to_ds_grid) ");
        return;
    }
    for (int i = 0; i < grid->Columns(); ++i) {
        for (int j = 0; j < grid->Rows(); ++j) {
            RValue value{};
            SetReal(value, grid->Cell(i, j));
            target->Set(i, j, &value);
        }
    }
}

namespace {

bool BlocksCell(RValue* predicate, const RValue* value, int column, int row, CInstance* self, CInstance* other) {
    if (predicate == nullptr) {
        const double number = REAL_RValue_Ex(value);
        return number != 0.0 || std::isnan(number);
    }
    RValue args[3];
    SetUndefined(args[0]);
    COPY_RValue(&args[0], value);
    SetReal(args[1], column);
    SetReal(args[2], row);
    RValue out;
    SetUndefined(out);
    CALL_RValue(self, other, &out, predicate, 3, args);
    const bool blocked = BOOL_RValue(&out);
    FREE_RValue(&out);
    FREE_RValue(&args[0]);
    return blocked;
}

}  // namespace

void Motion_Grid_from_dsGrid(int id, int dsGrid, RValue* predicate, CInstance* self, CInstance* other) {
    CGrid* grid = Motion_Grid_Data(id);
    const CDS_Grid* source = Function_Data_Structures::thegrids.GetAs<CDS_Grid>(dsGrid);
    if (grid == nullptr || source == nullptr) {
        ZubError("ds_grid_to_mp_grid :: Invalid source or destination grid");
        return;
    }
    if (source->Width() != grid->Columns() || source->Height() != grid->Rows()) {
        ZubError("ds_grid_to_mp_grid :: Error, grid sizes do not match");
        return;
    }
    for (int row = 0; row < grid->Rows(); ++row)
        for (int column = 0; column < grid->Columns(); ++column)
            grid->Cell(column, row) =
                BlocksCell(predicate, source->Cell(column, row), column, row, self, other) ? -1 : 0;
}

void FINALIZE_Motion_Grid() {
    for (CGrid* grid : g_Grids) delete grid;
    g_Grids.clear();
}
