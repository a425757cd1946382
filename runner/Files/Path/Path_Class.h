// Paths: control points joined by straight segments, and the path table.
// Only what instances that follow a path use so far.
#pragma once

#include <vector>

// A control point: position and speed (100 is normal speed).
struct CPathPoint {
    float x;
    float y;
    float speed;
};

class CPath {
public:
    // Appends a control point.
    void AddPoint(float x, float y, float speed);
    // A closed path returns to its first point.
    void SetClosed(bool closed);

    float GetPathLength() const { return m_length; }
    // Position and speed at a fraction (clamped to 0..1) of the length;
    // x 0, y 0, speed 100 for a path without points.
    void GetPosition(float fraction, float& x, float& y, float& speed) const;
    float XPosition(float fraction) const;
    float YPosition(float fraction) const;
    // A line strip of about one segment per 4 units of length, at its place
    // (absolute) or moved so that it starts at (x, y).
    void Draw(float x, float y, bool absolute) const;

private:
    // A point of the polyline with its distance from the start.
    struct InternalPoint {
        float x, y, speed, distance;
    };

    void ComputeInternal();

    std::vector<CPathPoint> m_points;
    std::vector<InternalPoint> m_internal;
    bool m_closed = true;
    float m_length = 0.0f;
};

// Empties the path table, deleting every path.
void Path_Init();
// Appends a slot with a new empty path; answers its index.
int Path_Add();
// Deletes the path of the slot; false when there is none.
bool Path_Delete(int index);
// The slot's path, or null.
CPath* Path_Data(int index);
