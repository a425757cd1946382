// Paths: control points sampled into a polyline of internal points, and the
// path table with its names.
#pragma once

#include <cstdint>
#include <vector>

// A control point: position and speed (100 is normal speed).
struct CPathPoint {
    float x;
    float y;
    float speed;
};

// Handed out for point indices outside a path: (0, 0), speed 1.
extern const CPathPoint g_wayPoint;

class CPath {
public:
    // A point of the polyline with its distance from the start.
    struct InternalPoint {
        float x, y, speed, distance;
    };

    // The control point, or g_wayPoint outside 0..count-1.
    const CPathPoint& GetPoint(int index) const;
    // 0 and 1 are kept; anything else stores 0 (straight).
    void SetKind(int kind);
    void SetClosed(bool closed);
    // Clamped to 0..8.
    void SetPrecision(int precision);

    void AddPoint(float x, float y, float speed);
    // Nothing for an index below 0 or above the count.
    void InsertPoint(int index, float x, float y, float speed);
    // Nothing for an index outside 0..count-1.
    void ChangePoint(int index, float x, float y, float speed);
    void DeletePoint(int index);
    // Drops every control point; kind, closedness and precision stay.
    void Clear();
    // Copies kind, closedness, precision and points of the other path.
    void Assign(const CPath& other);
    // Appends copies of the other path's points; a null path adds nothing.
    void Append(const CPath* other);

    // Position and speed at a fraction (clamped to 0..1) of the length;
    // x 0, y 0, speed 100 for a path without internal points.
    void GetPosition(float fraction, float& x, float& y, float& speed) const;
    float XPosition(float fraction) const;
    float YPosition(float fraction) const;
    float Speed(float fraction) const;
    // Centre of the control points' bounding box; (0, 0) without points.
    void Center(float& x, float& y) const;

    void Reverse();
    void Mirror();
    void Flip();
    void Shift(float dx, float dy);
    // Degrees; positive turns anticlockwise on screen.
    void Rotate(float degrees);
    void Scale(float sx, float sy);

    // Vertices of the line strip Draw makes: one per about 4 units of
    // length (none below 2 units), one more when closed.
    int DrawVertexCount() const;
    // Draws the path as a line strip in the draw colour; absolute false
    // moves it so that its start lies at (x, y).
    void Draw(float x, float y, bool absolute) const;

    // Reads a path record {name offset, kind, closed, precision, count,
    // count x (x, y, speed)} at the offset of the file; kind and precision
    // are kept as read. False when the record leaves the file.
    bool LoadFromChunk(const uint8_t* base, uint64_t length, uint32_t offset);

    float GetPathLength() const { return m_length; }
    int GetCount() const { return static_cast<int>(m_points.size()); }
    int GetKind() const { return m_kind; }
    bool GetClosed() const { return m_closed; }
    int GetPrecision() const { return m_precision; }
    const std::vector<InternalPoint>& Internal() const { return m_internal; }

private:
    void ComputeInternal();
    void ComputeLinear();
    void ComputeCurved();
    void HandlePiece(int depth, const CPathPoint& p1, const CPathPoint& p2, const CPathPoint& p3);
    void ComputeLength();
    // Moves the points by the centre, applies the transform, moves them back.
    template <typename Transform>
    void AboutCentre(Transform transform);

    std::vector<CPathPoint> m_points;
    std::vector<InternalPoint> m_internal;
    int m_kind = 0;
    bool m_closed = true;
    int m_precision = 4;
    float m_length = 0.0f;
};

// Empties the path table, deleting every path and name.
void Path_Init();
void Path_Quit();
// Reads the PATH chunk: u32 slot count, then a record offset per slot (0 for
// a free slot). False, with the reason on the debug console, when the table
// or a record leaves the file.
bool Path_Load(const uint8_t* chunk, uint32_t size, const uint8_t* base);
// Number of slots, used or free.
int Path_Number();
// Slots the table holds before it grows.
int Path_Capacity();
bool Path_Exists(int index);
// The slot's name; "<undefined>" for a free slot or an index outside the
// table; null for a path placed by Path_Assign into a free slot.
const char* Path_Name(int index);
// The lowest slot whose path has exactly that name, or -1.
int Path_Find(const char* name);
void Path_List(std::vector<int>& out);
// The slot's path, or null.
CPath* Path_Data(int index);
// Appends a slot with a new empty path named "__newpath<index>".
int Path_Add();
// Frees the slot's path and name; false when the slot holds none.
bool Path_Delete(int index);
// Appends a copy named "__newpath<index>"; -1 for a free source.
int Path_Duplicate(int index);
// Copies the source path into the target slot; false for a free source or
// an index outside the table. Assigning a path to itself is a script error.
bool Path_Assign(int target, int source);
int CountPaths();
