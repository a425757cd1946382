// Separating-axis tests of an instance's rotated sprite rectangle, and the
// point-in-ellipse test of the instance collision code.
#pragma once

struct CInstance;
struct tagZubRECT;

struct SAPoint {
    float x;
    float y;
};

// The collision sprite's box turned and scaled with the instance: top-left,
// top-right, bottom-right, bottom-left. Without a collision sprite every
// point is the instance position.
void getPoints(const CInstance* instance, SAPoint (&points)[4]);

// Whether the rotated rectangles of two instances overlap; touching counts.
bool SeparatingAxisCollision(const CInstance* a, const CInstance* b);
bool SeparatingAxisCollisionPoint(const CInstance* instance, float x, float y);
bool SeparatingAxisCollisionBox(const CInstance* instance, float x1, float y1, float x2, float y2);
// The ellipse inscribed in the rectangle (x1, y1)-(x2, y2).
bool SeparatingAxisCollisionEllipse(const CInstance* instance, float x1, float y1, float x2, float y2);
bool SeparatingAxisCollisionLine(const CInstance* instance, float x1, float y1, float x2, float y2);

// Whether (x, y) lies in the ellipse inscribed in the rectangle.
bool InEll(const tagZubRECT& rect, float x, float y);
