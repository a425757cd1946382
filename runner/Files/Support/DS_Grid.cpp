#include "Files/Support/DS_Grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/VM_ContextStack.h"
#include "Files/Code/VM_GC.h"
#include "Files/Code/ZubRValue.h"
#include "Files/Function/Function_Random.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Support/DS_Entries.h"
#include "Files/Support/DS_Serialise.h"
#include "Files/Support/Support_Stream.h"
#include "Platform/Console.h"
#include "Platform/MemoryManager.h"

namespace {

constexpr int32_t kGridVersion = 603;
constexpr int32_t kGridVersionBase = 600;

// Inclusive cell bounds; empty when x0 > x1 or y0 > y1.
struct Bounds {
    int32_t x0, x1, y0, y1;
    bool Empty() const { return x0 > x1 || y0 > y1; }
};

// The region between two corners in any order, clipped to the cells.
Bounds RegionBounds(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, int32_t height) {
    return {std::max(std::min(x1, x2), 0), std::min(std::max(x1, x2), width - 1), std::max(std::min(y1, y2), 0),
            std::min(std::max(y1, y2), height - 1)};
}

// The candidate cells of a disk: its bounding box clipped in double
// precision, so any centre and radius give bounds inside the grid or none.
struct Disk {
    double xm, ym, r2;
    Bounds box;
    bool Contains(int32_t x, int32_t y) const {
        const double dx = x - xm;
        const double dy = y - ym;
        return dx * dx + dy * dy <= r2;
    }
};

Disk DiskBounds(double xm, double ym, double r, int32_t width, int32_t height) {
    Disk disk{xm, ym, r * r, {0, -1, 0, -1}};
    if (std::isnan(xm) || std::isnan(ym) || std::isnan(r) || r < 0) return disk;
    const double x0 = std::max(std::floor(xm - r), 0.0);
    const double x1 = std::min(std::ceil(xm + r), static_cast<double>(width) - 1);
    const double y0 = std::max(std::floor(ym - r), 0.0);
    const double y1 = std::min(std::ceil(ym + r), static_cast<double>(height) - 1);
    if (std::isnan(x0) || std::isnan(x1) || std::isnan(y0) || std::isnan(y1) || x0 > x1 || y0 > y1) return disk;
    disk.box = {static_cast<int32_t>(x0), static_cast<int32_t>(x1), static_cast<int32_t>(y0), static_cast<int32_t>(y1)};
    return disk;
}

// Calls visit(x, y) for the bounds' cells, x outer and y inner, until it
// returns false.
template <typename Visit>
void ForEach(const Bounds& b, Visit visit) {
    for (int32_t x = b.x0; x <= b.x1; ++x)
        for (int32_t y = b.y0; y <= b.y1; ++y)
            if (!visit(x, y)) return;
}

template <typename Visit>
void ForEachInDisk(const Disk& disk, Visit visit) {
    ForEach(disk.box, [&](int32_t x, int32_t y) { return !disk.Contains(x, y) || visit(x, y); });
}

void SetReal(RValue* result, double value) {
    FREE_RValue(result);
    result->val = value;
    result->flags = 0;
    result->kind = VALUE_REAL;
}

// Runs `apply` with the grid's proxy as the owner of the values written.
template <typename Apply>
void WithProxy(CDS_Container* grid, Apply apply) {
    const int height = GetContextStackSize();
    PushContextStack(grid->Proxy());
    apply();
    SetContextStackSize(height);
}

bool IsTrackedKind(const RValue* value) {
    const uint32_t kind = value->Kind();
    return kind == VALUE_ARRAY || kind == VALUE_OBJECT || kind == VALUE_ACCESSOR;
}

// Best-of search shared by the maximum and minimum (sign 1 or -1); the
// warning is printed when strings met numbers while checks are on.
template <typename Each>
void PickBest(RValue* result, int sign, const char* warning, Each each) {
    const RValue* best = nullptr;
    bool mixed = false;
    each([&](const RValue* cell) {
        if (best == nullptr) {
            best = cell;
            return;
        }
        if (g_DebugMode && (cell->Kind() == VALUE_STRING) != (best->Kind() == VALUE_STRING)) mixed = true;
        if (ZubCompareVal(cell, best, theprec, false) == sign) best = cell;
    });
    if (mixed) dbg_csol.Output("%s", warning);
    if (best != nullptr) COPY_RValue(result, best);
}

constexpr const char* kMaxWarning = "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n";
constexpr const char* kMinWarning = "Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n";
constexpr const char* kDiskMinWarning =
    "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n";

bool Equal(const RValue* a, const RValue* b) { return ZubCompareVal(a, b, theprec, false) == 0; }

}  // namespace

CDS_Grid::CDS_Grid(int32_t width, int32_t height) : CDS_Container(DS_KIND_GRID) { SetSize(width, height); }

CDS_Grid::~CDS_Grid() {
    ReleaseCells();
    MemoryManager::Free(m_pCells, false);
    m_pCells = nullptr;
    m_width = m_height = m_cellWidth = m_cellHeight = 0;
}

void CDS_Grid::ReleaseCells() {
    const int64_t count = int64_t{m_cellWidth} * m_cellHeight;
    for (int64_t i = 0; i < count; ++i) FREE_RValue(&m_pCells[i]);
    DS_ZeroEntries(m_pCells, count);
}

void CDS_Grid::SetSize(int32_t width, int32_t height) {
    ReleaseCells();
    m_width = width;
    m_height = height;
    m_cellWidth = m_cellHeight = 0;
    if (width <= 0 || height <= 0) {
        MemoryManager::Free(m_pCells, false);
        m_pCells = nullptr;
        return;
    }
    int32_t capacity = 0;
    RValue* cells = m_pCells;
    if (!DS_ResizeEntries(&cells, &capacity, int64_t{width} * height)) {
        m_width = m_height = 0;
        return;
    }
    m_pCells = cells;
    DS_ZeroEntries(m_pCells, capacity);
    m_cellWidth = width;
    m_cellHeight = height;
}

void CDS_Grid::Resize(int32_t width, int32_t height) {
    RValue* old = m_pCells;
    const int32_t oldWidth = m_cellWidth;
    const int32_t oldHeight = m_cellHeight;
    m_pCells = nullptr;
    m_cellWidth = m_cellHeight = 0;
    SetSize(width, height);
    const int32_t keepWidth = std::min(oldWidth, m_cellWidth);
    const int32_t keepHeight = std::min(oldHeight, m_cellHeight);
    for (int32_t y = 0; y < keepHeight; ++y)
        for (int32_t x = 0; x < keepWidth; ++x) Set(x, y, &old[x + static_cast<int64_t>(y) * oldWidth]);
    const int64_t oldCount = int64_t{oldWidth} * oldHeight;
    for (int64_t i = 0; i < oldCount; ++i) FREE_RValue(&old[i]);
    MemoryManager::Free(old, false);
}

void CDS_Grid::Clear(const RValue* value) {
    ForEach({0, m_cellWidth - 1, 0, m_cellHeight - 1}, [&](int32_t x, int32_t y) {
        Set(x, y, value);
        return true;
    });
}

void CDS_Grid::Assign(const CDS_Grid* source) {
    if (source == this) return;
    SetSize(source->m_width, source->m_height);
    if (source->Proxy() != nullptr) EnsureProxy();
    const int64_t count = int64_t{m_cellWidth} * m_cellHeight;
    for (int64_t i = 0; i < count; ++i) StoreValue(&m_pCells[i], &source->m_pCells[i]);
}

char* CDS_Grid::WriteToString() const {
    CStream stream(0);
    stream.WriteInteger(kGridVersion);
    stream.WriteInteger(m_width);
    stream.WriteInteger(m_height);
    for (int32_t x = 0; x < m_cellWidth; ++x)
        for (int32_t y = 0; y < m_cellHeight; ++y) WriteValue(&stream, Cell(x, y));
    return DS_StreamText(&stream);
}

bool CDS_Grid::ReadFromString(const char* text, bool legacy) {
    CStream stream(0);
    stream.ConvertFromString(text);
    const int readCode = DS_ReadHeaderCode(&stream, kGridVersionBase, legacy);
    if (readCode < 0) return false;
    const int32_t width = stream.ReadInteger();
    const int32_t height = stream.ReadInteger();
    const int64_t count = (width > 0 && height > 0) ? int64_t{width} * height : 0;
    std::vector<ZubRValue> cells;
    if (!DS_ReadValues(&stream, count, readCode, &cells)) return false;
    SetSize(width, height);
    if (m_pCells == nullptr) return count == 0;
    size_t next = 0;
    for (int32_t x = 0; x < m_cellWidth; ++x)
        for (int32_t y = 0; y < m_cellHeight; ++y) Set(x, y, &cells[next++]);
    return true;
}

void CDS_Grid::Shuffle() {
    if (m_pCells == nullptr) return;
    for (int64_t attempt = 0; attempt < int64_t{m_cellWidth} * m_cellHeight * 8; ++attempt) {
        const auto width = static_cast<uint32_t>(m_cellWidth);
        const auto height = static_cast<uint32_t>(m_cellHeight);
        const auto x1 = static_cast<int32_t>(ZubRandom() % width);
        const auto x2 = static_cast<int32_t>(ZubRandom() % width);
        const auto y1 = static_cast<int32_t>(ZubRandom() % height);
        const auto y2 = static_cast<int32_t>(ZubRandom() % height);
        if (x1 != x2 || y1 != y2) std::swap(*Cell(x1, y1), *Cell(x2, y2));
    }
}

void CDS_Grid::Sort(int32_t column, int direction) {
    if (column < 0 || column >= m_cellWidth) return;
    std::vector<int32_t> rows(static_cast<size_t>(m_cellHeight));
    for (int32_t i = 0; i < m_cellHeight; ++i) rows[static_cast<size_t>(i)] = i;
    // A merge sort stays inside the array even though the tolerance makes
    // the comparison non-transitive.
    std::stable_sort(rows.begin(), rows.end(), [&](int32_t a, int32_t b) {
        return ZubCompareVal(Cell(column, a), Cell(column, b), theprec, false) * direction < 0;
    });
    const size_t rowBytes = static_cast<size_t>(m_cellWidth) * sizeof(RValue);
    std::vector<RValue> copy(m_pCells, m_pCells + static_cast<int64_t>(m_cellWidth) * m_cellHeight);
    for (int32_t i = 0; i < m_cellHeight; ++i)
        memcpy(static_cast<void*>(Cell(0, i)), &copy[static_cast<size_t>(rows[static_cast<size_t>(i)]) * m_cellWidth],
               rowBytes);
}

void CDS_Grid::Cell_Operation(int32_t gridIndex, int op, int32_t x, int32_t y, const RValue* value) {
    if (!Inside(x, y)) {
        dbg_csol.Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", gridIndex, x, y, m_width,
                        m_height);
        return;
    }
    if (IsTrackedKind(value)) EnsureProxy();
    WithProxy(this, [&] { DoOperation(op, Cell(x, y), value); });
}

void CDS_Grid::Region_Operation(int op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) {
    if (IsTrackedKind(value)) EnsureProxy();
    WithProxy(this, [&] {
        ForEach(RegionBounds(x1, y1, x2, y2, m_cellWidth, m_cellHeight), [&](int32_t x, int32_t y) {
            DoOperation(op, Cell(x, y), value);
            return true;
        });
    });
}

void CDS_Grid::Disk_Operation(int op, double xm, double ym, double r, const RValue* value) {
    if (IsTrackedKind(value)) EnsureProxy();
    WithProxy(this, [&] {
        ForEachInDisk(DiskBounds(xm, ym, r, m_cellWidth, m_cellHeight), [&](int32_t x, int32_t y) {
            DoOperation(op, Cell(x, y), value);
            return true;
        });
    });
}

void CDS_Grid::Grid_Operation(int op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                              int32_t xpos, int32_t ypos) {
    const int64_t sxmin = std::max(std::min(x1, x2), 0);
    const int64_t symin = std::max(std::min(y1, y2), 0);
    const int64_t dx = xpos - sxmin;
    const int64_t dy = ypos - symin;
    const int64_t xFirst = sxmin + std::max<int64_t>(-int64_t{xpos}, 0);
    const int64_t yFirst = symin + std::max<int64_t>(-int64_t{ypos}, 0);
    const int64_t xLast = std::min({int64_t{std::max(x1, x2)}, int64_t{source->m_cellWidth} - 1, m_cellWidth - 1 - dx});
    const int64_t yLast = std::min({int64_t{std::max(y1, y2)}, int64_t{source->m_cellHeight} - 1, m_cellHeight - 1 - dy});
    if (xFirst > xLast || yFirst > yLast) return;
    if (source->Proxy() != nullptr) EnsureProxy();
    const int64_t xStep = dx > 0 ? -1 : 1;
    const int64_t yStep = dy > 0 ? -1 : 1;
    const int64_t xCount = xLast - xFirst + 1;
    const int64_t yCount = yLast - yFirst + 1;
    WithProxy(this, [&] {
        for (int64_t i = 0; i < xCount; ++i) {
            const int64_t sx = xStep > 0 ? xFirst + i : xLast - i;
            for (int64_t j = 0; j < yCount; ++j) {
                const int64_t sy = yStep > 0 ? yFirst + j : yLast - j;
                DoOperation(op, Cell(static_cast<int32_t>(sx + dx), static_cast<int32_t>(sy + dy)),
                            source->Cell(static_cast<int32_t>(sx), static_cast<int32_t>(sy)));
            }
        }
    });
}

// ---------------------------------------------------------------- statistics

void CDS_Grid::Get_Sum(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    double sum = 0.0;
    ForEach(RegionBounds(x1, y1, x2, y2, m_cellWidth, m_cellHeight), [&](int32_t x, int32_t y) {
        sum += ZubGetReal(Cell(x, y), 0);
        return true;
    });
    SetReal(result, sum);
}

void CDS_Grid::Get_Mean(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    const Bounds b = RegionBounds(x1, y1, x2, y2, m_cellWidth, m_cellHeight);
    Get_Sum(result, x1, y1, x2, y2);
    if (!b.Empty()) result->val /= static_cast<double>(int64_t{b.x1 - b.x0 + 1} * (b.y1 - b.y0 + 1));
}

void CDS_Grid::Get_Max(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    const Bounds b = RegionBounds(x1, y1, x2, y2, m_cellWidth, m_cellHeight);
    PickBest(result, 1, kMaxWarning, [&](auto take) {
        ForEach(b, [&](int32_t x, int32_t y) {
            take(Cell(x, y));
            return true;
        });
    });
}

void CDS_Grid::Get_Min(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    const Bounds b = RegionBounds(x1, y1, x2, y2, m_cellWidth, m_cellHeight);
    PickBest(result, -1, kMinWarning, [&](auto take) {
        ForEach(b, [&](int32_t x, int32_t y) {
            take(Cell(x, y));
            return true;
        });
    });
}

void CDS_Grid::Get_Disk_Sum(RValue* result, double xm, double ym, double r) const {
    double sum = 0.0;
    ForEachInDisk(DiskBounds(xm, ym, r, m_cellWidth, m_cellHeight), [&](int32_t x, int32_t y) {
        const RValue* cell = Cell(x, y);
        if (cell->kind == VALUE_REAL) sum += cell->val;
        return true;
    });
    SetReal(result, sum);
}

void CDS_Grid::Get_Disk_Mean(RValue* result, double xm, double ym, double r) const {
    double sum = 0.0;
    int64_t count = 0;
    ForEachInDisk(DiskBounds(xm, ym, r, m_cellWidth, m_cellHeight), [&](int32_t x, int32_t y) {
        const RValue* cell = Cell(x, y);
        if (cell->kind == VALUE_REAL) {
            sum += cell->val;
            ++count;
        }
        return true;
    });
    SetReal(result, count > 0 ? sum / static_cast<double>(count) : 0.0);
}

void CDS_Grid::Get_Disk_Max(RValue* result, double xm, double ym, double r) const {
    const Disk disk = DiskBounds(xm, ym, r, m_cellWidth, m_cellHeight);
    PickBest(result, 1, kMaxWarning, [&](auto take) {
        ForEachInDisk(disk, [&](int32_t x, int32_t y) {
            take(Cell(x, y));
            return true;
        });
    });
}

void CDS_Grid::Get_Disk_Min(RValue* result, double xm, double ym, double r) const {
    const Disk disk = DiskBounds(xm, ym, r, m_cellWidth, m_cellHeight);
    PickBest(result, -1, kDiskMinWarning, [&](auto take) {
        ForEachInDisk(disk, [&](int32_t x, int32_t y) {
            take(Cell(x, y));
            return true;
        });
    });
}

// ---------------------------------------------------------------- searches

namespace {

enum class Answer { Exists = 0, X = 1, Y = 2 };

// Sets the result from the first cell equal to the value.
template <typename Walk>
void Search(RValue* result, Answer answer, const RValue* value, Walk walk) {
    SetReal(result, answer == Answer::Exists ? 0.0 : -1.0);
    walk([&](const RValue* cell, int32_t x, int32_t y) {
        if (!Equal(cell, value)) return true;
        SetReal(result, answer == Answer::Exists ? 1.0 : answer == Answer::X ? x : y);
        return false;
    });
}

}  // namespace

void CDS_Grid::SearchRegion(RValue* result, int answer, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            const RValue* value) const {
    const Bounds b = RegionBounds(x1, y1, x2, y2, m_cellWidth, m_cellHeight);
    Search(result, static_cast<Answer>(answer), value,
           [&](auto found) { ForEach(b, [&](int32_t x, int32_t y) { return found(Cell(x, y), x, y); }); });
}

void CDS_Grid::SearchDisk(RValue* result, int answer, double xm, double ym, double r, const RValue* value) const {
    const Disk disk = DiskBounds(xm, ym, r, m_cellWidth, m_cellHeight);
    Search(result, static_cast<Answer>(answer), value,
           [&](auto found) { ForEachInDisk(disk, [&](int32_t x, int32_t y) { return found(Cell(x, y), x, y); }); });
}

void CDS_Grid::ReportValues4GC(ZubObjectBase* proxy) {
    const int64_t count = int64_t{m_cellWidth} * m_cellHeight;
    for (int64_t i = 0; i < count; ++i) AddGCRefRValue(&m_pCells[i], proxy);
}

int32_t CountDsGridEntries(int32_t* last, int32_t* count) {
    return Function_Data_Structures::thegrids.CountEntries(last, count);
}
