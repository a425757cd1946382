// Collision of shapes and instances with the tiles of a tilemap element.
#pragma once

#include <cstdint>

class CDS_List;
struct CInstance;

// Each answers whether the tilemap element with the id has a solid tile in
// the shape (or under self placed at (x, y)).
bool Tilemap_InstancePlace(CInstance* self, float x, float y, int32_t tilemap, CDS_List* list, bool precise);
bool Tilemap_PointPlace(float x, float y, int32_t tilemap, CDS_List* list);
bool Tilemap_CollisionRect(float x1, float y1, float x2, float y2, int32_t tilemap, bool precise, CDS_List* list);
bool Tilemap_CollisionEllipse(float x1, float y1, float x2, float y2, int32_t tilemap, bool precise, CDS_List* list);
bool Tilemap_CollisionLine(float x1, float y1, float x2, float y2, int32_t tilemap, bool precise, CDS_List* list);
// Boxes overlap by at least half a pixel on both axes (rounded edges).
bool ValidBBoxOverlap(float left1, float right1, float top1, float bottom1, float left2, float right2, float top2,
                      float bottom2);
